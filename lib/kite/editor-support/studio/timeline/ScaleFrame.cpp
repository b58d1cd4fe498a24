/*
 * Scales a node on two independent axes: onEnter applies the key frame's own values and stores the
 * differences to the next, from which apply blends.
 */
#include "kite/editor-support/studio/timeline/ScaleFrame.h"

#include "kite/core/nodes/KTNode.h"

namespace studio::timeline {

ScaleFrame* ScaleFrame::create()
{
    return createKind<ScaleFrame>();
}

void ScaleFrame::onEnter(Frame* nextFrame)
{
    if (m_node == nullptr)
        return;
    setOnNode(m_scaleX, m_scaleY);
    if (m_tween) {
        const auto* next = dynamic_cast<const ScaleFrame*>(nextFrame);
        // With no next frame of this class, or with this frame as its own next, the differences
        // are 0 and the scale holds.
        m_betweenX = next != nullptr ? next->m_scaleX - m_scaleX : 0;
        m_betweenY = next != nullptr ? next->m_scaleY - m_scaleY : 0;
    }
}

void ScaleFrame::apply(float percent)
{
    if (m_node == nullptr || !m_tween || (m_betweenX == 0 && m_betweenY == 0))
        return;
    setOnNode(m_scaleX + m_betweenX * percent, m_scaleY + m_betweenY * percent);
}

Frame* ScaleFrame::clone()
{
    ScaleFrame* frame = create();
    frame->cloneProperty(this);
    frame->m_scaleX = m_scaleX;
    frame->m_scaleY = m_scaleY;
    return frame;
}

void ScaleFrame::setOnNode(float x, float y)
{
    m_node->setScaleX(x);
    m_node->setScaleY(y);
}

} // namespace studio::timeline

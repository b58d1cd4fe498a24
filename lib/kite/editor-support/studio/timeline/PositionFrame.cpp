/*
 * Puts a node at a key frame's position and slides it in a straight line to the next one's:
 * onEnter sets the start and stores the offset, which apply then scales.
 */
#include "kite/editor-support/studio/timeline/PositionFrame.h"

#include "kite/core/nodes/KTNode.h"

namespace studio::timeline {

PositionFrame* PositionFrame::create()
{
    return createKind<PositionFrame>();
}

void PositionFrame::onEnter(Frame* nextFrame)
{
    if (m_node == nullptr)
        return;
    m_node->setPosition(m_position);
    if (m_tween) {
        const auto* next = dynamic_cast<const PositionFrame*>(nextFrame);
        m_betweenX = next != nullptr ? next->m_position.x - m_position.x : 0;
        m_betweenY = next != nullptr ? next->m_position.y - m_position.y : 0;
    }
}

void PositionFrame::apply(float percent)
{
    if (m_node == nullptr || !m_tween || (m_betweenX == 0 && m_betweenY == 0))
        return;
    // percent is a fraction: from x 10 with an offset of 20, 0.25 gives 15.
    m_node->setPosition(kite::KTPoint(m_position.x + m_betweenX * percent, m_position.y + m_betweenY * percent));
}

Frame* PositionFrame::clone()
{
    PositionFrame* frame = create();
    frame->cloneProperty(this);
    frame->m_position = m_position;
    return frame;
}

} // namespace studio::timeline

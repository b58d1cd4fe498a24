/*
 * Turns a node to a key frame's angle on entry, then adds a share of the stored difference on each
 * tweened step.
 */
#include "kite/editor-support/studio/timeline/RotationFrame.h"

#include "kite/core/nodes/KTNode.h"

namespace studio::timeline {

RotationFrame* RotationFrame::create()
{
    return createKind<RotationFrame>();
}

void RotationFrame::onEnter(Frame* nextFrame)
{
    if (m_node == nullptr)
        return;
    m_node->setRotation(m_rotation);
    if (m_tween) {
        const auto* next = dynamic_cast<const RotationFrame*>(nextFrame);
        // The plain difference is kept, with no wrap to the shorter way: 350 to 10 gives -340, so
        // the node turns back through 180.
        m_betweenRotation = next != nullptr ? next->m_rotation - m_rotation : 0;
    }
}

void RotationFrame::apply(float percent)
{
    if (m_node == nullptr || !m_tween || m_betweenRotation == 0)
        return;
    m_node->setRotation(m_rotation + m_betweenRotation * percent);
}

Frame* RotationFrame::clone()
{
    RotationFrame* frame = create();
    frame->cloneProperty(this);
    frame->m_rotation = m_rotation;
    return frame;
}

} // namespace studio::timeline

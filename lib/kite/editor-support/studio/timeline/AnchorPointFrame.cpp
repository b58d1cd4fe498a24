/*
 * Sets the node's anchor point once, on entry, and ignores the next frame, so the value jumps from
 * key frame to key frame instead of easing.
 */
#include "kite/editor-support/studio/timeline/AnchorPointFrame.h"

#include "kite/core/nodes/KTNode.h"

namespace studio::timeline {

AnchorPointFrame* AnchorPointFrame::create()
{
    return createKind<AnchorPointFrame>();
}

void AnchorPointFrame::onEnter(Frame*)
{
    if (m_node != nullptr)
        m_node->setAnchorPoint(m_anchorPoint);
}

Frame* AnchorPointFrame::clone()
{
    AnchorPointFrame* frame = create();
    frame->cloneProperty(this);
    frame->m_anchorPoint = m_anchorPoint;
    return frame;
}

} // namespace studio::timeline

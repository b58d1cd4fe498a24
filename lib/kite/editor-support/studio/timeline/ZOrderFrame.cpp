/*
 * Sets the node's z order when this key frame is entered; the next frame is ignored, so the order
 * jumps.
 */
#include "kite/editor-support/studio/timeline/ZOrderFrame.h"

#include "kite/core/nodes/KTNode.h"

namespace studio::timeline {

ZOrderFrame* ZOrderFrame::create()
{
    return createKind<ZOrderFrame>();
}

void ZOrderFrame::onEnter(Frame*)
{
    if (m_node != nullptr)
        m_node->setZOrder(m_zOrder);
}

Frame* ZOrderFrame::clone()
{
    ZOrderFrame* frame = create();
    frame->cloneProperty(this);
    frame->m_zOrder = m_zOrder;
    return frame;
}

} // namespace studio::timeline

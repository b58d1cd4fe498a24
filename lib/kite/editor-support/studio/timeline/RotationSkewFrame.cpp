/*
 * Reuses the skew frame's entry and tweening, and sends the resulting pair to the node's two
 * rotations.
 */
#include "kite/editor-support/studio/timeline/RotationSkewFrame.h"

#include "kite/core/nodes/KTNode.h"

namespace studio::timeline {

RotationSkewFrame* RotationSkewFrame::create()
{
    return createKind<RotationSkewFrame>();
}

Frame* RotationSkewFrame::clone()
{
    RotationSkewFrame* frame = create();
    frame->cloneValues(this);
    return frame;
}

void RotationSkewFrame::setOnNode(float x, float y)
{
    // No null test here: the inherited onEnter and apply make it before calling.
    m_node->setRotationX(x);
    m_node->setRotationY(y);
}

} // namespace studio::timeline

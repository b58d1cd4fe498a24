/*
 * Carries two numbers through cloning and leaves the node alone; onEnter is empty but must exist,
 * because Frame declares it pure virtual.
 */
#include "kite/editor-support/studio/timeline/InnerActionFrame.h"

namespace studio::timeline {

InnerActionFrame* InnerActionFrame::create()
{
    return createKind<InnerActionFrame>();
}

void InnerActionFrame::onEnter(Frame*)
{
}

Frame* InnerActionFrame::clone()
{
    InnerActionFrame* frame = create();
    frame->cloneProperty(this);
    frame->m_innerActionType = m_innerActionType;
    frame->m_startFrame = m_startFrame;
    return frame;
}

} // namespace studio::timeline

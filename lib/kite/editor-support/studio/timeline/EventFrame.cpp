/*
 * Raises the frame event on entry, but only while the frame has a node; the callback gets the
 * frame itself and can read its event string.
 */
#include "kite/editor-support/studio/timeline/EventFrame.h"

namespace studio::timeline {

EventFrame* EventFrame::create()
{
    return createKind<EventFrame>();
}

void EventFrame::onEnter(Frame*)
{
    if (m_node != nullptr)
        emitEvent();
}

Frame* EventFrame::clone()
{
    EventFrame* frame = create();
    frame->cloneProperty(this);
    frame->m_event = m_event;
    return frame;
}

} // namespace studio::timeline

/*
 * Disposes and deletes the frames, then clears the list so a repeated dispose finds none.
 */
#include "kite/editor-support/skeleton/Timeline.h"

#include "kite/editor-support/skeleton/Frame.h"

namespace skeleton {

Timeline::~Timeline()
{
    Timeline::dispose();
}

void Timeline::dispose()
{
    for (Frame* frame : frames) {
        frame->dispose();
        delete frame;
    }
    frames.clear();
}

} // namespace skeleton

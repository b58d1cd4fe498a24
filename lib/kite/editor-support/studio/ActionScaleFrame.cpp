/*
 * Builds the action that scales to this frame's two factors and passes it through the inherited
 * getTweenAction before returning it.
 */
#include "kite/editor-support/studio/ActionScaleFrame.h"

#include "kite/core/actions/KTScaleTo.h"

namespace kite::extension {

ActionScaleFrame* ActionScaleFrame::create()
{
    auto* frame = new ActionScaleFrame();
    frame->autorelease();
    return frame;
}

kite::KTActionInterval* ActionScaleFrame::getAction(float duration)
{
    return getTweenAction(kite::KTScaleTo::create(duration, m_scaleX, m_scaleY));
}

} // namespace kite::extension

/*
 * Builds a rotation keyframe's action, absolute or relative to the preceding frame.
 */
#include "kite/editor-support/studio/ActionRotationFrame.h"

#include "kite/core/actions/KTRotateBy.h"
#include "kite/core/actions/KTRotateTo.h"

namespace kite::extension {

ActionRotationFrame* ActionRotationFrame::create()
{
    auto* frame = new ActionRotationFrame();
    frame->autorelease();
    return frame;
}

kite::KTActionInterval* ActionRotationFrame::getAction(float duration)
{
    return getTweenAction(kite::KTRotateTo::create(duration, m_rotation));
}

kite::KTActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* srcFrame)
{
    auto* source = dynamic_cast<ActionRotationFrame*>(srcFrame);
    // A null source or another kind of frame gives no angle to subtract. With one, 350 followed by
    // 370 becomes a turn by 20.
    if (source == nullptr)
        return getAction(duration);
    return getTweenAction(kite::KTRotateBy::create(duration, m_rotation - source->m_rotation));
}

} // namespace kite::extension

/*
 * Builds a move to the stored absolute position and hands it to getTweenAction, which applies the
 * ease of the tween type.
 */
#include "kite/editor-support/studio/ActionMoveFrame.h"

#include "kite/core/actions/KTMoveTo.h"

namespace kite::extension {

ActionMoveFrame* ActionMoveFrame::create()
{
    auto* frame = new ActionMoveFrame();
    frame->autorelease();
    return frame;
}

kite::KTActionInterval* ActionMoveFrame::getAction(float duration)
{
    return getTweenAction(kite::KTMoveTo::create(duration, m_position));
}

} // namespace kite::extension

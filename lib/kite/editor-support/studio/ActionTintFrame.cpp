/*
 * Builds the action that tints to this frame's colour, channel by channel, and passes it through
 * the inherited getTweenAction before returning it.
 */
#include "kite/editor-support/studio/ActionTintFrame.h"

#include "kite/core/actions/KTTintTo.h"

namespace kite::extension {

ActionTintFrame* ActionTintFrame::create()
{
    auto* frame = new ActionTintFrame();
    frame->autorelease();
    return frame;
}

kite::KTActionInterval* ActionTintFrame::getAction(float duration)
{
    return getTweenAction(kite::KTTintTo::create(duration, m_color.r, m_color.g, m_color.b));
}

} // namespace kite::extension

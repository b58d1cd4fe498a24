/*
 * Turns the stored opacity into a fade wrapped in the frame's ease; the cast keeps the low 8 bits,
 * so 256 fades to 0 and −1 to 255.
 */
#include "kite/editor-support/studio/ActionFadeFrame.h"

#include "kite/core/actions/KTFadeTo.h"
#include "kite/core/objects/KTSaturate.h"

namespace kite::extension {

ActionFadeFrame* ActionFadeFrame::create()
{
    auto* frame = new ActionFadeFrame();
    frame->autorelease();
    return frame;
}

kite::KTActionInterval* ActionFadeFrame::getAction(float duration)
{
    return getTweenAction(kite::KTFadeTo::create(duration, static_cast<GLubyte>(getOpacity() & 0xFF)));
}

int ActionFadeFrame::getOpacity() const
{
    return kite::ktSaturate<int>(m_opacity);
}

} // namespace kite::extension

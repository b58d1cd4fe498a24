/*
 * Guards the base draw against a missing atlas and hands cascaded opacity straight to
 * KTAtlasNode's setter, past any nearer override.
 */
#include "kite/gui/UIKTLabelAtlas.h"

namespace kite::ui {

UIKTLabelAtlas* UIKTLabelAtlas::create()
{
    auto* renderer = new UIKTLabelAtlas();
    renderer->autorelease();
    return renderer;
}

void UIKTLabelAtlas::draw()
{
    if (m_pTextureAtlas != nullptr)
        KTLabelAtlas::draw();
}

void UIKTLabelAtlas::updateDisplayedOpacity(GLubyte opacity)
{
    KTAtlasNode::setOpacity(opacity);
}

} // namespace kite::ui

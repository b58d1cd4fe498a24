#pragma once
// The text renderer of the atlas label widget: a character-map label that
// exists before it has a texture atlas (it draws nothing until then), and
// whose cascaded opacity becomes its own. Main thread only.

#include "kite/core/label_nodes/KTLabelAtlas.h"

namespace kite::ui {

class UIKTLabelAtlas : public kite::KTLabelAtlas
{
public:
    /// Autoreleased, without a texture atlas (no init).
    static UIKTLabelAtlas* create();

    void draw() override;
    void updateDisplayedOpacity(GLubyte opacity) override;
};

} // namespace kite::ui

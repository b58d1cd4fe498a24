#pragma once
// The moving content of a scroll view: a plain layout whose children
// measure percent sizes and positions against the scroll view (the visible
// window), not against the whole content. Its anchor is (0, 0), so its
// position is its lower-left corner in the scroll view.

#include "kite/gui/Layout.h"

namespace kite::ui {

class ScrollInnerContainer : public Layout
{
public:
    /// A new autoreleased container; null when init fails.
    static ScrollInnerContainer* create();

    /// The widget parent's size, or the own size without one.
    const kite::KTSize& getLayoutSize() override;
};

} // namespace kite::ui

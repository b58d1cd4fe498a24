/*
 * Gives the layout size from the current widget parent at each call, so a resized or changed
 * parent shows at once.
 */
#include "kite/gui/ScrollInnerContainer.h"

namespace kite::ui {

ScrollInnerContainer* ScrollInnerContainer::create()
{
    auto* container = new ScrollInnerContainer();
    return ktAutoreleasedIf(container, container->init());
}

const KTSize& ScrollInnerContainer::getLayoutSize()
{
    if (Widget* parent = getWidgetParent())
        return parent->getSize();
    return getSize();
}

} // namespace kite::ui

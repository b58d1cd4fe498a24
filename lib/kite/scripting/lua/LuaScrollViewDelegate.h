#pragma once
// The script side of a scroll view's delegate: each call goes to the Lua
// function the calling view registered for its kind (scroll 0, zoom 1,
// stop 2), with one empty string as argument. Holds no state, so one adapter
// serves any view; the view's user object owns it. Main thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/gui/KTScrollView.h"

namespace kite {

class LuaScrollViewDelegate : public KTObject, public extension::KTScrollViewDelegate
{
public:
    void scrollViewDidScroll(extension::KTScrollView* view) override;
    void scrollViewDidZoom(extension::KTScrollView* view) override;
    void scrollViewDidStop(extension::KTScrollView* view) override;
};

} // namespace kite

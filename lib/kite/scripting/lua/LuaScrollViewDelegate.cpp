/*
 * Forwards a scroll view's scroll, zoom and stop events to the script handler that the view itself
 * stores for that kind of event, so the delegate keeps no state.
 */
#include "kite/scripting/lua/LuaScrollViewDelegate.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/scripting/lua/KTLuaEngine.h"

namespace kite {

namespace {

void callHandler(extension::KTScrollView* view, int kind)
{
    if (view == nullptr)
        return;
    // A named object, so it lasts until the function returns and spans the script call.
    const KTScriptCallKind callKind("a scroll view handler");
    const int handler = view->getScriptHandler(kind);
    // Zero means no handler for this kind.
    if (handler != 0)
        KTLuaEngine::defaultEngine()->executeEvent(handler, "", nullptr, nullptr);
}

} // namespace

void LuaScrollViewDelegate::scrollViewDidScroll(extension::KTScrollView* view)
{
    callHandler(view, extension::KTScrollView::kScrollViewScroll);
}

void LuaScrollViewDelegate::scrollViewDidZoom(extension::KTScrollView* view)
{
    callHandler(view, extension::KTScrollView::kScrollViewZoom);
}

void LuaScrollViewDelegate::scrollViewDidStop(extension::KTScrollView* view)
{
    callHandler(view, extension::KTScrollView::kScrollViewStop);
}

} // namespace kite

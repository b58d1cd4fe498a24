/*
 * Forwards a table view's scroll, zoom and cell events to the Lua functions registered on that
 * table. Every event method names its kind and ends in callHandler, which drops the event when
 * there is no table or no handler for the kind. Cell events pass callCellHandler first, so they
 * also need a cell.
 */
#include "kite/scripting/lua/LUA_TableViewDelegate.h"

#include "kite/scripting/lua/KTLuaEngine.h"

namespace kite {

using extension::KTTableView;

namespace {

void callHandler(int kind, KTTableView* table, extension::KTTableViewCell* cell)
{
    if (table != nullptr && table->getScriptHandler(kind) != 0)
        KTLuaEngine::defaultEngine()->executeTableViewEvent(kind, table, cell);
}

void callCellHandler(int kind, KTTableView* table, extension::KTTableViewCell* cell)
{
    if (cell != nullptr)
        callHandler(kind, table, cell);
}

} // namespace

void LUA_TableViewDelegate::scrollViewDidScroll(extension::KTScrollView* view)
{
    // The view arrives as its scroll view base; for one that is no table the cast gives null,
    // which callHandler ignores.
    callHandler(KTTableView::kTableViewScroll, dynamic_cast<KTTableView*>(view), nullptr);
}

void LUA_TableViewDelegate::scrollViewDidZoom(extension::KTScrollView* view)
{
    callHandler(KTTableView::kTableViewZoom, dynamic_cast<KTTableView*>(view), nullptr);
}

void LUA_TableViewDelegate::tableCellTouched(KTTableView* table, extension::KTTableViewCell* cell)
{
    callCellHandler(KTTableView::kTableCellTouched, table, cell);
}

void LUA_TableViewDelegate::tableCellHighlight(KTTableView* table, extension::KTTableViewCell* cell)
{
    callCellHandler(KTTableView::kTableCellHighLight, table, cell);
}

void LUA_TableViewDelegate::tableCellUnhighlight(KTTableView* table, extension::KTTableViewCell* cell)
{
    callCellHandler(KTTableView::kTableCellUnhighLight, table, cell);
}

void LUA_TableViewDelegate::tableCellWillRecycle(KTTableView* table, extension::KTTableViewCell* cell)
{
    callCellHandler(KTTableView::kTableCellWillRecycle, table, cell);
}

} // namespace kite

#pragma once
// The script side of a table view's delegate: each call goes to the Lua
// function the calling table registered for its kind, with (table) for
// scroll and zoom and (table, cell) for the cell events. Holds no state; the
// table's user-object dictionary owns it. Main thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/gui/KTTableView.h"

namespace kite {

class LUA_TableViewDelegate : public KTObject, public extension::KTTableViewDelegate
{
public:
    void scrollViewDidScroll(extension::KTScrollView* view) override;
    void scrollViewDidZoom(extension::KTScrollView* view) override;
    void tableCellTouched(extension::KTTableView* table, extension::KTTableViewCell* cell) override;
    void tableCellHighlight(extension::KTTableView* table, extension::KTTableViewCell* cell) override;
    void tableCellUnhighlight(extension::KTTableView* table, extension::KTTableViewCell* cell) override;
    void tableCellWillRecycle(extension::KTTableView* table, extension::KTTableViewCell* cell) override;
};

} // namespace kite

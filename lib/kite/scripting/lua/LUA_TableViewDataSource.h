#pragma once
// The script side of a table view's data source: each call goes to the Lua
// function the calling table registered for its kind. Sizes come from a
// handler returning (height, width), the cell from one returning a
// KTTableViewCell, the count from one returning a number (truncated toward
// zero; anything else, or below zero, counts as no rows). A missing handler
// or a handler error gives the zero size, no cell, no rows. Holds no state;
// the table's user-object dictionary owns it. Main thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/gui/KTTableView.h"

namespace kite {

class LUA_TableViewDataSource : public KTObject, public extension::KTTableViewDataSource
{
public:
    KTSize tableCellSizeForIndex(extension::KTTableView* table, unsigned int idx) override;
    extension::KTTableViewCell* tableCellAtIndex(extension::KTTableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(extension::KTTableView* table) override;
};

} // namespace kite

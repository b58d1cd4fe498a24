/*
 * Answers a table view's questions about cell size, cell and row count by calling the Lua function
 * which that table has registered for each kind. askScript runs the handler and collects its
 * results, numberAt reads one of them as a number, and the three methods turn them into native
 * values. Because the results arrive last first, index 0 holds the final value the script
 * returned.
 */
#include "kite/scripting/lua/LUA_TableViewDataSource.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/gui/KTTableViewCell.h"
#include "kite/scripting/lua/KTLuaEngine.h"

#include <cmath>
#include <limits>

namespace kite {

using extension::KTTableView;

namespace {

/// The handler's results (last first) in a new array, or null when the
/// table has no handler of that kind.
KTArray* askScript(int kind, KTTableView* table, unsigned int* idx)
{
    if (table == nullptr || table->getScriptHandler(kind) == 0)
        return nullptr;
    KTArray* results = KTArray::create();
    KTLuaEngine::defaultEngine()->executeTableViewEvent(kind, table, idx, results);
    return results;
}

KTDouble* numberAt(KTArray* results, unsigned int i)
{
    return results != nullptr && i < results->count() ? dynamic_cast<KTDouble*>(results->objectAtIndex(i))
                                                      : nullptr;
}

} // namespace

KTSize LUA_TableViewDataSource::tableCellSizeForIndex(KTTableView* table, unsigned int idx)
{
    KTArray* results = askScript(KTTableView::kTableCellSizeForIndex, table, &idx);
    // A handler ending in return 40, 320 yields 320 at index 0 and 40 at index 1, so the size is
    // 320 wide and 40 high.
    KTDouble* width = numberAt(results, 0);
    KTDouble* height = numberAt(results, 1);
    if (width == nullptr || height == nullptr)
        return KTSize(0, 0);
    return KTSize(static_cast<float>(width->getValue()), static_cast<float>(height->getValue()));
}

extension::KTTableViewCell* LUA_TableViewDataSource::tableCellAtIndex(KTTableView* table, unsigned int idx)
{
    KTArray* results = askScript(KTTableView::kTableCellSizeAtIndex, table, &idx);
    if (results == nullptr || results->count() == 0)
        return nullptr;
    return dynamic_cast<extension::KTTableViewCell*>(results->objectAtIndex(0));
}

unsigned int LUA_TableViewDataSource::numberOfCellsInTableView(KTTableView* table)
{
    KTDouble* count = numberAt(askScript(KTTableView::kNumberOfCellsInTableView, table, nullptr), 0);
    if (count == nullptr)
        return 0;
    const double value = std::trunc(count->getValue());
    // NaN and counts below zero are no rows; huge counts stop at the largest.
    if (!(value > 0))
        return 0;
    // One below the largest unsigned value, 4294967294 with 32 bits; a double holds it exactly, so
    // the cast after the min stays in range.
    constexpr double kMax = std::numeric_limits<unsigned int>::max() - 1;
    return static_cast<unsigned int>(std::min(value, kMax));
}

} // namespace kite

// The table view: row positions and the offset after creation, recycling
// one cell per row scrolled past, removal and insertion renumbering the
// cells in sight, reloads, fill-order changes, rows without a cell, and the
// touch path to the delegate (tap versus drag). Also the index-sorted array.

#include "kite/gui/KTArrayForObjectSorting.h"
#include "kite/gui/KTTableView.h"
#include "kite/gui/KTTableViewCell.h"

#include "gui/ExtensionScrollTestSupport.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using extension::KTTableView;
using extension::KTTableViewCell;

/// Opens the row positions to the tests.
class OpenTable : public KTTableView
{
public:
    // Sets the source before the row positions, which ask it for the rows, and the positions
    // before the content size, which is their total. On return the rows in sight already have
    // cells, and tests count them without a reload. No delegate is set yet, so nothing from this
    // setup is logged. The table is autoreleased and callers must not release it.
    static OpenTable* make(extension::KTTableViewDataSource* source, KTSize size)
    {
        auto* table = new OpenTable();
        table->initWithViewSize(size);
        table->autorelease();
        table->setDataSource(source);
        table->_updateCellPositions();
        table->_updateContentSize();
        return table;
    }
    // One entry more than there are rows: each row's start and, at the end, the total length.
    // Three rows of 50 give 0, 50, 100, 150.
    const std::vector<float>& positions() const { return m_vCellsPositions; }
    unsigned int cellsInUse() const { return m_pCellsUsed->count(); }
    unsigned int cellsFreed() const { return m_pCellsFreed->count(); }
};

// Feeds tables from a RowSource whose row count and missing row a test can change under the table.
// The source records which rows were asked for and how many cells it created, and the delegate
// logs events. Tests clear these records after the setup, so the expected values cover the one
// step under test.
class TableViewTest : public GuiTest
{
protected:
    /// The indexes of the cells in the container, by y position (lowest first).
    std::vector<std::pair<unsigned int, float>> cellsOf(KTTableView* table)
    {
        std::vector<std::pair<unsigned int, float>> cells;
        // The child array may be null when the container holds no children, so the loop checks it
        // first.
        KTArray* children = table->getContainer()->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            // The unchecked cast needs a container that holds table cells and nothing else.
            auto* cell = static_cast<KTTableViewCell*>(children->objectAtIndex(i));
            cells.emplace_back(cell->getIdx(), cell->getPosition().y);
        }
        // Pairs compare by their first member, so the result runs by row index, and y would decide
        // only between equal indexes.
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    LoggingTableDelegate delegate;
};

TEST_F(TableViewTest, TopDownRowsSitFromTheTopAndTheOffsetShowsTheTop)
{
    RowSource source(3, 50);
    OpenTable* table = OpenTable::make(&source, KTSize(100, 200));
    table->setVerticalFillOrder(extension::kKTTableViewFillTopDown);
    EXPECT_EQ(table->positions(), (std::vector<float>{0, 50, 100, 150}));
    EXPECT_TRUE(sameSize(table->getContentSize(), KTSize(100, 150)));
    // The content is 150 high in a view of 200, so 200 - 150 = 50 brings its top to the view's
    // top.
    EXPECT_TRUE(samePoint(table->getContentOffset(), KTPoint(0, 50)));
    EXPECT_TRUE(samePoint(table->minContainerOffset(), KTPoint(0, 50)));
    // Top-down, a row's y is the content height less the row's end: 150 - 50 = 100 for row 0, 150
    // - 100 = 50 for row 1 and 0 for row 2.
    EXPECT_EQ(cellsOf(table), (std::vector<std::pair<unsigned int, float>>{{0, 100}, {1, 50}, {2, 0}}));
}

TEST_F(TableViewTest, ScrollingOneRowRecyclesOneCellAndReusesIt)
{
    RowSource source(20, 50);
    OpenTable* table = OpenTable::make(&source, KTSize(100, 200));
    table->setDelegate(&delegate);
    table->setVerticalFillOrder(extension::kKTTableViewFillTopDown);
    const unsigned int inUse = table->cellsInUse();
    // Rows 0 to 3 fill the 200 points. Row 4 starts exactly at the lower edge and counts as in
    // sight.
    ASSERT_EQ(inUse, 5u) << "rows 0-4 touch the 200-point view";
    const int created = source.created;
    source.asked.clear();
    delegate.lines.clear();

    // One row further down the list.
    table->setContentOffset(table->getContentOffset() + KTPoint(0, 51));
    EXPECT_EQ(delegate.count("recycle"), 1u);
    EXPECT_EQ(delegate.count("recycle 0"), 1u);
    EXPECT_EQ(source.asked, (std::vector<unsigned int>{5}));
    EXPECT_EQ(source.created, created) << "the new row took the recycled cell";
    // Row 0's cell must be freed before row 5 is asked for. The source can then take it back out,
    // which leaves the free list empty and creates nothing.
    EXPECT_EQ(table->cellsFreed(), 0u);
    EXPECT_EQ(table->cellsInUse(), inUse);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    ASSERT_NE(table->cellAtIndex(5), nullptr);
}

TEST_F(TableViewTest, RemovingACellRenumbersTheCellsAfterIt)
{
    RowSource source(6, 50);
    OpenTable* table = OpenTable::make(&source, KTSize(100, 300));
    table->setVerticalFillOrder(extension::kKTTableViewFillTopDown);
    ASSERT_EQ(table->cellsInUse(), 6u);
    std::vector<float> rowY;
    for (unsigned int i = 0; i < 6; ++i)
        rowY.push_back(table->cellAtIndex(i)->getPosition().y);

    // The source has to hold the new row count before the table is told of the removal.
    source.rows = 5;
    table->removeCellAtIndex(2);
    ASSERT_EQ(table->cellsInUse(), 5u);
    for (unsigned int i = 0; i < 5; ++i) {
        KTTableViewCell* cell = table->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->getIdx(), i);
        // The cells behind the gap move up one row, the old row 3 to row 2 at y = 300 - 150 = 150.
        // The old positions still fit because the content height stays at 300.
        EXPECT_FLOAT_EQ(cell->getPosition().y, rowY[i]) << i;
    }
    EXPECT_EQ(table->cellAtIndex(5), nullptr);
    EXPECT_TRUE(sameSize(table->getContentSize(), KTSize(100, 300))) << "the content size is left as it was";
}

TEST_F(TableViewTest, InsertingACellMovesTheRowsAfterIt)
{
    RowSource source(4, 50);
    OpenTable* table = OpenTable::make(&source, KTSize(100, 300));
    ASSERT_EQ(table->cellsInUse(), 4u);
    // Kept to show that the insertion moves this same cell to index 2 and does not build a new one
    // for it.
    KTTableViewCell* second = table->cellAtIndex(1);
    source.rows = 5;
    table->insertCellAtIndex(1);
    EXPECT_EQ(table->cellsInUse(), 5u);
    EXPECT_EQ(table->cellAtIndex(2), second);
    EXPECT_EQ(second->getIdx(), 2u);
    EXPECT_FLOAT_EQ(second->getPosition().y, 100.0f) << "bottom-up: row 2 starts at 100";
    EXPECT_TRUE(sameSize(table->getContentSize(), KTSize(100, 250)));
    // After the insertion the rows are 0 to 4, so 5 is the first index past the end. Such indexes
    // are ignored.
    for (unsigned int bad : {KT_INVALID_INDEX, 5u, 99u})
        table->insertCellAtIndex(bad);
    EXPECT_EQ(table->cellsInUse(), 5u);
}

TEST_F(TableViewTest, ReloadWithNoRowsEmptiesTheContainerQuietly)
{
    RowSource source(4, 50);
    OpenTable* table = OpenTable::make(&source, KTSize(100, 200));
    table->setDelegate(&delegate);
    source.rows = 0;
    delegate.lines.clear();
    table->reloadData();
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(delegate.count("recycle"), 4u);
    EXPECT_EQ(delegate.count("scroll"), 0u);
    EXPECT_EQ(table->cellsFreed(), 4u);
    // The four recycled cells are kept for reuse, and each dequeue takes one of them off the free
    // list.
    ASSERT_NE(table->dequeueCell(), nullptr);
    EXPECT_EQ(table->cellsFreed(), 3u);
}

TEST_F(TableViewTest, FillOrderChangeWithoutCellsDoesNotReload)
{
    RowSource source(0, 50);
    OpenTable* table = OpenTable::make(&source, KTSize(100, 200));
    // The source now has rows, but the table has no cells in use. The order change must not reload
    // in that case, so the source is not asked for anything.
    source.rows = 3;
    table->setVerticalFillOrder(extension::kKTTableViewFillTopDown);
    EXPECT_EQ(table->cellsInUse(), 0u);
    EXPECT_TRUE(source.asked.empty());
}

TEST_F(TableViewTest, RowWithoutACellStaysEmptyAndIsAskedAgain)
{
    RowSource source(3, 50);
    source.missingRow = 1;
    OpenTable* table = OpenTable::make(&source, KTSize(100, 200));
    EXPECT_EQ(table->cellsInUse(), 2u);
    EXPECT_EQ(table->cellAtIndex(1), nullptr);
    source.missingRow = KT_INVALID_INDEX;
    source.asked.clear();
    // Setting the same offset still runs the pass over the rows in sight. Rows 0 and 2 have their
    // cells, so only row 1 is asked for.
    table->setContentOffset(table->getContentOffset());
    EXPECT_EQ(source.asked, (std::vector<unsigned int>{1}));
    EXPECT_NE(table->cellAtIndex(1), nullptr);
}

TEST_F(TableViewTest, TapTouchesTheCellAndDragOnlyUnhighlights)
{
    RowSource source(10, 16);
    OpenTable* table = OpenTable::make(&source, KTSize(64, 64));
    // Ten rows of 16 are 160 high and the view shows the top 64, so row 0 covers y from 48 to 64
    // and row 1 from 32 to 48.
    table->setVerticalFillOrder(extension::kKTTableViewFillTopDown);
    table->setDelegate(&delegate);
    scene->addChild(table);
    delegate.lines.clear();

    press(10, 60); // row 0 at the top
    release(10, 60);
    EXPECT_EQ(delegate.lines, (std::vector<std::string>{"highlight 0", "unhighlight 0", "touched 0"}));

    delegate.lines.clear();
    press(10, 40); // row 1
    // Ten points are past the drag threshold. Row 1 loses its highlight once, and the later
    // release no longer counts as a tap.
    move(10, 50);
    move(10, 60);
    release(10, 60);
    ASSERT_FALSE(delegate.lines.empty());
    EXPECT_EQ(delegate.lines[0], "highlight 1");
    EXPECT_EQ(delegate.count("unhighlight 1"), 1u);
    EXPECT_EQ(delegate.count("touched"), 0u);
}

TEST_F(TableViewTest, SortedArrayKeepsAscendingIds)
{
    auto* array = new extension::KTArrayForObjectSorting();
    for (unsigned int id : {5u, 1u, 3u, 9u}) {
        auto* cell = new KTTableViewCell();
        // The id has to be set before the insertion, since it decides the cell's place in the
        // array.
        cell->setObjectID(id);
        array->insertSortedObject(cell);
        // The array keeps its own reference, so the one from new is given up here.
        cell->release();
    }
    std::vector<unsigned int> ids;
    for (unsigned int i = 0; i < array->count(); ++i)
        ids.push_back(array->sortableAt(i)->getObjectID());
    EXPECT_EQ(ids, (std::vector<unsigned int>{1, 3, 5, 9}));
    ASSERT_NE(array->objectWithObjectID(5), nullptr);
    EXPECT_EQ(array->objectWithObjectID(4), nullptr);
    // The key is never in the array itself. Removal goes by id, so any sorted object with the id 3
    // will do.
    extension::KTSortedObject key(3);
    array->removeSortedObject(&key);
    EXPECT_EQ(array->objectWithObjectID(3), nullptr);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(array->indexOfSortedObject(nullptr), KT_INVALID_INDEX);
    array->release();
}

} // namespace
} // namespace kite::test

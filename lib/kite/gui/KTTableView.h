#pragma once
// A scroll view that shows a long list of rows, one below the other (or side
// by side for a horizontal table), keeping only the rows in sight as cell
// nodes. A data source tells the rows' count and sizes and gives the cell for
// a row; rows that leave the view go to a queue of free cells the data source
// takes back with dequeueCell. The table is its own scroll-view delegate.
// Main thread only.

#include "kite/gui/KTScrollView.h"

#include <set>
#include <vector>

namespace kite::extension {

class KTArrayForObjectSorting;
class KTTableView;
class KTTableViewCell;

enum
{
    kKTTableViewFillTopDown = 0,
    kKTTableViewFillBottomUp = 1,
};
using KTTableViewVerticalFillOrder = int;

/// Hears about touches on cells and about cells leaving the view.
class KTTableViewDelegate : public KTScrollViewDelegate
{
public:
    virtual void tableCellTouched(KTTableView* table, KTTableViewCell* cell) = 0;
    virtual void tableCellHighlight(KTTableView* /*table*/, KTTableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(KTTableView* /*table*/, KTTableViewCell* /*cell*/) {}
    /// The cell is about to go to the free queue.
    virtual void tableCellWillRecycle(KTTableView* /*table*/, KTTableViewCell* /*cell*/) {}
};

/// Says how many rows there are, how big each is, and which cell shows a row.
class KTTableViewDataSource
{
public:
    virtual ~KTTableViewDataSource() = default;
    /// The row's size in points (the table reads the height, or the width
    /// when horizontal).
    virtual KTSize tableCellSizeForIndex(KTTableView* table, unsigned int idx)
    {
        (void)idx;
        return cellSizeForTable(table);
    }
    /// One size for every row; the table itself never asks.
    virtual KTSize cellSizeForTable(KTTableView* /*table*/) { return KTSizeZero; }
    /// The cell for the row; the table retains it while it is in use. Null
    /// leaves the row empty until the next scroll asks again.
    virtual KTTableViewCell* tableCellAtIndex(KTTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(KTTableView* table) = 0;
};

class KTTableView : public KTScrollView, public KTScrollViewDelegate
{
public:
    /// Script handler kinds (kind 7 asks for a cell, whatever its name says).
    enum
    {
        kTableViewScroll = 0,
        kTableViewZoom = 1,
        kTableCellTouched = 2,
        kTableCellHighLight = 3,
        kTableCellUnhighLight = 4,
        kTableCellWillRecycle = 5,
        kTableCellSizeForIndex = 6,
        kTableCellSizeAtIndex = 7,
        kNumberOfCellsInTableView = 8,
    };

    /// A table over a container of its own.
    static KTTableView* create(KTTableViewDataSource* dataSource, KTSize size);
    /// Not retained: the data source must outlive the table's use of it.
    static KTTableView* create(KTTableViewDataSource* dataSource, KTSize size, KTNode* container);

    KTTableView();
    /// Forgets the handlers of kinds 0-8.
    ~KTTableView() override;

    /// Bottom-up fill, vertical; the table becomes its own delegate.
    bool initWithViewSize(KTSize size, KTNode* container = nullptr);

    KTTableViewDataSource* getDataSource() { return m_pDataSource; }
    void setDataSource(KTTableViewDataSource* source) { m_pDataSource = source; }
    KTTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
    /// Not retained; may be null.
    void setDelegate(KTTableViewDelegate* pDelegate) { m_pTableViewDelegate = pDelegate; }

    /// Reloads when it changes while cells are in use.
    void setVerticalFillOrder(KTTableViewVerticalFillOrder order);
    KTTableViewVerticalFillOrder getVerticalFillOrder() const { return m_eVordering; }

    /// Asks the data source again for the cell of a row in sight.
    void updateCellAtIndex(unsigned int idx);
    /// The rows from idx on move one further; the data source now counts one more.
    void insertCellAtIndex(unsigned int idx);
    /// The rows after idx move one back; the content size stays as it was.
    void removeCellAtIndex(unsigned int idx);
    /// Recycles every cell in use and asks the data source for everything again.
    void reloadData();
    /// A recycled cell (autoreleased), or null when the queue is empty.
    KTTableViewCell* dequeueCell();
    /// The cell in use for the row, or null.
    KTTableViewCell* cellAtIndex(unsigned int idx);

    /// Fills the view with the rows in sight and recycles the others.
    void scrollViewDidScroll(KTScrollView* view) override;
    void scrollViewDidZoom(KTScrollView* /*view*/) override {}

    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchCancelled(KTTouch* pTouch, KTEvent* pEvent) override;

    /// Forgets the handlers of kinds 0-8 (the ids stay with the script host).
    void unregisterAllScriptHandler();

    /// The container's size from the row positions; resets the offset once
    /// per direction (to the top of the content for a vertical table).
    void _updateContentSize();

protected:
    long __indexFromOffset(KTPoint offset);
    unsigned int _indexFromOffset(KTPoint offset);
    KTPoint __offsetFromIndex(unsigned int index);
    KTPoint _offsetFromIndex(unsigned int index);
    void _moveCellOutOfSight(KTTableViewCell* cell);
    void _setIndexForCell(unsigned int index, KTTableViewCell* cell);
    void _addCellIfNecessary(KTTableViewCell* cell);
    void _updateCellPositions();

    /// The cell under the single finger; not retained.
    void forgetDelegatesHeldBy(KTObject* holder) override;

    KTTableViewCell* m_pTouchedCell = nullptr;
    KTTableViewVerticalFillOrder m_eVordering = kKTTableViewFillBottomUp;
    std::set<unsigned int> m_pIndices;
    /// Start of each row along the scroll axis, plus the end of the last.
    std::vector<float> m_vCellsPositions;
    /// Owned, made by the constructor.
    KTArrayForObjectSorting* m_pCellsUsed;
    /// Owned, made by the constructor.
    KTArrayForObjectSorting* m_pCellsFreed;
    KTTableViewDataSource* m_pDataSource = nullptr;
    KTTableViewDelegate* m_pTableViewDelegate = nullptr;
    KTScrollViewDirection m_eOldDirection = kKTScrollViewDirectionNone;

private:
    /// The row count as the data source tells it, 0 without a data source.
    unsigned int rowCount();
    /// Horizontal tables scroll along x, all others along y.
    bool horizontal() const { return m_eDirection == kKTScrollViewDirectionHorizontal; }
    KTTableViewCell* usedCellAt(unsigned int i);
    /// The row's size from the data source; zero without one.
    KTSize cellSize(unsigned int idx);
    /// Asks the data source for the row's cell and puts it in use; nothing
    /// for no cell.
    void placeSourceCell(unsigned int idx);
    /// Gives the cells in used-array order from start new indexes by delta
    /// and places them at the current positions.
    void shiftUsedCells(unsigned int start, int delta);
};

} // namespace kite::extension

/*
 * Fills a scrolling list with cells for the rows in sight and reuses those that leave it. A scroll
 * turns the container's offset into a first and last row, moves used cells outside that range to
 * the free queue and asks the data source for the missing ones. The used array, sorted by row
 * index, and the m_pIndices set must name the same rows. Row starts are computed before the
 * content size, which reads the last of them. Delegate and data source calls can re-enter the
 * table, which is why holds surround much of the work.
 */
#include "kite/gui/KTTableView.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/gui/KTArrayForObjectSorting.h"
#include "kite/gui/KTTableViewCell.h"

#include <algorithm>

namespace kite::extension {

KTTableView* KTTableView::create(KTTableViewDataSource* dataSource, KTSize size)
{
    return create(dataSource, size, nullptr);
}

KTTableView* KTTableView::create(KTTableViewDataSource* dataSource, KTSize size, KTNode* container)
{
    auto* table = new KTTableView();
    table->initWithViewSize(size, container);
    table->autorelease();
    // Initialisation runs without a data source, so the row count is 0 until here. The two updates
    // below need the source, and in this order, because the content size is read from the row
    // positions.
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

KTTableView::KTTableView()
    : m_pCellsUsed(new KTArrayForObjectSorting()), m_pCellsFreed(new KTArrayForObjectSorting())
{
}

KTTableView::~KTTableView()
{
    m_pCellsUsed->release();
    m_pCellsFreed->release();
    unregisterAllScriptHandler();
}

bool KTTableView::initWithViewSize(KTSize size, KTNode* container)
{
    if (!KTScrollView::initWithViewSize(size, container))
        return false;
    m_pCellsUsed->removeAllObjects();
    m_pCellsFreed->removeAllObjects();
    m_pIndices.clear();
    m_eVordering = kKTTableViewFillBottomUp;
    setDirection(kKTScrollViewDirectionVertical);
    // The class's own setDelegate hides the base one and stores the table delegate, so the scroll
    // delegate has to be set through the qualified name.
    KTScrollView::setDelegate(this);
    return true;
}

// Asks the data source afresh on each call, so two calls may disagree. Range checks therefore keep
// one answer in a local.
unsigned int KTTableView::rowCount()
{
    return m_pDataSource != nullptr ? m_pDataSource->numberOfCellsInTableView(this) : 0;
}

KTSize KTTableView::cellSize(unsigned int idx)
{
    // A script handler may clear the data source in the middle of a walk.
    return m_pDataSource != nullptr ? m_pDataSource->tableCellSizeForIndex(this, idx) : KTSize(0, 0);
}

KTTableViewCell* KTTableView::usedCellAt(unsigned int i)
{
    return static_cast<KTTableViewCell*>(m_pCellsUsed->objectAtIndex(i));
}

// The row starts are the same for both orders; the order matters where they become cell positions
// or where an offset becomes a row. With no cells placed yet, storing the value is enough.
void KTTableView::setVerticalFillOrder(KTTableViewVerticalFillOrder order)
{
    if (m_eVordering == order)
        return;
    m_eVordering = order;
    if (m_pCellsUsed->count() > 0)
        reloadData();
}

void KTTableView::reloadData()
{
    KTObjectHold hold(this);
    // Makes _updateContentSize see a changed direction, so a reload also puts the scroll offset
    // back to its starting place.
    m_eOldDirection = kKTScrollViewDirectionNone;
    // The delegate may reach the table while the old cells go: they leave
    // from an array of their own.
    KTArrayForObjectSorting* oldCells = m_pCellsUsed;
    m_pCellsUsed = new KTArrayForObjectSorting();
    for (unsigned int i = 0; i < oldCells->count(); ++i) {
        auto* cell = static_cast<KTTableViewCell*>(oldCells->objectAtIndex(i));
        // The delegate is told before reset, while the cell still knows which row it showed.
        if (m_pTableViewDelegate != nullptr)
            m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        m_pCellsFreed->addObject(cell);
        cell->reset();
        if (m_pContainer != nullptr && cell->getParent() == m_pContainer)
            m_pContainer->removeChild(cell, true);
    }
    oldCells->release();
    m_pIndices.clear();
    _updateCellPositions();
    _updateContentSize();
    // Fills the view directly, without waiting for the user to scroll.
    if (rowCount() > 0)
        scrollViewDidScroll(this);
}

// The index set answers for rows without a cell, which spares the array search. The search by
// object ID works because a cell returns its row index as that ID.
KTTableViewCell* KTTableView::cellAtIndex(unsigned int idx)
{
    if (m_pIndices.count(idx) == 0)
        return nullptr;
    return static_cast<KTTableViewCell*>(m_pCellsUsed->objectWithObjectID(idx));
}

void KTTableView::updateCellAtIndex(unsigned int idx)
{
    if (idx == KT_INVALID_INDEX)
        return;
    const unsigned int count = rowCount();
    // Zero is tested first because count - 1 would wrap to the largest unsigned value and let any
    // index through.
    if (count == 0 || idx > count - 1)
        return;
    KTObjectHold hold(this);
    // The old cell goes to the free queue before the source is asked, so dequeueCell can already
    // hand it out for this same row.
    if (KTTableViewCell* cell = cellAtIndex(idx))
        _moveCellOutOfSight(cell);
    placeSourceCell(idx);
}

void KTTableView::placeSourceCell(unsigned int idx)
{
    KTTableViewCell* cell = m_pDataSource != nullptr ? m_pDataSource->tableCellAtIndex(this, idx) : nullptr;
    if (cell == nullptr)
        return;
    // A data source may hand back a cell that is still queued or in use for
    // another row: it leaves those places first, so no array holds it twice.
    if (m_pCellsUsed->containsObject(cell)) {
        // Has to come before _setIndexForCell, which overwrites the old row index needed to find
        // the entry.
        m_pIndices.erase(cell->getIdx());
        m_pCellsUsed->removeObject(cell);
    }
    m_pCellsFreed->removeObject(cell);
    // The index is set before the cell is added, since the used array sorts by it and m_pIndices
    // records it.
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

void KTTableView::shiftUsedCells(unsigned int start, int delta)
{
    // All old indexes are erased before new ones go in. In a single pass with delta 1 over rows 3,
    // 4 and 5, the first cell would insert 4 and the second would erase it again. Two passes leave
    // 4, 5 and 6.
    for (unsigned int i = start; i < m_pCellsUsed->count(); ++i)
        m_pIndices.erase(usedCellAt(i)->getIdx());
    for (unsigned int i = start; i < m_pCellsUsed->count(); ++i) {
        KTTableViewCell* cell = usedCellAt(i);
        // A delta of -1 is converted to unsigned, and the wrapping addition still gives one less:
        // 5 becomes 4. The shared delta keeps the array's order.
        _setIndexForCell(cell->getIdx() + delta, cell);
        m_pIndices.insert(cell->getIdx());
    }
}

void KTTableView::insertCellAtIndex(unsigned int idx)
{
    if (idx == KT_INVALID_INDEX)
        return;
    const unsigned int count = rowCount();
    if (count == 0 || idx > count - 1)
        return;
    KTObjectHold hold(this);
    // Shifting first frees the index for the new cell. With rows 2 to 5 in use and idx 3, the
    // cells of 3, 4 and 5 become 4, 5 and 6, and the new cell takes 3.
    if (KTTableViewCell* cell = cellAtIndex(idx))
        shiftUsedCells(m_pCellsUsed->indexOfSortedObject(cell), 1);
    placeSourceCell(idx);
    _updateCellPositions();
    _updateContentSize();
}

void KTTableView::removeCellAtIndex(unsigned int idx)
{
    if (idx == KT_INVALID_INDEX)
        return;
    const unsigned int count = rowCount();
    if (count == 0 || idx > count - 1)
        return;
    KTTableViewCell* cell = cellAtIndex(idx);
    if (cell == nullptr)
        return;
    KTObjectHold hold(this);
    // The array slot is read before the cell leaves. Afterwards the same slot holds the next cell,
    // where the shift must start: removing row 5 from 4, 5, 6 gives slot 1, which then holds 6 and
    // is renumbered to 5.
    const unsigned int newIdx = m_pCellsUsed->indexOfSortedObject(cell);
    _moveCellOutOfSight(cell);
    m_pIndices.erase(idx);
    // Comes before the shift, which places the cells from these row starts.
    _updateCellPositions();
    shiftUsedCells(newIdx, -1);
}

KTTableViewCell* KTTableView::dequeueCell()
{
    if (m_pCellsFreed->count() == 0)
        return nullptr;
    auto* cell = static_cast<KTTableViewCell*>(m_pCellsFreed->objectAtIndex(0));
    // Keeps the cell alive while the queue lets go of it. The autorelease below gives this
    // reference back, so a caller that wants to keep the cell has to retain it or return it to the
    // table.
    cell->retain();
    m_pCellsFreed->removeObjectAtIndex(0);
    cell->autorelease();
    return cell;
}

void KTTableView::_addCellIfNecessary(KTTableViewCell* cell)
{
    // A cell handed back while still in use is already a child of the container and must not be
    // added twice.
    if (m_pContainer != nullptr && cell->getParent() != m_pContainer)
        m_pContainer->addChild(cell);
    m_pCellsUsed->insertSortedObject(cell);
    m_pIndices.insert(cell->getIdx());
}

void KTTableView::_setIndexForCell(unsigned int index, KTTableViewCell* cell)
{
    cell->setAnchorPoint(KTPoint(0, 0));
    // Uses the index passed in, not the one the cell still carries. With top-down fill the result
    // also depends on the current content height.
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void KTTableView::_moveCellOutOfSight(KTTableViewCell* cell)
{
    KTObjectHold hold(cell);
    // A queued cell may be dequeued and dropped: the touch no longer points at it.
    if (cell == m_pTouchedCell)
        m_pTouchedCell = nullptr;
    if (m_pTableViewDelegate != nullptr)
        m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    // The used array and the index set are both searched by the cell's row index, so reset has to
    // wait until it has left them.
    m_pCellsFreed->addObject(cell);
    m_pCellsUsed->removeSortedObject(cell);
    m_pIndices.erase(cell->getIdx());
    cell->reset();
    if (m_pContainer != nullptr && cell->getParent() == m_pContainer)
        m_pContainer->removeChild(cell, true);
}

// Builds n + 1 running sums along the scroll axis. Row heights of 40, 60 and 50 give 0, 40, 100
// and 150, so row i spans entries i to i + 1. With no rows a single 0 remains.
void KTTableView::_updateCellPositions()
{
    const unsigned int n = rowCount();
    m_vCellsPositions.assign(n + 1, 0.0f);
    if (n == 0)
        return;
    float current = 0.0f;
    for (unsigned int i = 0; i < n; ++i) {
        m_vCellsPositions[i] = current;
        const KTSize size = cellSize(i);
        current += horizontal() ? size.width : size.height;
    }
    m_vCellsPositions[n] = current;
}

void KTTableView::_updateContentSize()
{
    KTSize size(0, 0);
    const unsigned int n = rowCount();
    if (n > 0) {
        const float maxPosition = m_vCellsPositions.empty() ? 0.0f : m_vCellsPositions.back();
        // The scroll axis takes the end of the last row, the other axis the view's own size.
        size = horizontal() ? KTSize(maxPosition, m_tViewSize.height) : KTSize(m_tViewSize.width, maxPosition);
    }
    setContentSize(size);
    // reloadData clears the old direction to force this reset. An insertion does not, so the list
    // stays where the user scrolled it unless the direction has changed.
    if (m_eOldDirection != m_eDirection) {
        if (horizontal())
            setContentOffset(KTPoint(0, 0));
        else
            setContentOffset(KTPoint(0, minContainerOffset().y));
        m_eOldDirection = m_eDirection;
    }
}

KTPoint KTTableView::__offsetFromIndex(unsigned int index)
{
    // Positions are those of the last reload: a count that changed since then
    // reads the nearest known entry instead of past the end.
    const float position =
        m_vCellsPositions.empty() ? 0.0f
                                  : m_vCellsPositions[std::min<size_t>(index, m_vCellsPositions.size() - 1)];
    return horizontal() ? KTPoint(position, 0.0f) : KTPoint(0.0f, position);
}

KTPoint KTTableView::_offsetFromIndex(unsigned int index)
{
    KTPoint offset = __offsetFromIndex(index);
    if (m_eVordering == kKTTableViewFillTopDown) {
        // Mirrors the row starts so that row 0 gets the largest y. With heights 40, 60 and 50 the
        // content is 150 high: row 0 lands at 150 - 0 - 40 = 110 and row 2 at 150 - 100 - 50 = 0.
        offset.y = getContentSize().height - offset.y - cellSize(index).height;
    }
    return offset;
}

// Binary search over the row starts. With 0, 40, 100 and 150, an offset of 70 gives row 1, -5
// gives 0 because low never moves, and 200 gives -1 because low ends at 3. A shared border such as
// 40 goes to whichever row is probed first.
long KTTableView::__indexFromOffset(KTPoint offset)
{
    long low = 0;
    // The last entry is an end, not a start, hence minus 2. Signed arithmetic lets an empty table
    // give -2 and skip the loop.
    long high = static_cast<long>(m_vCellsPositions.size()) - 2;
    const float search = horizontal() ? offset.x : offset.y;
    while (high >= low) {
        const long index = low + (high - low) / 2;
        const float cellStart = m_vCellsPositions[index];
        const float cellEnd = m_vCellsPositions[index + 1];
        if (search >= cellStart && search <= cellEnd)
            return index;
        if (search < cellStart)
            high = index - 1;
        else
            low = index + 1;
    }
    return low <= 0 ? 0 : -1;
}

unsigned int KTTableView::_indexFromOffset(KTPoint offset)
{
    const long maxIdx = static_cast<long>(rowCount()) - 1;
    if (m_eVordering == kKTTableViewFillTopDown)
        offset.y = getContentSize().height - offset.y;
    long index = __indexFromOffset(offset);
    if (index == -1)
        return KT_INVALID_INDEX;
    index = std::max(0L, index);
    // Catches a row count that has shrunk since the positions were built, and a table with no
    // rows, where maxIdx is -1 and the search returned 0.
    return index > maxIdx ? KT_INVALID_INDEX : static_cast<unsigned int>(index);
}

void KTTableView::scrollViewDidScroll(KTScrollView* /*view*/)
{
    const unsigned int n = rowCount();
    if (n == 0 || m_pContainer == nullptr)
        return;
    KTObjectHold hold(this);
    if (m_pTableViewDelegate != nullptr)
        m_pTableViewDelegate->scrollViewDidScroll(this);

    const unsigned int maxIdx = n - 1;
    // The container moves opposite to the view, so the negated offset is the view's lower left
    // corner within the content.
    KTPoint offset = getContentOffset() * -1;
    const KTSize viewSize = getViewSize();
    const float scaleX = getContainer()->getScaleX();
    const float scaleY = getContainer()->getScaleY();

    // Low rows sit at high y in this order, so the first row is looked up at the view's upper edge
    // and the last at its lower one. At scale 1, with 50-high rows, content 1000, view height 100
    // and y 220, the edges 320 and 220 mirror to 680 and 780, giving rows 13 to 15.
    if (m_eVordering == kKTTableViewFillTopDown)
        offset.y = offset.y + viewSize.height / scaleY;
    unsigned int startIdx = _indexFromOffset(offset);
    if (startIdx == KT_INVALID_INDEX)
        startIdx = maxIdx;

    if (m_eVordering == kKTTableViewFillTopDown)
        offset.y -= viewSize.height / scaleY;
    else
        offset.y += viewSize.height / scaleY;
    offset.x += viewSize.width / scaleX;
    unsigned int endIdx = _indexFromOffset(offset);
    if (endIdx == KT_INVALID_INDEX)
        endIdx = maxIdx;

    // The used array is sorted, so cells before the range are at its front and those after it at
    // its back. Each loop can stop at the first cell that stays.
    while (m_pCellsUsed->count() > 0) {
        KTTableViewCell* cell = usedCellAt(0);
        if (cell->getIdx() >= startIdx)
            break;
        _moveCellOutOfSight(cell);
    }
    while (m_pCellsUsed->count() > 0) {
        KTTableViewCell* cell = usedCellAt(m_pCellsUsed->count() - 1);
        const unsigned int idx = cell->getIdx();
        if (idx <= endIdx || idx > maxIdx)
            break;
        _moveCellOutOfSight(cell);
    }
    for (unsigned int i = startIdx; i <= endIdx && i != KT_INVALID_INDEX; ++i) {
        // Rows that already have a cell keep it, so the data source is asked just for those
        // without one.
        if (m_pIndices.count(i) == 0)
            updateCellAtIndex(i);
    }
}

bool KTTableView::ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent)
{
    if (!isVisible())
        return false;
    const bool touchResult = KTScrollView::ktTouchBegan(pTouch, pEvent);
    // One finger selects the cell under it, using container coordinates, the space the row
    // positions are in. A further finger takes the other branch and drops the cell, so lifting it
    // will not count as a tap.
    if (m_pTouches->count() == 1 && m_pContainer != nullptr) {
        const KTPoint point = getContainer()->convertTouchToNodeSpace(pTouch);
        const unsigned int index = _indexFromOffset(point);
        m_pTouchedCell = index == KT_INVALID_INDEX ? nullptr : cellAtIndex(index);
        if (m_pTouchedCell != nullptr && m_pTableViewDelegate != nullptr)
            m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
    } else if (m_pTouchedCell != nullptr) {
        if (m_pTableViewDelegate != nullptr)
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
    return touchResult;
}

void KTTableView::ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent)
{
    KTScrollView::ktTouchMoved(pTouch, pEvent);
    // Tested after the base call, whose scrolling may have recycled the cell and cleared the
    // pointer. A drag gives up the pending tap.
    if (m_pTouchedCell != nullptr && isTouchMoved()) {
        KTTableViewCell* cell = m_pTouchedCell;
        m_pTouchedCell = nullptr;
        if (m_pTableViewDelegate != nullptr)
            m_pTableViewDelegate->tableCellUnhighlight(this, cell);
    }
}

void KTTableView::ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent)
{
    if (!isVisible())
        return;
    if (m_pTouchedCell != nullptr) {
        KTTableViewCell* cell = m_pTouchedCell;
        m_pTouchedCell = nullptr;
        // The bounding box is in the parent's space, so its origin is converted to world space to
        // match the touch location. A tap is reported when the finger lifts inside it.
        KTRect bb = boundingBox();
        if (m_pParent != nullptr)
            bb.origin = m_pParent->convertToWorldSpace(bb.origin);
        if (bb.containsPoint(pTouch->getLocation()) && m_pTableViewDelegate != nullptr) {
            // The unhighlight callback may recycle or drop the cell, which the touched callback
            // still needs.
            KTObjectHold hold(cell);
            m_pTableViewDelegate->tableCellUnhighlight(this, cell);
            m_pTableViewDelegate->tableCellTouched(this, cell);
        }
    }
    KTScrollView::ktTouchEnded(pTouch, pEvent);
}

void KTTableView::ktTouchCancelled(KTTouch* pTouch, KTEvent* pEvent)
{
    KTScrollView::ktTouchCancelled(pTouch, pEvent);
    if (m_pTouchedCell != nullptr) {
        KTTableViewCell* cell = m_pTouchedCell;
        m_pTouchedCell = nullptr;
        if (m_pTableViewDelegate != nullptr)
            m_pTableViewDelegate->tableCellUnhighlight(this, cell);
    }
}

// The data source and delegate are not retained, so they are cleared when their holder goes. The
// data source interface is no KTObject itself; the cast finds that base in the implementing
// object, or gives null.
void KTTableView::forgetDelegatesHeldBy(KTObject* holder)
{
    KTScrollView::forgetDelegatesHeldBy(holder);
    if (heldBy(holder, dynamic_cast<KTObject*>(m_pDataSource)))
        m_pDataSource = nullptr;
    if (heldBy(holder, dynamic_cast<KTObject*>(m_pTableViewDelegate)))
        m_pTableViewDelegate = nullptr;
}

void KTTableView::unregisterAllScriptHandler()
{
    // Relies on the handler kinds being consecutive. A kind added after the last one needs a new
    // upper bound here.
    for (int kind = kTableViewScroll; kind <= kNumberOfCellsInTableView; ++kind)
        unregisterScriptHandler(kind);
}

} // namespace kite::extension

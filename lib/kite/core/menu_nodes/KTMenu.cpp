/*
 * Builds the menu layer, runs the touch cycle over its items, and lays the items out in a line or
 * a grid. A touch that begins on an item moves the menu from waiting to tracking; moves shift
 * m_pSelectedItem, which is null while the finger is off the items, and the end or cancel returns
 * the menu to waiting. Both grid layouts check their counts first, then walk the children twice:
 * once to measure, once to place. Positions are relative to the menu, which itself sits in the
 * middle of the window.
 */
#include "kite/core/menu_nodes/KTMenu.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/menu_nodes/KTMenuItem.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace kite {
namespace {

constexpr float kDefaultPadding = 5;

/// Calls visit for each child node, in order.
template <typename Visit> void forEachChildNode(KTArray* children, Visit visit)
{
    if (children == nullptr)
        return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        if (auto* pChild = dynamic_cast<KTNode*>(children->objectAtIndex(i)))
            visit(pChild);
    }
}

/// A height or width for the grids: truncated, a value that is not a number counting as 0.
unsigned int truncatedSize(float value)
{
    // The checks come before the cast because C++ leaves the conversion of NaN, or of -1 and
    // below, to unsigned undefined. 12.9 gives 12 and -3 gives 0.
    return std::isnan(value) || value < 0 ? 0u : static_cast<unsigned int>(value);
}

} // namespace

KTMenu* KTMenu::create()
{
    return createWithArray(nullptr);
}

KTMenu* KTMenu::createWithItems(KTMenuItem* item, ...)
{
    KTArray* pItems = KTArray::create();
    va_list args;
    va_start(args, item);
    // The walk stops only at a null pointer, so a caller must end the list with one. A null first
    // argument gives an empty menu.
    for (KTMenuItem* pItem = item; pItem != nullptr; pItem = va_arg(args, KTMenuItem*))
        pItems->addObject(pItem);
    va_end(args);
    return createWithArray(pItems);
}

KTMenu* KTMenu::createWithItem(KTMenuItem* item)
{
    return createWithItems(item, nullptr);
}

KTMenu* KTMenu::createWithArray(KTArray* pArrayOfItems)
{
    KTMenu* pRet = new KTMenu();
    return ktAutoreleasedIf(pRet, pRet->initWithArray(pArrayOfItems));
}

bool KTMenu::init()
{
    return initWithArray(nullptr);
}

bool KTMenu::initWithArray(KTArray* pArrayOfItems)
{
    if (!KTLayer::init())
        return false;
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    // Swallowing starts off; ktTouchBegan turns it on when a touch lands on an item.
    setTouchSwallowEnabled(false);
    m_bEnabled = true;

    const KTSize winSize = KTDirector::sharedDirector()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(KTPoint(0.5f, 0.5f));
    setContentSize(winSize);
    // In a 480 by 320 window the menu is placed at (240, 160), which is why the layouts arrange
    // the children around (0, 0).
    setPosition(KTPoint(winSize.width / 2, winSize.height / 2));

    if (pArrayOfItems != nullptr) {
        // Counts only the nodes added, so a skipped entry leaves no gap: with a non-node in the
        // middle of three entries, the other two get 0 and 1.
        int z = 0;
        for (unsigned int i = 0; i < pArrayOfItems->count(); ++i) {
            auto* pItem = dynamic_cast<KTNode*>(pArrayOfItems->objectAtIndex(i));
            if (pItem == nullptr) {
                KTLog("KTMenu: entry %u of the items is not a node; left out", i);
                continue;
            }
            addChild(pItem, z++);
        }
    }
    m_pSelectedItem = nullptr;
    m_eState = kKTMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void KTMenu::removeChild(KTNode* child, bool cleanup)
{
    // The pointer is not retained, so it is cleared before the base class can free the child. A
    // touch being tracked goes on without a selection, and ktTouchEnded then activates nothing.
    if (child != nullptr && child == m_pSelectedItem)
        m_pSelectedItem = nullptr;
    KTLayer::removeChild(child, cleanup);
}

void KTMenu::onExit()
{
    // A menu that leaves mid-touch must go back to waiting here: ktTouchBegan refuses touches in
    // any other state, so a leftover tracking state would block the menu when it is shown again.
    if (m_eState == kKTMenuStateTrackingTouch) {
        if (m_pSelectedItem != nullptr) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kKTMenuStateWaiting;
    }
    KTLayer::onExit();
}

// ---- Touches -------------------------------------------------------------------

KTMenuItem* KTMenu::itemForTouch(KTTouch* touch)
{
    const KTPoint location = touch->getLocation();
    KTMenuItem* pFound = nullptr;
    forEachChildNode(m_pChildren, [&](KTNode* pChild) {
        auto* pItem = dynamic_cast<KTMenuItem*>(pChild);
        // The visitor cannot end the loop, so once an item is found the remaining children are
        // passed over. Where items overlap, the first in child order wins.
        if (pFound != nullptr || pItem == nullptr || !pItem->isVisible() || !pItem->isEnabled())
            return;
        // In the item's own space its rectangle starts at (0, 0), so the item's position and
        // anchor need no separate handling.
        const KTPoint local = pItem->convertToNodeSpace(location);
        const KTSize& size = pItem->getContentSize();
        if (KTRect(0, 0, size.width, size.height).containsPoint(local))
            pFound = pItem;
    });
    return pFound;
}

bool KTMenu::ktTouchBegan(KTTouch* touch, KTEvent*)
{
    // A visible menu under a hidden ancestor must not react either, so the whole parent chain is
    // checked, stopping at the first hidden node.
    bool shown = m_bVisible && m_bEnabled;
    for (KTNode* pNode = m_pParent; pNode != nullptr && shown; pNode = pNode->getParent())
        shown = pNode->isVisible();
    if (m_eState != kKTMenuStateWaiting || !shown) {
        setTouchSwallowEnabled(false);
        return false;
    }
    // Reached only from the waiting state, so the selection belongs to a single touch until that
    // touch ends or is cancelled.
    m_pSelectedItem = itemForTouch(touch);
    if (m_pSelectedItem == nullptr) {
        setTouchSwallowEnabled(false);
        return false;
    }
    m_eState = kKTMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    setTouchSwallowEnabled(true);
    return true;
}

void KTMenu::ktTouchMoved(KTTouch* touch, KTEvent*)
{
    KTMenuItem* pItem = itemForTouch(touch);
    // Staying on one item must not call selected again, which would restart the zoom of a label
    // item. Moving between empty places also ends here, as both pointers are null.
    if (pItem == m_pSelectedItem)
        return;
    if (m_pSelectedItem != nullptr)
        m_pSelectedItem->unselected();
    // Becomes null when the finger leaves the items. The state stays tracking, so sliding back
    // onto an item selects it again.
    m_pSelectedItem = pItem;
    if (m_pSelectedItem != nullptr)
        m_pSelectedItem->selected();
}

void KTMenu::ktTouchEnded(KTTouch*, KTEvent*)
{
    // Reset before the item is activated: if its handler takes the menu off the scene, onExit
    // finds no touch to undo, and a new touch can begin.
    m_eState = kKTMenuStateWaiting;
    if (KTMenuItem* pItem = m_pSelectedItem) {
        // Its target or listeners may remove the item, or the menu.
        pItem->retain();
        retain();
        // The order matters for label items: unselected starts the zoom back, and activate then
        // stops it and restores the scale at once.
        pItem->unselected();
        pItem->activate();
        release();
        pItem->release();
    }
}

void KTMenu::ktTouchCancelled(KTTouch*, KTEvent*)
{
    if (m_pSelectedItem != nullptr)
        m_pSelectedItem->unselected();
    m_eState = kKTMenuStateWaiting;
}

// ---- Layouts -------------------------------------------------------------------

void KTMenu::alignItemsVertically()
{
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void KTMenu::alignItemsVerticallyWithPadding(float padding)
{
    alignItemsInLine(padding, true);
}

void KTMenu::alignItemsHorizontally()
{
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void KTMenu::alignItemsHorizontallyWithPadding(float padding)
{
    alignItemsInLine(padding, false);
}

void KTMenu::alignItemsInLine(float padding, bool vertical)
{
    const auto extent = [vertical](KTNode* pChild) {
        const KTSize& size = pChild->getContentSize();
        return vertical ? size.height * pChild->getScaleY() : size.width * pChild->getScaleX();
    };
    // Each child adds its size and one padding, but n children have n - 1 gaps, hence the start at
    // minus one padding. Heights 20 and 30 with padding 5 give -5 + 25 + 35 = 55.
    float total = -padding;
    forEachChildNode(m_pChildren, [&](KTNode* pChild) { total += extent(pChild) + padding; });
    // A column runs from the top down, a row from the left.
    const float step = vertical ? -1.0f : 1.0f;
    float at = -step * total / 2.0f;
    forEachChildNode(m_pChildren, [&](KTNode* pChild) {
        const float size = extent(pChild);
        // For that column the top edge is 27.5, so the centres fall at 17.5 and -12.5. Placing by
        // centre relies on children with a (0.5, 0.5) anchor, which KTMenuItem::initWithTarget
        // sets.
        const float centre = at + step * size / 2.0f;
        pChild->setPosition(vertical ? KTPoint(0, centre) : KTPoint(centre, 0));
        at += step * (size + padding);
    });
}

bool KTMenu::countsOf(KTArray* counts, std::vector<unsigned int>* out)
{
    if (counts == nullptr) {
        KTLog("KTMenu: no counts for the grid");
        return false;
    }
    for (unsigned int i = 0; i < counts->count(); ++i) {
        auto* pCount = dynamic_cast<KTInteger*>(counts->objectAtIndex(i));
        // One bad count refuses the whole grid. Callers test the result before moving a child, so
        // the old positions remain; out may already hold the counts read before the bad one.
        if (pCount == nullptr || pCount->getValue() < 1) {
            KTLog("KTMenu: count %u of the grid is not a positive KTInteger; no layout", i);
            return false;
        }
        out->push_back(static_cast<unsigned int>(pCount->getValue()));
    }
    return true;
}

void KTMenu::alignItemsInColumnsWithArray(KTArray* rows)
{
    std::vector<unsigned int> columns;
    if (!countsOf(rows, &columns))
        return;

    // First pass: the total height of the rows.
    int height = -5;
    size_t row = 0;
    unsigned int rowHeight = 0;
    unsigned int columnsOccupied = 0;
    forEachChildNode(m_pChildren, [&](KTNode* pChild) {
        if (row >= columns.size())
            return;
        rowHeight = std::max(rowHeight, truncatedSize(pChild->getContentSize().height));
        if (++columnsOccupied >= columns[row]) {
            // A row is as tall as its tallest item, with 5 between rows. Counts 2 and 1 with items
            // 20 high give -5 + 25 + 25 = 45, and the integer halving below starts y at 22.
            height += static_cast<int>(rowHeight) + 5;
            columnsOccupied = 0;
            rowHeight = 0;
            ++row;
        }
    });

    // Second pass: place each row's items evenly over the window's width.
    const KTSize winSize = KTDirector::sharedDirector()->getWinSize();
    row = 0;
    rowHeight = 0;
    columnsOccupied = 0;
    unsigned int rowColumns = 0;
    float w = 0;
    float x = 0;
    float y = static_cast<float>(height / 2);
    forEachChildNode(m_pChildren, [&](KTNode* pChild) {
        if (row >= columns.size())
            return;
        // Zero marks the start of a row; it cannot be a real count, because countsOf refuses
        // values below 1.
        if (rowColumns == 0) {
            rowColumns = columns[row];
            // One more share than there are columns leaves equal margins: two columns in a 480
            // wide window give w = 160 and x positions of -80 and 80.
            w = winSize.width / (1 + rowColumns);
            x = w;
        }
        const float itemHeight = pChild->getContentSize().height;
        rowHeight = std::max(rowHeight, truncatedSize(itemHeight));
        pChild->setPosition(KTPoint(x - winSize.width / 2, y - itemHeight / 2));
        x += w;
        if (++columnsOccupied >= rowColumns) {
            y -= rowHeight + 5;
            columnsOccupied = 0;
            rowColumns = 0;
            rowHeight = 0;
            ++row;
        }
    });
}

void KTMenu::alignItemsInRowsWithArray(KTArray* columns)
{
    std::vector<unsigned int> rows;
    if (!countsOf(columns, &rows))
        return;

    // First pass: each column's width and height.
    std::vector<unsigned int> columnWidths;
    std::vector<int> columnHeights;
    int width = -10;
    int columnHeight = -5;
    size_t column = 0;
    unsigned int columnWidth = 0;
    unsigned int rowsOccupied = 0;
    forEachChildNode(m_pChildren, [&](KTNode* pChild) {
        if (column >= rows.size())
            return;
        const KTSize& size = pChild->getContentSize();
        columnWidth = std::max(columnWidth, truncatedSize(size.width));
        columnHeight += static_cast<int>(truncatedSize(size.height + 5));
        if (++rowsOccupied >= rows[column]) {
            // Recorded only once the column is full. With counts 3 and 2 but four children, one
            // column is stored and the fourth child keeps its position.
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<int>(columnWidth) + 10;
            rowsOccupied = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    });

    // Second pass: place each column's items from its top down. Only the
    // columns the first pass completed have a width and a height.
    const KTSize winSize = KTDirector::sharedDirector()->getWinSize();
    column = 0;
    columnWidth = 0;
    rowsOccupied = 0;
    unsigned int columnRows = 0;
    float x = static_cast<float>(-(width / 2));
    float y = 0;
    forEachChildNode(m_pChildren, [&](KTNode* pChild) {
        if (column >= columnWidths.size())
            return;
        if (columnRows == 0) {
            columnRows = rows[column];
            y = static_cast<float>(columnHeights[column]);
        }
        const KTSize& size = pChild->getContentSize();
        columnWidth = std::max(columnWidth, truncatedSize(size.width));
        pChild->setPosition(KTPoint(x + static_cast<float>(columnWidths[column] / 2), y - winSize.height / 2));
        y -= size.height + 10;
        if (++rowsOccupied >= columnRows) {
            x += columnWidth + 5;
            columnWidth = 0;
            columnRows = 0;
            rowsOccupied = 0;
            ++column;
        }
    });
}

} // namespace kite

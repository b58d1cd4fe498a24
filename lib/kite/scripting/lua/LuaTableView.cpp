/*
 * Builds a scrolling table driven by a script handler, reports its touches and scrolls to that
 * handler, and keeps an optional scroll indicator in step. Creation wires the handler in and ends
 * with a reload. A reload sizes the indicator in layoutScrollBar, which hands on to
 * updateScrollBar for the positions, while a scroll runs updateScrollBar alone. The table keeps a
 * reference to the handler and to the indicator nodes it was given. Methods that go on using the
 * table after a handler call hold it first, since a script may let go of it there.
 */
#include "kite/scripting/lua/LuaTableView.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/KTTableViewCell.h"
#include "kite/scripting/lua/LuaEventHandler.h"

#include <cmath>
#include <cstdio>

namespace kite {

using extension::KTScale9Sprite;
using extension::KTTableViewCell;

namespace {

/// The indicator nodes' z-orders: the track lies below the bar.
constexpr int kIndicatorZOrder = 255;
constexpr int kTrackZOrder = 254;

/// Lets go of an indicator node: its children are removed with cleanup; the
/// node itself stays where it is.
void dropIndicator(KTNode* node)
{
    if (node == nullptr)
        return;
    node->removeAllChildrenWithCleanup(true);
    node->release();
}

} // namespace

LuaTableView* LuaTableView::createWithHandler(LuaEventHandler* handler, KTSize size, KTNode* container)
{
    auto* table = new LuaTableView();
    if (handler != nullptr) {
        // The table's own reference, released in the destructor. The data source has to be in
        // place before the reloadData call at the end, which asks it for the cells.
        handler->retain();
        table->m_pHandler = handler;
        table->setDataSource(handler);
    }
    table->initWithViewSize(size, container);
    if (handler != nullptr)
        table->setDelegate(handler);
    table->autorelease();
    table->reloadData();
    return table;
}

LuaTableView::~LuaTableView()
{
    if (m_pHandler != nullptr)
        m_pHandler->release();
    dropIndicator(m_pScrollNode);
    dropIndicator(m_pScrollBar);
    dropIndicator(m_pScrollTrack);
}

void LuaTableView::reloadData()
{
    // The base reload questions the data source, which can run script code that releases the
    // table, and layoutScrollBar still needs the members afterwards.
    KTObjectHold hold(this);
    KTTableView::reloadData();
    layoutScrollBar();
}

template <typename T> void LuaTableView::replaceIndicator(T*& slot, T* node, int zOrder)
{
    // Retaining before dropping keeps the node alive when it is the one already in the slot; its
    // children are removed even then.
    if (node != nullptr)
        node->retain();
    dropIndicator(slot);
    slot = node;
    // A node that already has a parent stays where it is and zOrder goes unused.
    if (node != nullptr && node->getParent() == nullptr)
        addChild(node, zOrder);
}

void LuaTableView::setScrollNode(KTNode* node)
{
    replaceIndicator(m_pScrollNode, node, kIndicatorZOrder);
}

// Like the other two setters, this lays nothing out: size, anchor and place across the axis are
// given at the next reloadData.
void LuaTableView::setScrollBar(KTScale9Sprite* bar)
{
    replaceIndicator(m_pScrollBar, bar, kIndicatorZOrder);
}

void LuaTableView::setScrollTrack(KTScale9Sprite* track)
{
    replaceIndicator(m_pScrollTrack, track, kTrackZOrder);
}

KTTableViewCell* LuaTableView::cellForTouch(KTTouch* touch)
{
    if (touch == nullptr || getContainer() == nullptr)
        return nullptr;
    // The touch is turned into the container's space, so the scroll offset is already accounted
    // for when the index is looked up.
    const unsigned int index = _indexFromOffset(getContainer()->convertTouchToNodeSpace(touch));
    return index == KT_INVALID_INDEX ? nullptr : cellAtIndex(index);
}

bool LuaTableView::ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent)
{
    KTObjectHold hold(this);
    // The base class alone decides whether the touch is claimed; the handler is told of it and
    // cannot change the result.
    const bool claimed = KTTableView::ktTouchBegan(pTouch, pEvent);
    if (claimed) {
        auto* handler = dynamic_cast<LuaEventHandler*>(getDelegate());
        KTTableViewCell* cell = cellForTouch(pTouch);
        if (cell != nullptr && handler != nullptr)
            handler->tableCellTouchBegan(this, cell, pTouch);
    }
    return claimed;
}

void LuaTableView::ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent)
{
    if (!isVisible())
        return;
    KTObjectHold hold(this);
    KTTableViewCell* cell = cellForTouch(pTouch);
    extension::KTTableViewDelegate* delegate = getDelegate();
    if (cell == nullptr) {
        // A null touch also ends up here, because cellForTouch finds no cell for it, and is logged
        // as 0,0.
        const KTPoint location = pTouch != nullptr ? pTouch->getLocation() : KTPoint(0, 0);
        std::printf("LuaTableView.touchEnded cell is null %f,%f\n", location.x, location.y);
    } else if (delegate != nullptr) {
        // The first call below may reload the table and drop the cell, which is passed on once
        // more to tableCellUnhighlight.
        KTObjectHold holdCell(cell);
        auto* handler = dynamic_cast<LuaEventHandler*>(delegate);
        // One finger that has not moved is a tap: the delegate hears touched, then unhighlight.
        // After a drag or with several fingers a LuaEventHandler gets tableCellTouchEnded instead,
        // and another kind of delegate hears nothing. The count is read before the scroll view's
        // own end runs.
        if (m_pTouches->count() == 1 && !isTouchMoved()) {
            if (handler != nullptr)
                handler->tableCellTouched(this, cell, pTouch);
            else
                delegate->tableCellTouched(this, cell);
            delegate->tableCellUnhighlight(this, cell);
        } else if (handler != nullptr) {
            handler->tableCellTouchEnded(this, cell, pTouch);
        }
    }
    // The touched cell was reported here: the table's own end is skipped.
    m_pTouchedCell = nullptr;
    KTScrollView::ktTouchEnded(pTouch, pEvent);
}

void LuaTableView::scrollViewDidScroll(extension::KTScrollView* view)
{
    KTObjectHold hold(this);
    // The handler is called between the base class and the bar, so the bar is placed by the offset
    // the script leaves behind.
    KTTableView::scrollViewDidScroll(view);
    if (m_pHandler != nullptr)
        m_pHandler->scrollViewDidScroll(this);
    updateScrollBar();
}

void LuaTableView::scrollViewDidZoom(extension::KTScrollView* /*view*/)
{
    // No hold is needed, as nothing touches the table after the call.
    if (m_pHandler != nullptr)
        m_pHandler->scrollViewDidZoom(this);
}

void LuaTableView::layoutScrollBar()
{
    if (m_pScrollBar == nullptr || getContainer() == nullptr)
        return;
    const bool vert = vertical();
    const KTSize content = getContentSize();
    const float along = vert ? m_tViewSize.height : m_tViewSize.width;
    const float contentAlong = vert ? content.height : content.width;
    const float across = vert ? m_tViewSize.width : m_tViewSize.height;
    // Strictly shorter: content exactly as long as the view hides bar and track, and
    // updateScrollBar then returns at once.
    const bool shown = along < contentAlong;
    m_pScrollBar->setVisible(shown);
    if (m_pScrollTrack != nullptr)
        m_pScrollTrack->setVisible(shown);
    if (shown) {
        // The bar hangs by its right edge in a vertical table and by its bottom edge in a
        // horizontal one, so barX below serves as an x in the first case and as a y in the second.
        const KTPoint anchor = vert ? KTPoint(1, 0) : KTPoint(0, 0);
        const KTSize barSize = m_pScrollBar->getPreferredSize();
        const KTSize trackSize = m_pScrollTrack != nullptr ? m_pScrollTrack->getPreferredSize() : KTSize(0, 0);
        const float barAcross = vert ? barSize.width : barSize.height;
        const float barAlong = vert ? barSize.height : barSize.width;
        const float trackAcross = vert ? trackSize.width : trackSize.height;
        const float trackAlong = vert ? trackSize.height : trackSize.width;
        // Centres the bar in the track across the axis: a track 10 wide and a bar 6 wide give a
        // margin of 2. Without a track the margin is 0.
        const float acrossMargin = trackAcross > 0 ? (trackAcross - barAcross) * 0.5f : 0.0f;
        m_fBarInset = trackAlong > 0 ? (trackAlong - barAlong) * 0.5f : 0.0f;

        const float barX = across + m_fScrollOffset - acrossMargin;
        const float barLength = along * (along / contentAlong) - 2 * m_fBarInset;
        m_pScrollBar->setAnchorPoint(anchor);
        m_pScrollBar->setPreferredSize(vert ? KTSize(barAcross, barLength) : KTSize(barLength, barAcross));
        m_pScrollBar->setPosition(vert ? KTPoint(barX, 0) : KTPoint(0, barX));
        if (m_pScrollTrack != nullptr) {
            const float trackX = across + m_fScrollOffset;
            m_pScrollTrack->setAnchorPoint(anchor);
            m_pScrollTrack->setPreferredSize(vert ? KTSize(trackAcross, along) : KTSize(along, trackAcross));
            m_pScrollTrack->setPosition(vert ? KTPoint(trackX, 0) : KTPoint(0, trackX));
        }
    }
    updateScrollBar();
}

// Moves the indicator along the axis only. Bar and track stay put as well unless there is a
// visible scroll node.
void LuaTableView::updateScrollBar()
{
    if (m_pScrollBar == nullptr || !m_pScrollBar->isVisible() || m_pScrollNode == nullptr ||
        !m_pScrollNode->isVisible() || getContainer() == nullptr)
        return;
    const bool vert = vertical();
    const KTSize content = getContentSize();
    const float along = vert ? m_tViewSize.height : m_tViewSize.width;
    const float contentAlong = vert ? content.height : content.width;
    // Content no longer than the view has no travel to show.
    if (contentAlong - along <= 0)
        return;
    const KTPoint offsetPoint = getContentOffset();
    const float offset = vert ? offsetPoint.y : offsetPoint.x;
    const KTSize barSize = m_pScrollBar->getPreferredSize();
    const float barLength = vert ? barSize.height : barSize.width;
    // Share of the travel done. The check above keeps the divisor above zero. A view of 100 on
    // content of 400 at offset -150 gives 150 / 300 = 0.5.
    const float ratio = std::fabs(offset) / (contentAlong - along);

    const auto alongAxis = [vert](KTNode* node, float value) {
        const KTPoint p = node->getPosition();
        node->setPosition(vert ? KTPoint(p.x, value) : KTPoint(value, p.y));
    };
    // With those numbers, a bar 25 long and no inset, the bar goes to 375 * 0.5 = 187.5, the
    // scroll node to -150 + 0.5 * 100 = -100 and the track to 150. The bar then lies 37.5 into the
    // track, the middle of its 75 of play.
    alongAxis(m_pScrollBar, (contentAlong - barLength) * ratio - m_fBarInset);
    alongAxis(m_pScrollNode, offset + (1 - ratio) * along);
    if (m_pScrollTrack != nullptr)
        alongAxis(m_pScrollTrack, std::fabs(offset));
}

} // namespace kite

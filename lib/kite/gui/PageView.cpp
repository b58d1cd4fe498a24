/*
 * Drags, releases and timed turns all work by shifting the pages' x positions. Touches reach the
 * press, move and release logic directly or from a child through checkChildInfo. The move logic
 * notes a direction, which scrollPagesBy uses to stop at an end page, and the release logic picks
 * a page for scrollToPage. That only sets up a turn; update runs it and reports the event. The
 * page array, the child list and the end-page pointers must change together.
 */
#include "kite/gui/PageView.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/gui/ObjectFactory.h"

#include <cmath>

namespace kite::ui {

namespace {

kite::KTObject* createPageView()
{
    return PageView::create();
}

const kite::extension::ObjectFactory::TInfo s_pageViewType("PageView", &createPageView);

/// Seconds a turn takes.
constexpr float kTurnTime = 0.2f;

} // namespace

PageView* PageView::create()
{
    auto* view = new PageView();
    return ktAutoreleasedIf(view, view->init());
}

PageView::~PageView()
{
    m_pageViewEventListener = nullptr;
    m_pageViewEventSelector = nullptr;
    if (m_pages != nullptr)
        m_pages->release();
}

bool PageView::init()
{
    // Made first: the layout's init already reports a size change.
    m_pages = KTArray::create();
    if (m_pages == nullptr)
        return false;
    m_pages->retain();
    if (!Layout::init())
        return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter()
{
    if (!isReadyFor("onEnter"))
        return;
    Layout::onEnter();
    // The turn runs in update; without this schedule, scrollToPage would set up a turn that never
    // moves.
    scheduleUpdate();
}

std::string PageView::getDescription() const
{
    return "PageView";
}

// ---- Pages -------------------------------------------------------------------

Layout* PageView::pageAt(unsigned int index) const
{
    // There is no range check: callers must pass an index below the count. The cast holds because
    // addPage and insertPage put only layouts in the array.
    return static_cast<Layout*>(m_pages->data->arr[index]);
}

Layout* PageView::getPage(int index)
{
    if (index < 0 || static_cast<unsigned int>(index) >= m_pages->count())
        return nullptr;
    return pageAt(static_cast<unsigned int>(index));
}

bool PageView::acceptsPage(Layout* page) const
{
    if (page == nullptr) {
        KTLog("PageView: a null page was refused");
        return false;
    }
    if (page->getWidgetType() != WidgetTypeContainer) {
        KTLog("PageView: a page must be a container; refused");
        return false;
    }
    // Tested before the parent check, since a page of this view has a parent too; adding it again
    // is ignored without a log line.
    if (m_pages->containsObject(page))
        return false;
    if (page->getParent() != nullptr) {
        KTLog("PageView: the page is in a tree already; refused");
        return false;
    }
    return true;
}

void PageView::fitPageSize(Layout* page)
{
    if (!page->getSize().equals(m_size))
        page->setSize(m_size);
}

void PageView::addPage(Layout* page)
{
    if (!acceptsPage(page))
        return;
    fitPageSize(page);
    // Read before the page is added, so it equals the new page's index. With width 320, three
    // pages and current index 1, the page lands at 320 × (3 − 1) = 640.
    const int count = static_cast<int>(m_pages->count());
    page->setPosition(KTPoint(m_size.width * static_cast<float>(count - m_curPageIdx), 0));
    m_pages->addObject(page);
    addChild(page);
    updateBoundaryPages();
}

void PageView::insertPage(Layout* page, int index)
{
    if (index < 0) {
        KTLog("PageView: the page index %d is negative; refused", index);
        return;
    }
    if (!acceptsPage(page))
        return;
    const unsigned int count = m_pages->count();
    if (static_cast<unsigned int>(index) >= count) {
        addPage(page);
        return;
    }
    m_pages->insertObject(page, static_cast<unsigned int>(index));
    page->setPosition(KTPoint(m_size.width * static_cast<float>(index - m_curPageIdx), 0));
    addChild(page);
    fitPageSize(page);
    // The array now holds count + 1 entries, so the last index is count. The current index stays:
    // at width 320 and index 1, an insert at 0 moves the old first page from −320 to 0, into view.
    for (unsigned int i = static_cast<unsigned int>(index) + 1; i <= count; ++i) {
        Layout* later = pageAt(i);
        const KTPoint& p = later->getPosition();
        later->setPosition(KTPoint(p.x + m_size.width, p.y));
    }
    updateBoundaryPages();
}

void PageView::addWidgetToPage(Widget* widget, int pageIndex, bool forceCreate)
{
    if (widget == nullptr || pageIndex < 0) {
        KTLog("PageView: a null widget or a negative page index was refused");
        return;
    }
    if (Layout* page = getPage(pageIndex)) {
        page->addChild(widget);
        return;
    }
    if (!forceCreate)
        return;
    // The new page goes to the end whatever pageIndex says: with two pages, an index of 7 makes
    // page 2.
    Layout* page = Layout::create();
    if (page == nullptr)
        return;
    page->setSize(m_size);
    page->addChild(widget);
    addPage(page);
}

void PageView::removePage(Layout* page)
{
    if (page == nullptr) {
        KTLog("PageView: cannot remove a null page");
        return;
    }
    removeChild(page, true);
}

void PageView::removePageAtIndex(int index)
{
    if (Layout* page = getPage(index))
        removePage(page);
}

void PageView::removeAllPages()
{
    removeAllChildren();
}

void PageView::removeChild(KTNode* child, bool cleanup)
{
    if (!isReadyFor("removeChild"))
        return;
    if (child == nullptr) {
        KTLog("PageView: cannot remove a null child");
        return;
    }
    // The array and the child list both let go of the child below; the hold keeps it alive until
    // the method ends.
    KTObjectHold hold(child);
    const bool page = m_pages->containsObject(child);
    if (page)
        m_pages->removeObject(child);
    Layout::removeChild(child, cleanup);
    if (page) {
        // The end pages are not retained: never keep one that left.
        updateAllPagesPosition();
        updateBoundaryPages();
    }
}

void PageView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void PageView::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!isReadyFor("removeAllChildrenWithCleanup"))
        return;
    // The pages and end pointers are forgotten before the base class drops the children, so none
    // of them refers to a page that is being removed.
    m_pages->removeAllObjects();
    updateBoundaryPages();
    m_curPageIdx = 0;
    Layout::removeAllChildrenWithCleanup(cleanup);
}

void PageView::updateAllPagesPosition()
{
    const int count = static_cast<int>(m_pages->count());
    // Removing pages can leave the index past the end: at index 2 with two pages left it becomes
    // 1, and the pages go to −width and 0.
    if (count == 0)
        m_curPageIdx = 0;
    else if (m_curPageIdx >= count)
        m_curPageIdx = count - 1;
    for (int i = 0; i < count; ++i)
        pageAt(static_cast<unsigned int>(i))->setPosition(KTPoint(m_size.width * static_cast<float>(i - m_curPageIdx), 0));
}

void PageView::updateBoundaryPages()
{
    const unsigned int count = m_pages->count();
    m_leftChild = count > 0 ? pageAt(0) : nullptr;
    m_rightChild = count > 0 ? pageAt(count - 1) : nullptr;
}

void PageView::onSizeChanged()
{
    Layout::onSizeChanged();
    m_rightBoundary = m_size.width;
    for (unsigned int i = 0; i < m_pages->count(); ++i)
        fitPageSize(pageAt(i));
    updateAllPagesPosition();
}

// ---- Moving and turning ------------------------------------------------------

void PageView::movePages(float offset)
{
    for (unsigned int i = 0; i < m_pages->count(); ++i) {
        Layout* page = pageAt(i);
        const KTPoint& p = page->getPosition();
        page->setPosition(KTPoint(p.x + offset, p.y));
    }
}

// The last drag direction picks the end to guard. Dragging right with the first page's left edge
// at −10 and an offset of 30, the pages move only 10 and the result is false. Turns run by update
// pass through here too, under the same stored direction.
bool PageView::scrollPagesBy(float offset)
{
    if (m_pages->count() == 0 || m_leftChild == nullptr || m_rightChild == nullptr)
        return false;
    if (m_touchMoveDir == PAGEVIEW_TOUCHRIGHT) {
        const float left = m_leftChild->getLeftInParent();
        if (left + offset >= m_leftBoundary) {
            movePages(m_leftBoundary - left);
            return false;
        }
    } else if (m_touchMoveDir == PAGEVIEW_TOUCHLEFT) {
        const float right = m_rightChild->getRightInParent();
        if (right + offset <= m_rightBoundary) {
            movePages(m_rightBoundary - right);
            return false;
        }
    }
    movePages(offset);
    return true;
}

void PageView::scrollToPage(int index)
{
    Layout* page = getPage(index);
    if (page == nullptr)
        return;
    // The index changes when the turn starts, not when it ends. A page at x = 320 gives a distance
    // of −320, a speed of 320 / 0.2 = 1600 and direction 0. A page already at 0 gives a turn of no
    // length that still reports its event.
    m_curPageIdx = index;
    const float x = page->getPosition().x;
    m_autoScrollDistance = -x;
    m_autoScrollSpeed = std::fabs(x) / kTurnTime;
    m_autoScrollDir = x < 0 ? 1 : 0;
    m_isAutoScrolling = true;
}

void PageView::update(float dt)
{
    if (!isReadyFor("update"))
        return;
    if (!m_isAutoScrolling)
        return;
    const float step = m_autoScrollSpeed * dt;
    if (m_autoScrollDir == 0) {
        // The remaining distance keeps its sign and shrinks towards zero. With −20 left and a step
        // of 26, the pages move by the remaining −20, so they do not overshoot.
        if (m_autoScrollDistance + step >= 0) {
            scrollPagesBy(m_autoScrollDistance);
            m_autoScrollDistance = 0;
            m_isAutoScrolling = false;
        } else {
            m_autoScrollDistance += step;
            scrollPagesBy(-step);
        }
    } else {
        if (m_autoScrollDistance - step <= 0) {
            scrollPagesBy(m_autoScrollDistance);
            m_autoScrollDistance = 0;
            m_isAutoScrolling = false;
        } else {
            m_autoScrollDistance -= step;
            scrollPagesBy(step);
        }
    }
    // Called last, with the turn already marked as finished, so the listener can start another
    // turn and no member is read after it.
    if (!m_isAutoScrolling && m_pageViewEventListener != nullptr && m_pageViewEventSelector != nullptr)
        (m_pageViewEventListener->*m_pageViewEventSelector)(this, PAGEVIEW_EVENT_TURNING);
}

// ---- Touch -------------------------------------------------------------------

bool PageView::onTouchBegan(KTTouch* touch, KTEvent* event)
{
    KTObjectHold hold(this);
    const bool hit = Layout::onTouchBegan(touch, event);
    if (m_hit)
        handlePressLogic(touch->getLocation());
    return hit;
}

void PageView::onTouchMoved(KTTouch* touch, KTEvent*)
{
    KTObjectHold hold(this);
    m_touchMovePos = touch->getLocation();
    handleMoveLogic(m_touchMovePos);
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(1, this, m_touchMovePos);
    moveEvent();
}

void PageView::onTouchEnded(KTTouch* touch, KTEvent* event)
{
    KTObjectHold hold(this);
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

void PageView::onTouchCancelled(KTTouch* touch, KTEvent* event)
{
    KTObjectHold hold(this);
    Layout::onTouchCancelled(touch, event);
    // Scripts may cancel without a touch: the release is judged where the
    // last touch ended.
    handleReleaseLogic(touch != nullptr ? touch->getLocation() : m_touchEndPos);
}

void PageView::checkChildInfo(int handleState, Widget* sender, const KTPoint& touchPoint)
{
    interceptTouchEvent(handleState, sender, touchPoint);
}

void PageView::interceptTouchEvent(int handleState, Widget* sender, const KTPoint& touchPoint)
{
    switch (handleState) {
    case 0:
        handlePressLogic(touchPoint);
        break;
    case 1:
        // Up to the threshold the move is left to the child and the start location is not updated.
        // The first accepted move therefore carries the whole distance: pressed at 100 and now at
        // 106, the pages shift by 6.
        if (sender != nullptr && std::fabs(sender->getTouchStartPos().x - touchPoint.x) > m_childFocusCancelOffset) {
            sender->setFocused(false);
            handleMoveLogic(touchPoint);
        }
        break;
    case 2:
        handleReleaseLogic(touchPoint);
        break;
    default:
        break;
    }
}

void PageView::handlePressLogic(const KTPoint& touchPoint)
{
    m_touchStartLocation = convertToNodeSpace(touchPoint).x;
}

void PageView::handleMoveLogic(const KTPoint& touchPoint)
{
    const float x = convertToNodeSpace(touchPoint).x;
    const float offset = x - m_touchStartLocation;
    m_touchStartLocation = x;
    if (offset < 0)
        m_touchMoveDir = PAGEVIEW_TOUCHLEFT;
    else if (offset > 0)
        m_touchMoveDir = PAGEVIEW_TOUCHRIGHT;
    scrollPagesBy(offset);
}

// The release point is not used; only the current page's distance from 0 counts. At width 320, x =
// −160 already turns to the next page, while −159 goes back. Where there is no neighbour,
// movePages puts the row back at once without starting a turn.
void PageView::handleReleaseLogic(const KTPoint&)
{
    Layout* page = getPage(m_curPageIdx);
    if (page == nullptr)
        return;
    const float x = page->getPosition().x;
    const float half = m_size.width / 2;
    const int last = static_cast<int>(m_pages->count()) - 1;
    if (x <= -half) {
        if (m_curPageIdx >= last)
            movePages(-x);
        else
            scrollToPage(m_curPageIdx + 1);
    } else if (x >= half) {
        if (m_curPageIdx <= 0)
            movePages(-x);
        else
            scrollToPage(m_curPageIdx - 1);
    } else {
        scrollToPage(m_curPageIdx);
    }
}

// ---- Listener and cloning ----------------------------------------------------

void PageView::addEventListenerPageView(KTObject* target, SEL_PageViewEvent selector)
{
    // The event is sent only when both are set, so a null target or selector turns it off.
    m_pageViewEventListener = target;
    m_pageViewEventSelector = selector;
}

Widget* PageView::createCloneInstance()
{
    return PageView::create();
}

void PageView::copyClonedWidgetChildren(Widget* widget)
{
    auto* model = dynamic_cast<PageView*>(widget);
    if (model == nullptr)
        return;
    KTArray* pages = model->getPages();
    // Going through addPage keeps the order and sets size, position and end pages; a null clone is
    // refused there. Children that are not pages are not cloned here.
    for (unsigned int i = 0; i < pages->count(); ++i)
        addPage(dynamic_cast<Layout*>(static_cast<Layout*>(pages->data->arr[i])->clone()));
}

void PageView::copySpecialProperties(Widget* widget)
{
    if (auto* model = dynamic_cast<PageView*>(widget))
        Layout::copySpecialProperties(model);
}

} // namespace kite::ui

#pragma once
// A row of full-size pages, one shown at a time, turned by a horizontal
// swipe. Pages are containers of the view's own size laid side by side
// (page i at x = width × (i − current index)); a drag moves them all, and a
// release turns to the neighbour when the current page moved more than half
// the width, else back to the same page, animating for 0.2 s and then
// reporting a turn. A drag that starts on a button inside a page turns the
// page once the finger has moved more than 5 points horizontally. A
// clipping layout; main thread only.

#include "kite/gui/Layout.h"
#include "kite/gui/UIScrollInterface.h"

namespace kite::ui {

/// The listener's events (script constants).
enum PageViewEventType {
    PAGEVIEW_EVENT_TURNING = 0,
};

/// Directions of the last drag step (script constants).
enum PVTouchDir {
    PAGEVIEW_TOUCHLEFT = 0,
    PAGEVIEW_TOUCHRIGHT = 1,
};

typedef void (kite::KTObject::*SEL_PageViewEvent)(kite::KTObject*, PageViewEventType);
#define pagevieweventselector(_SELECTOR) static_cast<kite::ui::SEL_PageViewEvent>(&_SELECTOR)

class PageView : public Layout, public UIScrollInterface
{
public:
    /// A new autoreleased page view; null when init fails.
    static PageView* create();

    PageView() = default;
    ~PageView() override;

    /// Runs a turn in progress.
    void update(float dt) override;
    /// The layout's init, the pages, clipping and touch on.
    bool init() override;

    /// Appends a container page (sized to the view); null, leaf widgets and
    /// pages already in the view are refused.
    void addPage(Layout* page);
    /// At index (at or beyond the count: at the end); later pages move right.
    void insertPage(Layout* page, int index);
    /// Into the page at pageIndex; without one, a new page when forceCreate.
    void addWidgetToPage(Widget* widget, int pageIndex, bool forceCreate);
    void removePage(Layout* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    /// Starts a turn to the page; out of range is ignored.
    void scrollToPage(int index);
    int getCurPageIndex() const { return m_curPageIdx; }
    kite::KTArray* getPages() const { return m_pages; }
    /// Null out of range.
    Layout* getPage(int index);

    /// Replaces the listener; the target is not retained.
    void addEventListenerPageView(kite::KTObject* target, SEL_PageViewEvent selector);

    /// Also drops a page from the pages and places the rest.
    using Layout::removeChild;
    void removeChild(kite::KTNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;

    void checkChildInfo(int handleState, Widget* sender, const kite::KTPoint& touchPoint) override;
    bool onTouchBegan(kite::KTTouch* touch, kite::KTEvent* event) override;
    /// Moves the pages; the focus is not re-evaluated during a page drag.
    void onTouchMoved(kite::KTTouch* touch, kite::KTEvent* event) override;
    void onTouchEnded(kite::KTTouch* touch, kite::KTEvent* event) override;
    void onTouchCancelled(kite::KTTouch* touch, kite::KTEvent* event) override;

    /// The pages place themselves: no layout type.
    void setLayoutType(LayoutType) override {}
    LayoutType getLayoutType() const override { return LAYOUT_ABSOLUTE; }
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void handlePressLogic(const kite::KTPoint& touchPoint) override;
    void handleMoveLogic(const kite::KTPoint& touchPoint) override;
    void handleReleaseLogic(const kite::KTPoint& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const kite::KTPoint& touchPoint) override;
    /// Moves every page by offset; false when an end page stopped the move.
    virtual bool scrollPagesBy(float offset);

private:
    /// Whether the view can take the page (logs a refusal).
    bool acceptsPage(Layout* page) const;
    void fitPageSize(Layout* page);
    void movePages(float offset);
    /// Clamps the current index and puts every page in its place.
    void updateAllPagesPosition();
    void updateBoundaryPages();
    Layout* pageAt(unsigned int index) const;

    int m_curPageIdx = 0;
    /// Retained.
    kite::KTArray* m_pages = nullptr;
    int m_touchMoveDir = PAGEVIEW_TOUCHLEFT;
    float m_touchStartLocation = 0;
    /// The first and the last page; not retained (they are in m_pages).
    Layout* m_leftChild = nullptr;
    Layout* m_rightChild = nullptr;
    float m_leftBoundary = 0;
    float m_rightBoundary = 0;
    bool m_isAutoScrolling = false;
    float m_autoScrollDistance = 0;
    /// Points per second.
    float m_autoScrollSpeed = 0;
    /// 0: the pages move left, 1: right.
    int m_autoScrollDir = 0;
    float m_childFocusCancelOffset = 5.0f;
    /// Not retained.
    kite::KTObject* m_pageViewEventListener = nullptr;
    SEL_PageViewEvent m_pageViewEventSelector = nullptr;
};

} // namespace kite::ui

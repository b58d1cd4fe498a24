#pragma once
// A clipping layout that shows a window onto a larger inner container and
// moves that container under the finger: vertically, horizontally or both.
// A release can continue the drag with inertia; with bounce on, the content
// can be dragged up to a third of the view past its ends and springs back in
// 0.2 s. Scripts can scroll (animated) or jump to an edge, a corner or a
// percentage. Children added to the view go into the inner container. A
// touch that begins on a child widget stays the child's until the finger
// has moved more than 5 points; then the view takes it over and the child's
// release becomes a cancel. Points are in the view's node space, times in
// seconds. All motion happens in update and the touch handlers, on the main
// thread.

#include "kite/gui/Layout.h"
#include "kite/gui/UIScrollInterface.h"

namespace kite::ui {

class ScrollInnerContainer;

/// Scroll directions (script constants).
enum SCROLLVIEW_DIR {
    SCROLLVIEW_DIR_NONE = 0,
    SCROLLVIEW_DIR_VERTICAL = 1,
    SCROLLVIEW_DIR_HORIZONTAL = 2,
    SCROLLVIEW_DIR_BOTH = 3,
};

/// The listener's events (script constants).
enum ScrollviewEventType {
    SCROLLVIEW_EVENT_SCROLL_TO_TOP = 0,
    SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM = 1,
    SCROLLVIEW_EVENT_SCROLL_TO_LEFT = 2,
    SCROLLVIEW_EVENT_SCROLL_TO_RIGHT = 3,
    SCROLLVIEW_EVENT_SCROLLING = 4,
    SCROLLVIEW_EVENT_BOUNCE_TOP = 5,
    SCROLLVIEW_EVENT_BOUNCE_BOTTOM = 6,
    SCROLLVIEW_EVENT_BOUNCE_LEFT = 7,
    SCROLLVIEW_EVENT_BOUNCE_RIGHT = 8,
};

typedef void (kite::KTObject::*SEL_ScrollViewEvent)(kite::KTObject*, ScrollviewEventType);
#define scrollvieweventselector(_SELECTOR) static_cast<kite::ui::SEL_ScrollViewEvent>(&_SELECTOR)

class ScrollView : public Layout, public UIScrollInterface
{
public:
    /// A new autoreleased scroll view; null when init fails.
    static ScrollView* create();

    ScrollView() = default;
    ~ScrollView() override;

    /// Runs the auto scroll, the bounce and the press timer.
    void update(float dt) override;
    /// The layout's init, then touch and clipping on.
    bool init() override;

    // ---- Children: all of these act on the inner container ----
    using Layout::addChild;
    void addChild(kite::KTNode* child, int zOrder, int tag) override;
    kite::KTNode* getChildByTag(int tag) override;
    kite::KTArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    using Layout::removeChild;
    void removeChild(kite::KTNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Widget* getChildByName(const char* name) override;
    void addNode(kite::KTNode* node) override;
    void addNode(kite::KTNode* node, int zOrder) override;
    void addNode(kite::KTNode* node, int zOrder, int tag) override;
    kite::KTNode* getNodeByTag(int tag) override;
    kite::KTArray* getNodes() override;
    void removeNode(kite::KTNode* node) override;
    void removeNodeByTag(int tag) override;
    void removeAllNodes() override;
    /// The inner container's layout type.
    void setLayoutType(LayoutType type) override;
    LayoutType getLayoutType() const override;

    /// The layout's enter, then the per-frame update.
    void onEnter() override;

    // ---- Touch ----
    void checkChildInfo(int handleState, Widget* sender, const kite::KTPoint& touchPoint) override;
    bool onTouchBegan(kite::KTTouch* touch, kite::KTEvent* event) override;
    void onTouchMoved(kite::KTTouch* touch, kite::KTEvent* event) override;
    void onTouchEnded(kite::KTTouch* touch, kite::KTEvent* event) override;
    void onTouchCancelled(kite::KTTouch* touch, kite::KTEvent* event) override;

    // ---- Content ----
    Layout* getInnerContainer() const;
    /// Never smaller than the view; the top (or left) edge stays in view.
    void setInnerContainerSize(const kite::KTSize& size);
    const kite::KTSize& getInnerContainerSize() const;
    /// Only stored here (the list view changes its layout with it).
    virtual void setDirection(int direction);
    int getDirection() const { return m_direction; }
    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertiaScrollEnabled; }

    // ---- Animated scrolls: over `time` seconds, decelerating when attenuated ----
    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    // The corners only while the direction is both.
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    /// percent 0 shows the top, 100 the bottom.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    /// percent 0 shows the left edge, 100 the right one.
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    /// Only while the direction is both.
    void scrollToPercentBothDirection(const kite::KTPoint& percent, float time, bool attenuated);

    // ---- Jumps: at once ----
    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const kite::KTPoint& percent);

    /// Replaces the listener; the target is not retained.
    void addEventListenerScrollView(kite::KTObject* target, SEL_ScrollViewEvent selector);

    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    /// One drag step of the content; false when a limit stopped it.
    virtual bool scrollChildren(float touchOffsetX, float touchOffsetY);
    /// Starts a bounce or an inertia scroll as the release asks.
    virtual void endRecordSlidAction();
    void handlePressLogic(const kite::KTPoint& touchPoint) override;
    void handleMoveLogic(const kite::KTPoint& touchPoint) override;
    void handleReleaseLogic(const kite::KTPoint& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const kite::KTPoint& touchPoint) override;

    void sendScrollEvent(ScrollviewEventType event);

    /// Created by initRenderer; a widget child of the view at z-order 1, tag 1.
    ScrollInnerContainer* m_innerContainer = nullptr;
    int m_direction = SCROLLVIEW_DIR_VERTICAL;

private:
    struct Limits {
        float top, bottom, left, right;
    };

    void moveChildren(float offsetX, float offsetY);
    /// Applies one step against the limits; false when one was reached.
    bool scrollVertically(float dy, const Limits& limits, float& ry);
    bool scrollHorizontally(float dx, const Limits& limits, float& rx);
    void startAutoScrollChildrenWithOriginalSpeed(const kite::KTPoint& direction, float speed, bool attenuated,
                                                  float acceleration);
    void startAutoScrollChildrenWithDestination(const kite::KTPoint& destination, float time, bool attenuated);
    void autoScrollChildren(float dt);
    void stopAutoScrollChildren();
    /// The step cut at the destination; `reached` tells whether it got there.
    kite::KTPoint stepToDestination(kite::KTPoint step, bool& reached);
    bool checkNeedBounce();
    void startBounceChildren(const kite::KTPoint& move);
    void bounceChildren(float dt);
    void stopBounceChildren();
    /// Whether the direction is both; logs the refusal otherwise.
    bool allowsCorners(const char* operation) const;
    /// Places the container at once, keeping it from showing past the top or left.
    void jumpToDestination(kite::KTPoint destination);
    kite::KTPoint percentDestination(const kite::KTPoint& percent) const;

    kite::KTPoint m_touchBeganPoint;
    kite::KTPoint m_touchMovedPoint;
    kite::KTPoint m_touchEndedPoint;
    kite::KTPoint m_touchMovingPoint;
    kite::KTPoint m_autoScrollDir;
    Limits m_limits{0, 0, 0, 0};
    Limits m_bounceLimits{0, 0, 0, 0};
    bool m_autoScroll = false;
    float m_autoScrollAddUpTime = 0;
    float m_autoScrollOriginalSpeed = 0;
    float m_autoScrollAcceleration = -1000;
    bool m_isAutoScrollSpeedAttenuated = false;
    bool m_needCheckAutoScrollDestination = false;
    kite::KTPoint m_autoScrollDestination;
    bool m_bePressed = false;
    float m_slidTime = 0;
    float m_childFocusCancelOffset = 5.0f;
    bool m_leftBounceNeeded = false;
    bool m_topBounceNeeded = false;
    bool m_rightBounceNeeded = false;
    bool m_bottomBounceNeeded = false;
    bool m_bounceEnabled = false;
    bool m_bouncing = false;
    kite::KTPoint m_bounceDir;
    float m_bounceOriginalSpeed = 0;
    bool m_inertiaScrollEnabled = true;
    /// Not retained.
    kite::KTObject* m_scrollViewEventListener = nullptr;
    SEL_ScrollViewEvent m_scrollViewEventSelector = nullptr;
};

} // namespace kite::ui

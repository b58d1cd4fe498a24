#pragma once
// A layer that shows a window (the view) onto a larger container node: one
// finger drags the container, a fling glides and slows down, the container
// may be pulled a little past its ends and springs back, two fingers zoom.
// Drawing is clipped to the view with the GL scissor test. Lengths are in
// points, durations in seconds. Main thread only.

#include "kite/core/actions/KTActionTweenDelegate.h"
#include "kite/core/nodes/KTLayer.h"

#include <map>

namespace kite {
class KTArray;
} // namespace kite

namespace kite::extension {

class KTScrollView;

enum
{
    kKTScrollViewDirectionNone = -1,
    kKTScrollViewDirectionHorizontal = 0,
    kKTScrollViewDirectionVertical = 1,
    kKTScrollViewDirectionBoth = 2,
};
using KTScrollViewDirection = int;

/// Told about scrolling, zooming and the end of each tracked touch.
class KTScrollViewDelegate
{
public:
    virtual ~KTScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(KTScrollView* /*view*/) {}
    virtual void scrollViewDidZoom(KTScrollView* /*view*/) {}
    /// A touch the view was tracking ended (with or without a move).
    virtual void scrollViewDidStop(KTScrollView* /*view*/) {}
};

class KTScrollView : public KTLayer, public KTActionTweenDelegate
{
public:
    /// Script handler kinds.
    enum
    {
        kScrollViewScroll = 0,
        kScrollViewZoom = 1,
        kScrollViewStop = 2,
    };

    /// A 200 x 200 view over a container of its own; null when init fails.
    static KTScrollView* create();
    /// A null container gives one of the view's own making.
    static KTScrollView* create(KTSize size, KTNode* container = nullptr);

    /// Not initialised: every operation is safe, but only init shows anything.
    KTScrollView();
    /// Releases the tracked touches and the container and forgets the
    /// handlers of kinds 0-2.
    ~KTScrollView() override;

    bool init() override;
    /// Without a container makes a KTLayer anchored at (0, 0). Touches one by
    /// one, not swallowed; bounceable, clipping, both directions.
    bool initWithViewSize(KTSize size, KTNode* container = nullptr);

    /// The container's position.
    KTPoint getContentOffset();
    /// Animated: over 0.15 s. Otherwise clamped to the offsets unless
    /// bounceable; the delegate hears scrollViewDidScroll.
    void setContentOffset(KTPoint offset, bool animated = false);
    void setContentOffsetInDuration(KTPoint offset, float dt);

    float getZoomScale();
    /// Clamped to [min scale, max scale]; keeps the pinch midpoint (or the
    /// view's centre) in place.
    void setZoomScale(float s);
    void setZoomScale(float s, bool animated);
    void setZoomScaleInDuration(float s, float dt);

    /// (view - container x scale), per axis: the most the offset can go down.
    KTPoint minContainerOffset();
    KTPoint maxContainerOffset();
    /// The node's bounding box meets the visible part of the container.
    bool isNodeVisible(KTNode* node);
    /// Pauses the container, then each of its children.
    void pause(KTObject* sender);
    /// Resumes each child of the container, then the container.
    void resume(KTObject* sender);

    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    bool isBounceable() const { return m_bBounceable; }
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }

    KTSize getViewSize() const { return m_tViewSize; }
    /// Also the node's own content size.
    void setViewSize(KTSize size);

    /// Null before init.
    KTNode* getContainer() { return m_pContainer; }
    /// Null is ignored; the other children are removed with cleanup.
    void setContainer(KTNode* pContainer);

    KTScrollViewDirection getDirection() const { return m_eDirection; }
    virtual void setDirection(KTScrollViewDirection direction) { m_eDirection = direction; }

    KTScrollViewDelegate* getDelegate() { return m_pDelegate; }
    /// Not retained.
    void setDelegate(KTScrollViewDelegate* pDelegate) { m_pDelegate = pDelegate; }

    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchCancelled(KTTouch* pTouch, KTEvent* pEvent) override;

    /// The container's size (the view keeps its own); recomputes the insets.
    void setContentSize(const KTSize& size) override;
    const KTSize& getContentSize() const override;

    /// How far a fling may carry the container past its ends: 0.2 x view.
    void updateInset();

    bool isClippingToBounds() const { return m_bClippingToBounds; }
    void setClippingToBounds(bool bClippingToBounds) { m_bClippingToBounds = bClippingToBounds; }

    void visit() override;
    /// Every child but the container goes into the container, anchored at (0, 0).
    void addChild(KTNode* child, int zOrder, int tag) override;
    void addChild(KTNode* child, int zOrder) override;
    void addChild(KTNode* child) override;
    /// Turning touches off also forgets the tracked touches.
    void setTouchEnabled(bool e) override;

    /// A delegate (or table data source) that the old user object holds,
    /// itself or as a dictionary value, is forgotten with it: the view never
    /// calls an adapter that its holder released.
    void setUserObject(KTObject* pUserObject) override;

    /// The "zoomScale" tween.
    void updateTweenAction(float value, const char* key) override;

    /// Stores the handler id under the kind, replacing an earlier entry (the
    /// replaced id is not released: the script host owns the ids).
    void registerScriptHandler(int nFunID, int nScriptEventType);
    void unregisterScriptHandler(int nScriptEventType);
    /// The id stored under the kind, 0 for none.
    int getScriptHandler(int nScriptEventType);

protected:
    /// Clears the delegate pointers whose object is the holder or one of its
    /// dictionary values.
    virtual void forgetDelegatesHeldBy(KTObject* holder);
    /// True when object is the holder or a value of the holder (a dictionary).
    static bool heldBy(KTObject* holder, KTObject* object);

    /// The view rectangle in world space (scales of every ancestor applied).
    KTRect getViewRect();
    /// The touch through the container's space and back to world space.
    KTPoint touchInWorldThroughContainer(KTTouch* touch);

    KTScrollViewDelegate* m_pDelegate = nullptr;
    KTScrollViewDirection m_eDirection = kKTScrollViewDirectionBoth;
    bool m_bDragging = false;
    /// Retained (as well as being this node's child), so a script that
    /// removes it from the view cannot leave the view pointing at nothing.
    KTNode* m_pContainer = nullptr;
    bool m_bTouchMoved = false;
    KTPoint m_fMaxInset;
    KTPoint m_fMinInset;
    bool m_bBounceable = false;
    bool m_bClippingToBounds = false;
    /// The last drag step, later the fling speed (points per frame).
    KTPoint m_tScrollDistance;
    KTPoint m_tPreviousScrollDistance;
    /// The last touch in this node's space (two fingers: their midpoint).
    KTPoint m_tTouchPoint;
    /// The distance between two fingers at the start of a pinch; 0 otherwise.
    float m_fTouchLength = 0.0f;
    /// The tracked touches; owned, made by the constructor.
    KTArray* m_pTouches;
    KTSize m_tViewSize;
    float m_fMinScale = 1.0f;
    float m_fMaxScale = 1.0f;
    KTRect m_tParentScissorRect;
    bool m_bScissorRestored = false;
    std::map<int, int> m_mapScriptHandler;

private:
    /// Whether the node is this view, one of its ancestors, or a scroll view
    /// whose containers reach this one.
    bool leadsBackHere(KTNode* container);
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll();
    void beforeDraw();
    void afterDraw();
    void forgetTouches();
};

} // namespace kite::extension

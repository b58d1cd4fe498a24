/*
 * Moves a container node inside a fixed window in answer to touches and clips what is drawn to
 * that window. Touch handlers record up to the last drag step and write container positions
 * through setContentOffset, which also tells the delegate. When a dragging finger lifts, a
 * scheduled tick takes over, slows the motion and finally calls relocateContainer to bring the
 * content back within its ends. The container's position and scale are themselves the scroll
 * offset and zoom, so no second copy exists to keep in step. Initialisation must supply the
 * container before scrolling has an effect.
 */
#include "kite/gui/KTScrollView.h"

#include "kite/core/actions/KTActionTween.h"
#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTMoveTo.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/objects/KTPointExtension.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kite::extension {

namespace {

/// Shortest drag (inch) that starts scrolling.
constexpr float kMoveInch = 7.0f / 160.0f;
/// Duration of bounces and animated offsets and zooms (s).
constexpr float kBounceDuration = 0.15f;
/// Fling speed kept per frame.
constexpr float kDeaccelerateRate = 0.97f;
/// A fling slower than this (points per frame) stops.
constexpr float kDeaccelerateDist = 1.0f;
/// Share of the view a fling may pass the content's ends by.
constexpr float kInsetRatio = 0.2f;
/// How far (points) a drag may pull the content past its ends.
constexpr float kOverscrollLimit = 100.0f;

// Points times the average view scale give pixels, and pixels divided by the DPI give inches. With
// a scale of 2 at 320 DPI, 7 points are 14 pixels or 0.04375 inch, exactly kMoveInch. Without a GL
// view the scale counts as 1.
float convertDistanceFromPointToInch(float pointDis)
{
    KTEGLViewProtocol* view = KTDirector::sharedDirector()->getOpenGLView();
    const float factor = view != nullptr ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    return pointDis * factor / static_cast<float>(KTDevice::getDPI());
}

// The cast is unchecked: it relies on ktTouchBegan adding nothing but touches, and on the caller
// having tested the count first.
KTTouch* trackedTouch(KTArray* touches, unsigned int i)
{
    return static_cast<KTTouch*>(touches->objectAtIndex(i));
}

} // namespace

KTScrollView* KTScrollView::create()
{
    auto* view = new KTScrollView();
    return ktAutoreleasedIf(view, view->init());
}

KTScrollView* KTScrollView::create(KTSize size, KTNode* container)
{
    auto* view = new KTScrollView();
    return ktAutoreleasedIf(view, view->initWithViewSize(size, container));
}

// The touch array exists from construction, not from init, because forgetTouches, the touch
// handlers and the destructor use it without a null check.
KTScrollView::KTScrollView() : m_pTouches(new KTArray())
{
}

KTScrollView::~KTScrollView()
{
    m_pTouches->release();
    if (m_pContainer != nullptr)
        m_pContainer->release();
    for (int kind : {kScrollViewScroll, kScrollViewZoom, kScrollViewStop})
        unregisterScriptHandler(kind);
}

bool KTScrollView::init()
{
    return initWithViewSize(KTSize(200, 200), nullptr);
}

bool KTScrollView::initWithViewSize(KTSize size, KTNode* container)
{
    if (!KTLayer::init())
        return false;
    // Tested before the container is assigned, so a refused container leaves the view's existing
    // one untouched.
    if (container != nullptr && leadsBackHere(container)) {
        KTLog("KTScrollView: a view cannot contain itself, its ancestors or views that contain it");
        return false;
    }
    if (container == nullptr) {
        container = KTLayer::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(KTPoint(0, 0));
    }
    ktAssignRetained(m_pContainer, container);
    setViewSize(size);
    setTouchEnabled(true);
    setTouchSwallowEnabled(false);
    m_pTouches->removeAllObjects();
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kKTScrollViewDirectionBoth;
    m_pContainer->setPosition(KTPoint(0, 0));
    m_fTouchLength = 0.0f;
    addChild(m_pContainer);
    // With both limits at 1, setZoomScale clamps every request back to 1. Pinching changes the
    // size only once a subclass has widened these limits.
    m_fMinScale = m_fMaxScale = 1.0f;
    m_mapScriptHandler.clear();
    return true;
}

// Converts the window into the container's own space, where its children's bounding boxes are
// expressed, so the node should be a direct child of the container. With offset -100, scale 2 and
// a view 200 wide, the visible range starts at 100 / 2 = 50 and is 200 / 2 = 100 wide.
bool KTScrollView::isNodeVisible(KTNode* node)
{
    if (node == nullptr)
        return false;
    const KTPoint offset = getContentOffset();
    const float scale = getZoomScale();
    const KTRect viewRect(-offset.x / scale, -offset.y / scale, m_tViewSize.width / scale,
                          m_tViewSize.height / scale);
    return viewRect.intersectsRect(node->boundingBox());
}

void KTScrollView::pause(KTObject* /*sender*/)
{
    if (m_pContainer == nullptr)
        return;
    m_pContainer->pauseSchedulerAndActions();
    if (KTArray* children = m_pContainer->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i)
            static_cast<KTNode*>(children->objectAtIndex(i))->pauseSchedulerAndActions();
    }
}

void KTScrollView::resume(KTObject* /*sender*/)
{
    if (m_pContainer == nullptr)
        return;
    if (KTArray* children = m_pContainer->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i)
            static_cast<KTNode*>(children->objectAtIndex(i))->resumeSchedulerAndActions();
    }
    m_pContainer->resumeSchedulerAndActions();
}

// A touch that was being tracked when input is turned off may bring no end event, so its entry and
// the drag flags are dropped here. Otherwise a stale entry would count as a finger in the next
// gesture.
void KTScrollView::setTouchEnabled(bool e)
{
    KTLayer::setTouchEnabled(e);
    if (!e)
        forgetTouches();
}

void KTScrollView::forgetTouches()
{
    m_bDragging = false;
    m_bTouchMoved = false;
    m_pTouches->removeAllObjects();
}

KTPoint KTScrollView::getContentOffset()
{
    return m_pContainer != nullptr ? m_pContainer->getPosition() : KTPoint(0, 0);
}

void KTScrollView::setContentOffset(KTPoint offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (m_pContainer == nullptr)
        return;
    // A bounceable view skips this clamp, which is what lets drags and flings carry the content
    // past its ends for a while.
    if (!m_bBounceable) {
        const KTPoint minOffset = minContainerOffset();
        const KTPoint maxOffset = maxContainerOffset();
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    m_pContainer->setPosition(offset);
    if (m_pDelegate != nullptr)
        m_pDelegate->scrollViewDidScroll(this);
}

// Two things run side by side: the action on the container does the moving, while a scheduled tick
// on this view reports each step to the delegate. The offset goes straight to the action, so the
// clamp in setContentOffset does not apply to it.
void KTScrollView::setContentOffsetInDuration(KTPoint offset, float dt)
{
    if (m_pContainer == nullptr)
        return;
    KTFiniteTimeAction* scroll = KTMoveTo::create(dt, offset);
    KTFiniteTimeAction* expire =
        KTCallFunc::create(this, static_cast<SEL_CallFunc>(&KTScrollView::stoppedAnimatedScroll));
    // The callback comes second in the sequence so that it runs once the move is complete and can
    // end the reporting tick.
    m_pContainer->runAction(KTSequence::createWithTwoActions(scroll, expire));
    schedule(static_cast<SEL_SCHEDULE>(&KTScrollView::performedAnimatedScroll));
}

void KTScrollView::stoppedAnimatedScroll()
{
    // The tick is removed first, then one last notification reports the final position.
    unschedule(static_cast<SEL_SCHEDULE>(&KTScrollView::performedAnimatedScroll));
    if (m_pDelegate != nullptr)
        m_pDelegate->scrollViewDidScroll(this);
}

void KTScrollView::performedAnimatedScroll(float /*dt*/)
{
    if (m_bDragging) {
        unschedule(static_cast<SEL_SCHEDULE>(&KTScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate != nullptr)
        m_pDelegate->scrollViewDidScroll(this);
}

float KTScrollView::getZoomScale()
{
    return m_pContainer != nullptr ? m_pContainer->getScale() : 1.0f;
}

void KTScrollView::setZoomScale(float s)
{
    // The test uses the requested scale, before clamping. With a maximum of 1, a request for 2 at
    // scale 1 still goes through and notifies the delegate, though the scale stays 1.
    if (m_pContainer == nullptr || m_pContainer->getScale() == s)
        return;
    KTPoint center;
    if (m_fTouchLength == 0.0f) {
        center = KTPoint(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f);
        center = convertToWorldSpace(center);
    } else {
        center = m_tTouchPoint;
    }
    // The content point under the centre is noted before scaling, then located again afterwards,
    // and the container is shifted by the difference. For an unscaled view at the world origin
    // with its centre at 100 and the container at 0, going from scale 1 to 2 sends content point
    // 100 to 200. The shift is 100 - 200 = -100, which puts that point back at 100.
    const KTPoint oldCenter = m_pContainer->convertToNodeSpace(center);
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, s)));
    const KTPoint newCenter = m_pContainer->convertToWorldSpace(oldCenter);
    const KTPoint offset = center - newCenter;
    // The delegate hears of the zoom before the position is corrected, so an offset read in that
    // callback is still the old one. The setContentOffset call below then sends a scroll
    // notification as well.
    if (m_pDelegate != nullptr)
        m_pDelegate->scrollViewDidZoom(this);
    setContentOffset(m_pContainer->getPosition() + offset);
}

void KTScrollView::setZoomScale(float s, bool animated)
{
    if (animated)
        setZoomScaleInDuration(s, kBounceDuration);
    else
        setZoomScale(s);
}

void KTScrollView::setZoomScaleInDuration(float s, float dt)
{
    if (dt > 0) {
        // Without a container (made without init) there is nothing to zoom.
        if (m_pContainer != nullptr && getZoomScale() != s)
            runAction(KTActionTween::create(dt, "zoomScale", m_pContainer->getScale(), s));
    } else {
        setZoomScale(s);
    }
}

void KTScrollView::updateTweenAction(float value, const char* key)
{
    if (key != nullptr && std::strcmp(key, "zoomScale") == 0)
        setZoomScale(value);
}

KTPoint KTScrollView::minContainerOffset()
{
    if (m_pContainer == nullptr)
        return KTPoint(m_tViewSize.width, m_tViewSize.height);
    return KTPoint(m_tViewSize.width - m_pContainer->getContentSize().width * m_pContainer->getScaleX(),
                   m_tViewSize.height - m_pContainer->getContentSize().height * m_pContainer->getScaleY());
}

KTPoint KTScrollView::maxContainerOffset()
{
    return KTPoint(0, 0);
}

void KTScrollView::setViewSize(KTSize size)
{
    m_tViewSize = size;
    // The base class is named explicitly because this class's own setContentSize would resize the
    // container instead of the view.
    KTLayer::setContentSize(size);
}

// Makes two walks: up the parents of this view, then down the chain of scroll views used as each
// other's container. The casts end the second walk at the first container that is not a scroll
// view, or at null.
bool KTScrollView::leadsBackHere(KTNode* container)
{
    // An ancestor would make the tree hold itself; a scroll view whose
    // containers reach this one would make the content size recurse.
    for (KTNode* node = this; node != nullptr; node = node->getParent())
        if (node == container)
            return true;
    // The parent walk alone is not enough, because a view keeps its retained container even after
    // that container has been taken out of the tree. Such a link would still send getContentSize
    // round in a circle.
    for (auto* view = dynamic_cast<KTScrollView*>(container); view != nullptr;
         view = dynamic_cast<KTScrollView*>(view->m_pContainer))
        if (view == this || view->m_pContainer == this)
            return true;
    return false;
}

void KTScrollView::setContainer(KTNode* pContainer)
{
    if (pContainer == nullptr)
        return;
    if (leadsBackHere(pContainer)) {
        KTLog("KTScrollView: a view cannot contain itself, its ancestors or views that contain it");
        return;
    }
    // The new container may be a child of this view already.
    KTObjectHold hold(pContainer);
    // Removal and the reassignment below may each drop a reference to the new container when it is
    // already in use here. The hold above keeps it alive until addChild has attached it again.
    removeAllChildrenWithCleanup(true);
    // Must come before addChild, which attaches a node to this view itself only when it is
    // m_pContainer. In the other order the new container would be put inside the old one.
    ktAssignRetained(m_pContainer, pContainer);
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(KTPoint(0, 0));
    addChild(m_pContainer);
    setViewSize(m_tViewSize);
}

void KTScrollView::setContentSize(const KTSize& size)
{
    if (m_pContainer == nullptr)
        return;
    m_pContainer->setContentSize(size);
    updateInset();
}

const KTSize& KTScrollView::getContentSize() const
{
    // Before init there is no container: the node's own size stands in.
    return m_pContainer != nullptr ? m_pContainer->getContentSize() : KTLayer::getContentSize();
}

// The results are cached and depend on the view size, the container size and the scale, so they
// describe the moment of this call. For a view of 200 and a container of 500, the fling range is
// -300 - 40 = -340 to 0 + 40 = 40.
void KTScrollView::updateInset()
{
    if (m_pContainer == nullptr)
        return;
    const KTPoint maxOffset = maxContainerOffset();
    const KTPoint minOffset = minContainerOffset();
    m_fMaxInset = KTPoint(maxOffset.x + m_tViewSize.width * kInsetRatio,
                          maxOffset.y + m_tViewSize.height * kInsetRatio);
    m_fMinInset = KTPoint(minOffset.x - m_tViewSize.width * kInsetRatio,
                          minOffset.y - m_tViewSize.height * kInsetRatio);
}

// Brings content left past its ends back into range, and does nothing when it is already there.
// For a view of 200 and a container of 100 the minimum is 100 and the maximum 0: x becomes
// min(max(x, 100), 0) = 0, while y becomes max(min(y, 0), 100) = 100. An axis outside the scroll
// direction keeps its position.
void KTScrollView::relocateContainer(bool animated)
{
    if (m_pContainer == nullptr)
        return;
    const KTPoint minOffset = minContainerOffset();
    const KTPoint maxOffset = maxContainerOffset();
    const KTPoint oldPoint = m_pContainer->getPosition();
    float newX = oldPoint.x;
    float newY = oldPoint.y;
    // The axes clamp in opposite orders: a container smaller than the view
    // rests at the left edge and at the top.
    if (m_eDirection == kKTScrollViewDirectionBoth || m_eDirection == kKTScrollViewDirectionHorizontal)
        newX = std::min(std::max(newX, minOffset.x), maxOffset.x);
    if (m_eDirection == kKTScrollViewDirectionBoth || m_eDirection == kKTScrollViewDirectionVertical)
        newY = std::max(std::min(newY, maxOffset.y), minOffset.y);
    if (newY != oldPoint.y || newX != oldPoint.x)
        setContentOffset(KTPoint(newX, newY), animated);
}

// One frame of a fling. The container moves by the current speed before the speed is reduced, so
// the first frame repeats the last drag step in full. A speed of 10 falls to 1 or less after 76
// frames, having covered about 300 points if no end is met first.
void KTScrollView::deaccelerateScrolling(float /*dt*/)
{
    // A new finger sets m_bDragging, so touching the view during a fling stops it at the next tick
    // and leaves the position to the drag.
    if (m_bDragging || m_pContainer == nullptr) {
        unschedule(static_cast<SEL_SCHEDULE>(&KTScrollView::deaccelerateScrolling));
        return;
    }
    m_pContainer->setPosition(m_pContainer->getPosition() + m_tScrollDistance);
    const KTPoint maxInset = m_bBounceable ? m_fMaxInset : maxContainerOffset();
    const KTPoint minInset = m_bBounceable ? m_fMinInset : minContainerOffset();

    const KTPoint newPos = m_pContainer->getPosition();
    m_tScrollDistance = m_tScrollDistance * kDeaccelerateRate;
    // Writes the same position again through the common path, which clamps it when the view is not
    // bounceable and notifies the delegate.
    setContentOffset(newPos);

    const bool slow = std::fabs(m_tScrollDistance.x) <= kDeaccelerateDist &&
                      std::fabs(m_tScrollDistance.y) <= kDeaccelerateDist;
    const bool outside = newPos.y >= maxInset.y || newPos.y <= minInset.y || newPos.x >= maxInset.x ||
                         newPos.x <= minInset.x;
    if (slow || outside) {
        unschedule(static_cast<SEL_SCHEDULE>(&KTScrollView::deaccelerateScrolling));
        // This is the only place that starts the spring back, which is why a drag that ends
        // without speed still needs one tick.
        relocateContainer(true);
    }
}

KTRect KTScrollView::getViewRect()
{
    KTPoint screenPos = convertToWorldSpace(KTPointZero);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (KTNode* p = m_pParent; p != nullptr; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A mirrored view starts at its other edge.
    if (scaleX < 0) {
        screenPos.x += m_tViewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0) {
        screenPos.y += m_tViewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return KTRect(screenPos.x, screenPos.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
}

// Uses the container unchecked; ktTouchBegan tests it for null before calling.
KTPoint KTScrollView::touchInWorldThroughContainer(KTTouch* touch)
{
    return m_pContainer->convertToWorldSpace(m_pContainer->convertTouchToNodeSpace(touch));
}

bool KTScrollView::ktTouchBegan(KTTouch* touch, KTEvent* /*event*/)
{
    if (!isVisible() || m_pContainer == nullptr || touch == nullptr)
        return false;
    const KTRect frame = getViewRect();
    // Once a drag has passed its threshold, further fingers are refused, so a scroll cannot turn
    // into a pinch halfway.
    if (m_pTouches->count() > 2 || m_bTouchMoved || !frame.containsPoint(touchInWorldThroughContainer(touch)))
        return false;
    if (!m_pTouches->containsObject(touch))
        m_pTouches->addObject(touch);

    if (m_pTouches->count() == 1) {
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        m_bDragging = true;
        m_tScrollDistance = KTPoint(0, 0);
        m_tPreviousScrollDistance = KTPoint(0, 0);
        m_fTouchLength = 0.0f;
    } else if (m_pTouches->count() == 2) {
        KTTouch* first = trackedTouch(m_pTouches, 0);
        KTTouch* second = trackedTouch(m_pTouches, 1);
        m_tTouchPoint = ktpMidpoint(convertTouchToNodeSpace(first), convertTouchToNodeSpace(second));
        // Measured in the container's space, as ktTouchMoved does, so that the two lengths can be
        // compared.
        m_fTouchLength = ktpDistance(m_pContainer->convertTouchToNodeSpace(first),
                                     m_pContainer->convertTouchToNodeSpace(second));
        // Ends the one-finger drag. Only a first touch sets this flag again, so the finger left
        // over after a pinch does not scroll.
        m_bDragging = false;
    }
    return true;
}

void KTScrollView::ktTouchMoved(KTTouch* touch, KTEvent* /*event*/)
{
    if (!isVisible() || m_pContainer == nullptr || !m_pTouches->containsObject(touch))
        return;
    if (m_pTouches->count() == 1 && m_bDragging) {
        const KTRect frame = getViewRect();
        const KTPoint newPoint = convertTouchToNodeSpace(trackedTouch(m_pTouches, 0));
        KTPoint moveDistance = newPoint - m_tTouchPoint;

        float dis = 0.0f;
        if (m_eDirection == kKTScrollViewDirectionVertical)
            dis = moveDistance.y;
        else if (m_eDirection == kKTScrollViewDirectionHorizontal)
            dis = moveDistance.x;
        else
            dis = ktpLength(moveDistance);

        if (!m_bTouchMoved) {
            // While the drag is below the threshold, m_tTouchPoint stays at the start, so small
            // moves add up. At 160 DPI and scale 1 the limit is 7 points: moves of 3, 3 and 2
            // points reach 8, and the third one arms the drag.
            if (std::fabs(convertDistanceFromPointToInch(dis)) < kMoveInch)
                return;
            // The move that passes the threshold only arms the drag.
            moveDistance = KTPoint(0, 0);
        }
        // Updated even when the finger is outside the view, where the content does not follow.
        // When the finger returns, the step is measured from its latest position and the content
        // does not jump.
        m_tTouchPoint = newPoint;
        m_bTouchMoved = true;

        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            if (m_eDirection == kKTScrollViewDirectionVertical)
                moveDistance = KTPoint(0.0f, moveDistance.y);
            else if (m_eDirection == kKTScrollViewDirectionHorizontal)
                moveDistance = KTPoint(moveDistance.x, 0.0f);

            const KTPoint position = m_pContainer->getPosition();
            float newX = position.x + moveDistance.x;
            float newY = position.y + moveDistance.y;
            const KTPoint maxOffset = maxContainerOffset();
            const KTPoint minOffset = minContainerOffset();
            bool stopped = true;
            // For a view of 200 and content of 500 the vertical limits are 100 and -300 - 100 =
            // -400. They matter for a bounceable view, since otherwise setContentOffset clamps
            // more tightly.
            if (newY > maxOffset.y + kOverscrollLimit)
                newY = maxOffset.y + kOverscrollLimit;
            else if (newY < minOffset.y - kOverscrollLimit)
                newY = minOffset.y - kOverscrollLimit;
            else if (newX > maxOffset.x + kOverscrollLimit)
                newX = maxOffset.x + kOverscrollLimit;
            else if (newX < minOffset.x - kOverscrollLimit)
                newX = minOffset.x - kOverscrollLimit;
            else
                stopped = false;
            if (stopped) {
                m_tScrollDistance = KTPoint(0, 0);
            } else {
                m_tPreviousScrollDistance = m_tScrollDistance;
                m_tScrollDistance = moveDistance;
            }
            setContentOffset(KTPoint(newX, newY));
        }
    } else if (m_pTouches->count() == 2 && !m_bDragging) {
        const float len = ktpDistance(m_pContainer->convertTouchToNodeSpace(trackedTouch(m_pTouches, 0)),
                                      m_pContainer->convertTouchToNodeSpace(trackedTouch(m_pTouches, 1)));
        // A length in container space is the on-screen distance divided by the current scale, so
        // the scale cancels out and steps do not compound. Starting 100 apart at scale 1, fingers
        // 150 apart ask for 1 x 150 / 100 = 1.5. If they then hold still, the length reads 100 and
        // the result stays 1.5 x 100 / 100 = 1.5, provided the limits allow it.
        setZoomScale(getZoomScale() * len / m_fTouchLength);
    }
}

void KTScrollView::ktTouchEnded(KTTouch* touch, KTEvent* /*event*/)
{
    if (!isVisible())
        return;
    if (m_pTouches->containsObject(touch)) {
        if (m_pTouches->count() == 1 && m_bTouchMoved) {
            // A finger that stopped or jerked as it lifted does not decide the fling.
            const float d = std::fabs(m_tPreviousScrollDistance.y - m_tScrollDistance.y);
            // The test looks at the vertical steps but replaces both axes. A previous step of 25
            // and a last one of 2 differ by 23, so the fling uses 25; with 12 and 2 the difference
            // is only 10 and the last step stands.
            if (d > 50 || (d > 20 && std::fabs(m_tScrollDistance.y) < 10))
                m_tScrollDistance = m_tPreviousScrollDistance;
            // Scheduled whatever the speed, because the tick also returns content that was dragged
            // past its ends. The count was 1, so m_bDragging is cleared below before the first
            // tick can see it.
            schedule(static_cast<SEL_SCHEDULE>(&KTScrollView::deaccelerateScrolling));
        }
        m_pTouches->removeObject(touch);
        // The flags are cleared after this call, so for a single finger isDragging() still returns
        // true inside the callback.
        if (m_pDelegate != nullptr)
            m_pDelegate->scrollViewDidStop(this);
    }
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// Unlike an ended touch, a cancelled one starts no fling and sends the delegate no stop
// notification.
void KTScrollView::ktTouchCancelled(KTTouch* touch, KTEvent* /*event*/)
{
    if (!isVisible())
        return;
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

void KTScrollView::addChild(KTNode* child, int zOrder, int tag)
{
    if (child == nullptr)
        return;
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(KTPoint(0.0f, 0.0f));
    // The container itself becomes a child of this view, and other nodes go into the container so
    // that they scroll with it. Before a container is set, nodes are attached to the view
    // directly.
    if (m_pContainer != nullptr && m_pContainer != child)
        m_pContainer->addChild(child, zOrder, tag);
    else
        KTLayer::addChild(child, zOrder, tag);
}

void KTScrollView::addChild(KTNode* child, int zOrder)
{
    if (child != nullptr)
        addChild(child, zOrder, child->getTag());
}

void KTScrollView::addChild(KTNode* child)
{
    if (child != nullptr)
        addChild(child, child->getZOrder(), child->getTag());
}

void KTScrollView::beforeDraw()
{
    if (!m_bClippingToBounds)
        return;
    KTEGLViewProtocol* glView = KTDirector::sharedDirector()->getOpenGLView();
    if (glView == nullptr)
        return;
    // Quads already batched belong to earlier nodes and must be drawn before the scissor changes,
    // or they would be clipped to this view.
    ktFlushQuadBatch();
    m_bScissorRestored = false;
    const KTRect frame = getViewRect();
    // An active scissor belongs to an enclosing clip, so it is saved and narrowed rather than
    // replaced. A parent range of 0 to 100 and a view range of 50 to 200 give x = 50 and width 100
    // - 50 = 50.
    if (glView->isScissorEnabled()) {
        m_bScissorRestored = true;
        m_tParentScissorRect = glView->getScissorRect();
        if (frame.intersectsRect(m_tParentScissorRect)) {
            const float x = std::max(frame.getMinX(), m_tParentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), m_tParentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), m_tParentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), m_tParentScissorRect.getMaxY());
            glView->setScissorInPoints(x, y, xx - x, yy - y);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        glView->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

// Repeats the early exits of beforeDraw, so the clipping flag must keep its value while the
// children are visited; otherwise the scissor state would not be paired.
void KTScrollView::afterDraw()
{
    if (!m_bClippingToBounds)
        return;
    KTEGLViewProtocol* glView = KTDirector::sharedDirector()->getOpenGLView();
    if (glView == nullptr)
        return;
    // Draws this view's batched quads while its own scissor still applies.
    ktFlushQuadBatch();
    if (m_bScissorRestored) {
        const KTRect& r = m_tParentScissorRect;
        glView->setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void KTScrollView::visit()
{
    m_nDrawOrder = ++s_globalDrawOrder;
    if (!isVisible())
        return;
    kmGLPushMatrix();
    KTGridBase* grid = beginGridDraw(true);
    transform();
    beforeDraw();
    // Children are drawn in their array order (not re-sorted here).
    KTArray* children = m_pChildren;
    unsigned int i = 0;
    if (children != nullptr) {
        // Children before the first one with a z order of 0 or more are drawn beneath this view's
        // own drawing. The index carries over to the second loop, so no child is visited twice.
        for (; i < children->count(); ++i) {
            auto* child = static_cast<KTNode*>(children->objectAtIndex(i));
            if (child->getZOrder() >= 0)
                break;
            child->visit();
        }
    }
    draw();
    if (children != nullptr) {
        for (; i < children->count(); ++i)
            static_cast<KTNode*>(children->objectAtIndex(i))->visit();
    }
    m_uOrderOfArrival = 0;
    afterDraw();
    endGridDraw(grid);
    kmGLPopMatrix();
}

void KTScrollView::setUserObject(KTObject* pUserObject)
{
    KTObject* old = getUserObject();
    if (old == pUserObject) {
        KTLayer::setUserObject(pUserObject);
        return;
    }
    // The extra reference keeps the old object, and through it a dictionary's values, alive after
    // the base class lets go. The delegate can then still be cast and compared before it is
    // forgotten.
    if (old != nullptr)
        old->retain();
    KTLayer::setUserObject(pUserObject);
    if (old != nullptr) {
        forgetDelegatesHeldBy(old);
        old->release();
    }
}

bool KTScrollView::heldBy(KTObject* holder, KTObject* object)
{
    if (holder == nullptr || object == nullptr)
        return false;
    if (holder == object)
        return true;
    auto* dictionary = dynamic_cast<KTDictionary*>(holder);
    KTArray* keys = dictionary != nullptr ? dictionary->allKeysForObject(object) : nullptr;
    return keys != nullptr && keys->count() > 0;
}

void KTScrollView::forgetDelegatesHeldBy(KTObject* holder)
{
    // A table is its own delegate, whatever its user object.
    auto* delegate = dynamic_cast<KTObject*>(m_pDelegate);
    if (delegate != this && heldBy(holder, delegate))
        m_pDelegate = nullptr;
}

void KTScrollView::registerScriptHandler(int nFunID, int nScriptEventType)
{
    unregisterScriptHandler(nScriptEventType);
    m_mapScriptHandler[nScriptEventType] = nFunID;
}

void KTScrollView::unregisterScriptHandler(int nScriptEventType)
{
    m_mapScriptHandler.erase(nScriptEventType);
}

// Because 0 stands for no handler, an id of 0 cannot be told apart from a missing entry.
int KTScrollView::getScriptHandler(int nScriptEventType)
{
    const auto it = m_mapScriptHandler.find(nScriptEventType);
    return it != m_mapScriptHandler.end() ? it->second : 0;
}

} // namespace kite::extension

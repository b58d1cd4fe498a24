/*
 * Scrolls an inner container behind a clipped window by changing the container's position, which
 * is the whole scroll state: y is 0 at the bottom end and the view height minus the content height
 * at the top end. Child calls are passed on to that container. Touches, its own or those reported
 * for child widgets, become press, move and release steps, and drags and auto scrolls go through
 * scrollChildren, which stops them at the limits. A release starts either a spring-back or an
 * inertia scroll. Both advance in update, which runs because onEnter schedules it.
 */
#include "kite/gui/ScrollView.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/ScrollInnerContainer.h"

#include <algorithm>
#include <cmath>

namespace kite::ui {

namespace {

kite::KTObject* createScrollView()
{
    return ScrollView::create();
}

// Built during static initialisation, this object ties the type name to the function that makes a
// view.
const kite::extension::ObjectFactory::TInfo s_scrollViewType("ScrollView", &createScrollView);

/// Inertia: the fastest fling (points per second) and its deceleration.
constexpr float kMaxInertiaSpeed = 1000.0f;
// A fling at the top speed of 1000 therefore rests after 1 second, having covered 500 points.
constexpr float kInertiaAcceleration = -1000.0f;
/// A press this short (seconds) or shorter is a tap: no inertia.
constexpr float kMinSlidTime = 0.016f;
/// Seconds the spring-back after an overshoot takes.
constexpr float kBounceTime = 0.2f;

/// v / |v|, or (1, 0) for the zero vector.
KTPoint unitOrX(const KTPoint& v)
{
    // The zero vector would otherwise divide by zero. The direction chosen for it does no harm,
    // since callers pair it with a speed of zero.
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? KTPoint(v.x / length, v.y / length) : KTPoint(1, 0);
}

float lengthOf(const KTPoint& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

ScrollView* ScrollView::create()
{
    auto* view = new ScrollView();
    return ktAutoreleasedIf(view, view->init());
}

ScrollView::~ScrollView()
{
    // The listener is only forgotten, not released, as addEventListenerScrollView takes no retain.
    m_scrollViewEventListener = nullptr;
    m_scrollViewEventSelector = nullptr;
}

bool ScrollView::init()
{
    // The container is made in initRenderer, so that must have run by the time Layout::init
    // returns.
    if (!Layout::init() || m_innerContainer == nullptr)
        return false;
    setTouchEnabled(true);
    setClippingEnabled(true);
    // The container takes no touches of its own; drags are handled by the view.
    m_innerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    // The container has to be added through Layout::addChild, because this class's own addChild
    // passes the child on to the container and would add it to itself.
    m_innerContainer = ScrollInnerContainer::create();
    if (m_innerContainer != nullptr)
        Layout::addChild(m_innerContainer, 1, 1);
}

void ScrollView::onEnter()
{
    if (!isReadyFor("onEnter"))
        return;
    Layout::onEnter();
    // Without the scheduled update neither inertia nor spring-back would move, and the press time
    // would stay at zero, so a release would never start a fling.
    scheduleUpdate();
}

std::string ScrollView::getDescription() const
{
    return "ScrollView";
}

// ---- Children --------------------------------------------------------------

void ScrollView::addChild(KTNode* child, int zOrder, int tag)
{
    if (!isReadyFor("addChild"))
        return;
    // The child lands in the scrolled content, not in the view, so its position is relative to the
    // container and moves with it.
    m_innerContainer->addChild(child, zOrder, tag);
}

KTNode* ScrollView::getChildByTag(int tag)
{
    if (!isReadyFor("getChildByTag"))
        return nullptr;
    return m_innerContainer->getChildByTag(tag);
}

KTArray* ScrollView::getChildren()
{
    if (!isReadyFor("getChildren"))
        return nullptr;
    // Callers see the content's children; the container itself does not appear in the list.
    return m_innerContainer->getChildren();
}

unsigned int ScrollView::getChildrenCount() const
{
    if (!isInitialised())
        return 0;
    return m_innerContainer->getChildrenCount();
}

void ScrollView::removeChild(KTNode* child, bool cleanup)
{
    if (!isReadyFor("removeChild"))
        return;
    m_innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    if (!isReadyFor("removeAllChildren"))
        return;
    m_innerContainer->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!isReadyFor("removeAllChildrenWithCleanup"))
        return;
    m_innerContainer->removeAllChildrenWithCleanup(cleanup);
}

Widget* ScrollView::getChildByName(const char* name)
{
    // Needs an initialised view: the call goes straight to the container, as do the node and
    // layout-type calls below.
    return m_innerContainer->getChildByName(name);
}

void ScrollView::addNode(KTNode* node)
{
    m_innerContainer->addNode(node);
}

void ScrollView::addNode(KTNode* node, int zOrder)
{
    m_innerContainer->addNode(node, zOrder);
}

void ScrollView::addNode(KTNode* node, int zOrder, int tag)
{
    m_innerContainer->addNode(node, zOrder, tag);
}

KTNode* ScrollView::getNodeByTag(int tag)
{
    return m_innerContainer->getNodeByTag(tag);
}

KTArray* ScrollView::getNodes()
{
    return m_innerContainer->getNodes();
}

void ScrollView::removeNode(KTNode* node)
{
    m_innerContainer->removeNode(node);
}

void ScrollView::removeNodeByTag(int tag)
{
    m_innerContainer->removeNodeByTag(tag);
}

void ScrollView::removeAllNodes()
{
    m_innerContainer->removeAllNodes();
}

void ScrollView::setLayoutType(LayoutType type)
{
    // The type goes to the container because that is the layout holding the children to arrange.
    m_innerContainer->setLayoutType(type);
}

LayoutType ScrollView::getLayoutType() const
{
    return m_innerContainer->getLayoutType();
}

// ---- Content size ----------------------------------------------------------

Layout* ScrollView::getInnerContainer() const
{
    return m_innerContainer;
}

const KTSize& ScrollView::getInnerContainerSize() const
{
    return m_innerContainer->getSize();
}

void ScrollView::setDirection(int direction)
{
    // Stores the value without moving the content. A value outside the SCROLLVIEW_DIR constants
    // handled below makes drags move nothing.
    m_direction = direction;
}

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    const float W = m_size.width;
    const float H = m_size.height;
    // The order is top, bottom, left, right. These are the positions at which the content's edges
    // meet the window's edges.
    m_limits = Limits{H, 0, 0, W};
    // With bounce the content may be pulled a third of the window past its end. For a window 600
    // by 300 the top edge may come down to 200, the bottom edge up to 100, the left edge to 200
    // and the right edge to 400.
    m_bounceLimits = Limits{H - H / 3, H / 3, W / 3, W - W / 3};
    const KTSize inner = m_innerContainer->getSize();
    // The content is never smaller than the window, so it can always cover it; the limit tests and
    // the spring-back rely on this.
    const KTSize fitted(std::max(W, inner.width), std::max(H, inner.height));
    m_innerContainer->setSize(fitted);
    // A size change puts the scroll back to the top left: a window 300 high with content 500 high
    // gives y -200.
    m_innerContainer->setPosition(KTPoint(0, H - fitted.height));
}

void ScrollView::setInnerContainerSize(const KTSize& size)
{
    const float W = m_size.width;
    const float H = m_size.height;
    // The old size is copied, because setSize changes the value behind the returned reference.
    const KTSize old = m_innerContainer->getSize();
    const KTSize fitted(std::max(W, size.width), std::max(H, size.height));
    m_innerContainer->setSize(fitted);
    // Keep what was visible: the top (and the left edge) stay where they were.
    const bool rightInView = m_innerContainer->getRightInParent() <= W;
    // Growing the content raises its top edge, as the position is the lower-left corner. In a
    // window 300 high, content going from 500 to 800 at y -200 is moved by -300 to y -500, and its
    // top is at 300 again. The move goes through scrollChildren, so the listener hears of it.
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        scrollChildren(0, old.height - fitted.height);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        if (rightInView)
            scrollChildren(old.width - fitted.width, 0);
        break;
    case SCROLLVIEW_DIR_BOTH:
        scrollChildren(rightInView ? old.width - fitted.width : 0, old.height - fitted.height);
        break;
    default:
        break;
    }
    // The last step closes any gap between the content and the window's edges. With a window 300
    // high and content 400 high, y -250 would put the top at 150, so y becomes -100.
    KTPoint p = m_innerContainer->getPosition();
    if (m_innerContainer->getLeftInParent() > 0)
        p.x = 0;
    if (m_innerContainer->getRightInParent() < W)
        p.x = W - fitted.width;
    if (p.y > 0)
        p.y = 0;
    if (m_innerContainer->getTopInParent() < H)
        p.y = H - fitted.height;
    m_innerContainer->setPosition(p);
}

// ---- Drag steps --------------------------------------------------------------

void ScrollView::moveChildren(float offsetX, float offsetY)
{
    const KTPoint& p = m_innerContainer->getPosition();
    m_innerContainer->setPosition(KTPoint(p.x + offsetX, p.y + offsetY));
}

// Returns false when the step reaches an edge, and then cuts ry to land exactly on it: with the
// limit at 0, a bottom edge at -20 and a step of 30, ry becomes 20. Otherwise ry keeps the value
// the caller put there. Content already at a limit counts as reaching it, so its event is sent
// again.
bool ScrollView::scrollVertically(float dy, const Limits& limits, float& ry)
{
    bool free = true;
    const float bottom = m_innerContainer->getBottomInParent();
    const float top = m_innerContainer->getTopInParent();
    if (bottom + dy >= limits.bottom) {
        ry = limits.bottom - bottom;
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
        free = false;
    }
    if (top + dy <= limits.top) {
        ry = limits.top - top;
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_TOP);
        free = false;
    }
    return free;
}

// Works as scrollVertically does, with the right edge limiting leftward moves: with the limit at
// 300 and the right edge at 320, a step of -50 is cut to -20.
bool ScrollView::scrollHorizontally(float dx, const Limits& limits, float& rx)
{
    bool free = true;
    const float left = m_innerContainer->getLeftInParent();
    const float right = m_innerContainer->getRightInParent();
    if (right + dx <= limits.right) {
        rx = limits.right - right;
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
        free = false;
    }
    if (left + dx >= limits.left) {
        rx = limits.left - left;
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
        free = false;
    }
    return free;
}

// Moves the content by at most the given offset along the allowed direction. The result is false
// when an edge stopped the move, which is how autoScrollChildren learns to end.
bool ScrollView::scrollChildren(float touchOffsetX, float touchOffsetY)
{
    // A listener may take the view out of the tree.
    KTObjectHold hold(this);
    // The event goes out before the move, so a listener asking for the position now gets the old
    // one.
    sendScrollEvent(SCROLLVIEW_EVENT_SCROLLING);
    // With bounce the looser limits apply, and what lies past the strict ones is brought back by
    // checkNeedBounce later.
    const Limits& limits = m_bounceEnabled ? m_bounceLimits : m_limits;
    float rx = touchOffsetX;
    float ry = touchOffsetY;
    bool free = true;
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        free = scrollVertically(touchOffsetY, limits, ry);
        moveChildren(0, ry);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        free = scrollHorizontally(touchOffsetX, limits, rx);
        moveChildren(rx, 0);
        break;
    case SCROLLVIEW_DIR_BOTH: {
        // Only the edges the content moves toward are tested.
        const Limits toward{touchOffsetY < 0 ? limits.top : -INFINITY, touchOffsetY > 0 ? limits.bottom : INFINITY,
                            touchOffsetX > 0 ? limits.left : INFINITY, touchOffsetX < 0 ? limits.right : -INFINITY};
        // An infinite limit is never reached. Without it, content resting at its top edge would
        // report a stop for a vertical offset of 0 and so end an auto scroll that moves sideways.
        const bool freeX = scrollHorizontally(touchOffsetX, toward, rx);
        const bool freeY = scrollVertically(touchOffsetY, toward, ry);
        free = freeX && freeY;
        moveChildren(rx, ry);
        break;
    }
    default:
        break;
    }
    return free;
}

// ---- Touch -------------------------------------------------------------------

bool ScrollView::onTouchBegan(KTTouch* touch, KTEvent* event)
{
    KTObjectHold hold(this);
    // The base call comes first because the press logic reads the touch position kept by the base
    // class. The hold keeps the view alive if something called on the way releases it.
    const bool hit = Layout::onTouchBegan(touch, event);
    // The press depends on m_hit, while the base result goes back to the caller unchanged.
    if (m_hit)
        handlePressLogic(m_touchStartPos);
    return hit;
}

void ScrollView::onTouchMoved(KTTouch* touch, KTEvent* event)
{
    KTObjectHold hold(this);
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(m_touchMovePos);
}

void ScrollView::onTouchEnded(KTTouch* touch, KTEvent* event)
{
    KTObjectHold hold(this);
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

void ScrollView::onTouchCancelled(KTTouch* touch, KTEvent* event)
{
    KTObjectHold hold(this);
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch ends the press like a release, so content left past an edge still springs
    // back. The point is taken from the touch itself.
    handleReleaseLogic(touch->getLocation());
}

void ScrollView::checkChildInfo(int handleState, Widget* sender, const KTPoint& touchPoint)
{
    interceptTouchEvent(handleState, sender, touchPoint);
}

// Lets a drag that began on a child widget scroll the view. State 0 is treated as a press, 1 as a
// move, and 2 and 3 both as a release; other values are ignored.
void ScrollView::interceptTouchEvent(int handleState, Widget* sender, const KTPoint& touchPoint)
{
    switch (handleState) {
    case 0:
        handlePressLogic(touchPoint);
        break;
    case 1: {
        if (sender == nullptr)
            break;
        const KTPoint& start = sender->getTouchStartPos();
        const KTPoint d(start.x - touchPoint.x, start.y - touchPoint.y);
        // Small movements stay with the child, so a slightly unsteady tap does not scroll. With an
        // offset of 5, a move of (3, 4) is exactly 5 long and is still the child's. Once past the
        // offset, the first scroll step covers the whole way since the press, because
        // m_touchMovingPoint has not moved until then.
        if (lengthOf(d) > m_childFocusCancelOffset) {
            sender->setFocused(false);
            handleMoveLogic(touchPoint);
        }
        break;
    }
    case 2:
    case 3:
        handleReleaseLogic(touchPoint);
        break;
    default:
        break;
    }
}

// Catches the content where it is: a running scroll or spring-back stops at once, even past an
// edge, and the release then checks for a spring-back again.
void ScrollView::handlePressLogic(const KTPoint& touchPoint)
{
    m_touchBeganPoint = convertToNodeSpace(touchPoint);
    m_touchMovingPoint = m_touchBeganPoint;
    stopAutoScrollChildren();
    stopBounceChildren();
    // The time is counted in update while m_bePressed is set, and gives the fling its speed.
    m_slidTime = 0;
    m_bePressed = true;
}

void ScrollView::handleMoveLogic(const KTPoint& touchPoint)
{
    // Points are converted to the view's own space, which stays still while the container moves,
    // so scrolling does not disturb the next difference.
    m_touchMovedPoint = convertToNodeSpace(touchPoint);
    const KTPoint delta(m_touchMovedPoint.x - m_touchMovingPoint.x, m_touchMovedPoint.y - m_touchMovingPoint.y);
    // The point is advanced before scrolling so that each move adds just its own part: going from
    // 100 to 112 scrolls by 12.
    m_touchMovingPoint = m_touchMovedPoint;
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        scrollChildren(0, delta.y);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        scrollChildren(delta.x, 0);
        break;
    case SCROLLVIEW_DIR_BOTH:
        scrollChildren(delta.x, delta.y);
        break;
    default:
        break;
    }
}

void ScrollView::handleReleaseLogic(const KTPoint& touchPoint)
{
    // The release point must be stored first, as endRecordSlidAction measures the fling from it.
    m_touchEndedPoint = convertToNodeSpace(touchPoint);
    endRecordSlidAction();
    m_bePressed = false;
}

// ---- Inertia and auto scroll -------------------------------------------------

void ScrollView::endRecordSlidAction()
{
    // A spring-back takes precedence: content released past an edge gets no inertia.
    if (checkNeedBounce())
        return;
    // The time test also keeps the division below away from zero.
    if (!m_inertiaScrollEnabled || m_slidTime <= kMinSlidTime)
        return;
    // The whole press counts: from the press point to the release point.
    const KTPoint v(m_touchEndedPoint.x - m_touchBeganPoint.x, m_touchEndedPoint.y - m_touchBeganPoint.y);
    float distance = 0;
    KTPoint direction;
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        distance = v.y;
        direction = KTPoint(0, distance >= 0 ? 1 : -1);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        distance = v.x;
        direction = KTPoint(distance >= 0 ? 1 : -1, 0);
        break;
    case SCROLLVIEW_DIR_BOTH:
        distance = lengthOf(v);
        direction = unitOrX(v);
        break;
    default:
        break;
    }
    // A drag of 100 points in 0.25 seconds gives 400 points per second; 500 points in the same
    // time would give 2000 and is capped at 1000. The sign of the distance lives in direction.
    const float speed = std::min(std::fabs(distance) / m_slidTime, kMaxInertiaSpeed);
    startAutoScrollChildrenWithOriginalSpeed(direction, speed, true, kInertiaAcceleration);
    m_slidTime = 0;
}

void ScrollView::update(float dt)
{
    if (!isReadyFor("update"))
        return;
    // The auto scroll is stepped before the bounce, so when it ends past an edge, the spring-back
    // it starts makes its first move in the same frame.
    if (m_autoScroll)
        autoScrollChildren(dt);
    if (m_bouncing)
        bounceChildren(dt);
    if (m_bePressed)
        m_slidTime += dt;
}

void ScrollView::startAutoScrollChildrenWithOriginalSpeed(const KTPoint& direction, float speed, bool attenuated,
                                                          float acceleration)
{
    // Stopping first also resets the elapsed time, from which autoScrollChildren works out its
    // steps. The direction is expected to have length 1, or the speed would be scaled by it.
    stopAutoScrollChildren();
    m_autoScrollDir = direction;
    m_isAutoScrollSpeedAttenuated = attenuated;
    m_autoScrollOriginalSpeed = speed;
    m_autoScrollAcceleration = acceleration;
    m_autoScroll = true;
}

// The destination is a position of the container, not a point of the content. The start is its
// present position, so the speed follows from the distance left and the time.
void ScrollView::startAutoScrollChildrenWithDestination(const KTPoint& destination, float time, bool attenuated)
{
    m_needCheckAutoScrollDestination = false;
    m_autoScrollDestination = destination;
    const KTPoint& p = m_innerContainer->getPosition();
    const KTPoint dis(destination.x - p.x, destination.y - p.y);
    const float distance = lengthOf(dis);
    // A time that is not positive arrives at once: the next frame's step
    // covers the whole distance.
    const float t = time > 0 ? time : 1e-6f;
    m_autoScrollDir = unitOrX(dis);
    m_autoScrollAddUpTime = 0;
    // For 100 points in 2 seconds the start speed is 100 and the deceleration 50, and 100 * 2 - 50
    // * 4 / 2 gives the 100 points. At constant speed it is 50 points per second, and the
    // destination check cuts the last step to fit.
    if (attenuated) {
        // Comes to rest exactly at the destination after t seconds.
        m_autoScrollAcceleration = -2 * distance / (t * t);
        m_autoScrollOriginalSpeed = 2 * distance / t;
    } else {
        m_needCheckAutoScrollDestination = true;
        m_autoScrollOriginalSpeed = distance / t;
    }
    m_isAutoScrollSpeedAttenuated = attenuated;
    m_autoScroll = true;
}

void ScrollView::stopAutoScrollChildren()
{
    // The content stays where it is; a spring-back, if needed, is started separately by
    // checkNeedBounce.
    m_autoScroll = false;
    m_autoScrollAddUpTime = 0;
    m_autoScrollOriginalSpeed = 0;
}

// Shortens a constant-speed step that would pass the destination. From -100 toward -80, a step of
// 30 becomes 20 and reached is set; a shorter step is returned unchanged.
KTPoint ScrollView::stepToDestination(KTPoint step, bool& reached)
{
    reached = false;
    const KTPoint& d = m_autoScrollDestination;
    const float left = m_innerContainer->getLeftInParent();
    const float bottom = m_innerContainer->getBottomInParent();
    auto cut = [&reached](float position, float& s, float destination, bool forward) {
        if (forward ? position + s >= destination : position + s <= destination) {
            s = destination - position;
            reached = true;
        }
    };
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        cut(bottom, step.y, d.y, m_autoScrollDir.y > 0);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        cut(left, step.x, d.x, m_autoScrollDir.x > 0);
        break;
    case SCROLLVIEW_DIR_BOTH:
        // An axis that does not move is left out, since it already stands at its destination and
        // would report arrival on the first frame.
        if (step.x != 0)
            cut(left, step.x, d.x, step.x > 0);
        if (step.y != 0)
            cut(bottom, step.y, d.y, step.y > 0);
        break;
    default:
        // Nothing can move: the scroll is over at once.
        reached = true;
        break;
    }
    return step;
}

// Advances the scroll by one frame. The slowing form works from total elapsed times instead of
// adding up speeds, so the distance does not depend on the frame rate: with speed 100 and
// acceleration -50, the first half second covers 50 - 6.25 = 43.75 points.
void ScrollView::autoScrollChildren(float dt)
{
    const float t0 = m_autoScrollAddUpTime;
    m_autoScrollAddUpTime += dt;
    if (m_isAutoScrollSpeedAttenuated) {
        const float v0 = m_autoScrollOriginalSpeed;
        const float a = m_autoScrollAcceleration;
        // The distance covered from t0 to t1 under the constant deceleration;
        // the step in which the speed reaches zero still covers its part, so
        // the motion ends where it comes to rest.
        const bool resting = v0 + a * m_autoScrollAddUpTime <= 0;
        // With speed 100 and acceleration -50 rest comes at 2 seconds, so a frame from 1.9 to 2.1
        // counts only up to 2.0; beyond that the formula would run backwards. The test of a avoids
        // dividing by zero when the distance was zero, and max keeps the step from going back in
        // time.
        const float t1 = resting && a < 0 ? std::max(t0, -v0 / a) : m_autoScrollAddUpTime;
        const float step = v0 * (t1 - t0) + a * (t1 * t1 - t0 * t0) / 2;
        // A step of zero skips scrollChildren, so no scrolling event is sent for it.
        const bool free = step == 0 || scrollChildren(m_autoScrollDir.x * step, m_autoScrollDir.y * step);
        if (resting || !free) {
            // The scroll is stopped before the bounce check, so the two do not pull on the content
            // together.
            stopAutoScrollChildren();
            checkNeedBounce();
        }
        return;
    }
    // At 50 points per second a frame of 0.02 seconds moves 1 point.
    KTPoint step(m_autoScrollDir.x * dt * m_autoScrollOriginalSpeed, m_autoScrollDir.y * dt * m_autoScrollOriginalSpeed);
    bool reached = false;
    if (m_needCheckAutoScrollDestination)
        step = stepToDestination(step, reached);
    const bool free = scrollChildren(step.x, step.y);
    if (reached || !free) {
        stopAutoScrollChildren();
        checkNeedBounce();
    }
}

// ---- Bounce ------------------------------------------------------------------

bool ScrollView::checkNeedBounce()
{
    if (!m_bounceEnabled)
        return false;
    const float W = m_size.width;
    const float H = m_size.height;
    const float left = m_innerContainer->getLeftInParent();
    const float right = m_innerContainer->getRightInParent();
    const float bottom = m_innerContainer->getBottomInParent();
    const float top = m_innerContainer->getTopInParent();
    // The comparison is strict, so content resting exactly at its end needs no bounce.
    m_bottomBounceNeeded = bottom > m_limits.bottom;
    if (m_bottomBounceNeeded)
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
    m_topBounceNeeded = top < m_limits.top;
    if (m_topBounceNeeded)
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_TOP);
    m_rightBounceNeeded = right < m_limits.right;
    if (m_rightBounceNeeded)
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
    m_leftBounceNeeded = left > m_limits.left;
    if (m_leftBounceNeeded)
        sendScrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
    // Corners come before single edges, so an overshoot on both axes returns in one slanting move.
    // In a window 300 high, a top edge at 260 and a left edge at 30 give the move (-30, 40). Top
    // and bottom cannot both be needed, as the content is at least as high as the window; the same
    // holds for left and right.
    if (m_topBounceNeeded && m_leftBounceNeeded)
        startBounceChildren(KTPoint(0 - left, H - top));
    else if (m_topBounceNeeded && m_rightBounceNeeded)
        startBounceChildren(KTPoint(W - right, H - top));
    else if (m_bottomBounceNeeded && m_leftBounceNeeded)
        startBounceChildren(KTPoint(0 - left, 0 - bottom));
    else if (m_bottomBounceNeeded && m_rightBounceNeeded)
        startBounceChildren(KTPoint(W - right, 0 - bottom));
    else if (m_topBounceNeeded)
        startBounceChildren(KTPoint(0, H - top));
    else if (m_bottomBounceNeeded)
        startBounceChildren(KTPoint(0, -bottom));
    else if (m_leftBounceNeeded)
        startBounceChildren(KTPoint(-left, 0));
    else if (m_rightBounceNeeded)
        startBounceChildren(KTPoint(W - right, 0));
    else
        return false;
    return true;
}

void ScrollView::startBounceChildren(const KTPoint& move)
{
    // The move (-30, 40) is 50 long, so over 0.2 seconds the speed is 250 and the direction (-0.6,
    // 0.8).
    m_bounceOriginalSpeed = lengthOf(move) / kBounceTime;
    m_bounceDir = unitOrX(move);
    m_bouncing = true;
}

void ScrollView::stopBounceChildren()
{
    // Clears the state without moving the content, so a press can hold it where it is.
    m_bouncing = false;
    m_bounceOriginalSpeed = 0;
    m_leftBounceNeeded = false;
    m_rightBounceNeeded = false;
    m_topBounceNeeded = false;
    m_bottomBounceNeeded = false;
}

// Makes one frame of the spring-back at constant speed and ends it once an edge is back in place.
void ScrollView::bounceChildren(float dt)
{
    if (m_bounceOriginalSpeed <= 0) {
        stopBounceChildren();
        return;
    }
    KTObjectHold hold(this);
    const float W = m_size.width;
    const float H = m_size.height;
    float dx = m_bounceDir.x * dt * m_bounceOriginalSpeed;
    float dy = m_bounceDir.y * dt * m_bounceOriginalSpeed;
    bool arrived = false;
    // Replaces a step that would pass the resting position by the exact remainder. The event is
    // sent before the content moves, so a listener still reads the position of the previous frame.
    auto cut = [&](bool past, float& d, float rest, ScrollviewEventType event) {
        if (!past)
            return;
        d = rest;
        sendScrollEvent(event);
        arrived = true;
    };
    const float left = m_innerContainer->getLeftInParent();
    const float right = m_innerContainer->getRightInParent();
    const float bottom = m_innerContainer->getBottomInParent();
    const float top = m_innerContainer->getTopInParent();
    // The sign tells which edge is returning: content moving right brings its right edge back to
    // the window's, and content moving left its left edge.
    if (dx > 0)
        cut(right + dx >= W, dx, W - right, SCROLLVIEW_EVENT_BOUNCE_RIGHT);
    else if (dx < 0)
        cut(left + dx <= 0, dx, -left, SCROLLVIEW_EVENT_BOUNCE_LEFT);
    if (dy > 0)
        cut(top + dy >= H, dy, H - top, SCROLLVIEW_EVENT_BOUNCE_TOP);
    else if (dy < 0)
        cut(bottom + dy <= 0, dy, -bottom, SCROLLVIEW_EVENT_BOUNCE_BOTTOM);
    moveChildren(dx, dy);
    if (arrived)
        stopBounceChildren();
}

// ---- Scroll and jump operations ----------------------------------------------

bool ScrollView::allowsCorners(const char* operation) const
{
    if (m_direction == SCROLLVIEW_DIR_BOTH)
        return true;
    KTLog("ScrollView: %s needs the direction both", operation);
    return false;
}

// Turns percents into a container position, 0 being the left or top end. For a window 200 by 300
// and content 500 by 800, a vertical 0 gives y -500, 50 gives -250 and 100 gives 0, while a
// horizontal 50 gives x -150. The percent is not clamped here.
KTPoint ScrollView::percentDestination(const KTPoint& percent) const
{
    const KTSize& inner = m_innerContainer->getSize();
    const float minY = m_size.height - inner.height;
    return KTPoint(-(inner.width - m_size.width) * percent.x / 100, minY - minY * percent.y / 100);
}

void ScrollView::scrollToBottom(float time, bool attenuated)
{
    // At y 0 the content's bottom edge lies on the window's; x keeps its present value, so the
    // path is vertical.
    startAutoScrollChildrenWithDestination(KTPoint(m_innerContainer->getPosition().x, 0), time, attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated)
{
    // Content 800 high in a window 300 high has its top end at y -500.
    startAutoScrollChildrenWithDestination(
        KTPoint(m_innerContainer->getPosition().x, m_size.height - m_innerContainer->getSize().height), time,
        attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated)
{
    startAutoScrollChildrenWithDestination(KTPoint(0, m_innerContainer->getPosition().y), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated)
{
    // The content's right edge meets the window's when x is the window width minus the content
    // width, which is zero or negative.
    startAutoScrollChildrenWithDestination(
        KTPoint(m_size.width - m_innerContainer->getSize().width, m_innerContainer->getPosition().y), time,
        attenuated);
}

void ScrollView::scrollToTopLeft(float time, bool attenuated)
{
    if (allowsCorners("scrollToTopLeft"))
        startAutoScrollChildrenWithDestination(KTPoint(0, m_size.height - m_innerContainer->getSize().height), time,
                                               attenuated);
}

void ScrollView::scrollToTopRight(float time, bool attenuated)
{
    if (allowsCorners("scrollToTopRight"))
        startAutoScrollChildrenWithDestination(KTPoint(m_size.width - m_innerContainer->getSize().width,
                                                       m_size.height - m_innerContainer->getSize().height),
                                               time, attenuated);
}

void ScrollView::scrollToBottomLeft(float time, bool attenuated)
{
    // The zero point lays the content's lower-left corner on the window's.
    if (allowsCorners("scrollToBottomLeft"))
        startAutoScrollChildrenWithDestination(KTPointZero, time, attenuated);
}

void ScrollView::scrollToBottomRight(float time, bool attenuated)
{
    if (allowsCorners("scrollToBottomRight"))
        startAutoScrollChildrenWithDestination(KTPoint(m_size.width - m_innerContainer->getSize().width, 0), time,
                                               attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated)
{
    // Only y is used from the result; x stays at its present value. The horizontal form below does
    // the reverse.
    const KTPoint destination = percentDestination(KTPoint(0, percent));
    startAutoScrollChildrenWithDestination(KTPoint(m_innerContainer->getPosition().x, destination.y), time,
                                           attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated)
{
    const KTPoint destination = percentDestination(KTPoint(percent, 0));
    startAutoScrollChildrenWithDestination(KTPoint(destination.x, m_innerContainer->getPosition().y), time,
                                           attenuated);
}

void ScrollView::scrollToPercentBothDirection(const KTPoint& percent, float time, bool attenuated)
{
    if (allowsCorners("scrollToPercentBothDirection"))
        startAutoScrollChildrenWithDestination(percentDestination(percent), time, attenuated);
}

// Moves the content at once by setting its position, without going through scrollChildren, so no
// scroll event is sent.
void ScrollView::jumpToDestination(KTPoint destination)
{
    const KTSize& inner = m_innerContainer->getSize();
    const float minX = m_size.width - inner.width;
    const float minY = m_size.height - inner.height;
    // On an axis the view scrolls along, a destination too far negative is raised to the content's
    // end: with a lowest y of -500, -700 becomes -500. Other values are taken as given.
    if ((m_direction == SCROLLVIEW_DIR_VERTICAL || m_direction == SCROLLVIEW_DIR_BOTH) && destination.y <= 0 &&
        destination.y < minY)
        destination.y = minY;
    if ((m_direction == SCROLLVIEW_DIR_HORIZONTAL || m_direction == SCROLLVIEW_DIR_BOTH) && destination.x <= 0 &&
        destination.x < minX)
        destination.x = minX;
    m_innerContainer->setPosition(destination);
}

void ScrollView::jumpToBottom()
{
    // Works like its scrollTo counterpart, with the same destination but no animation; this holds
    // for the jumps below too.
    jumpToDestination(KTPoint(m_innerContainer->getPosition().x, 0));
}

void ScrollView::jumpToTop()
{
    jumpToDestination(KTPoint(m_innerContainer->getPosition().x, m_size.height - m_innerContainer->getSize().height));
}

void ScrollView::jumpToLeft()
{
    jumpToDestination(KTPoint(0, m_innerContainer->getPosition().y));
}

void ScrollView::jumpToRight()
{
    jumpToDestination(KTPoint(m_size.width - m_innerContainer->getSize().width, m_innerContainer->getPosition().y));
}

void ScrollView::jumpToTopLeft()
{
    if (allowsCorners("jumpToTopLeft"))
        jumpToDestination(KTPoint(0, m_size.height - m_innerContainer->getSize().height));
}

void ScrollView::jumpToTopRight()
{
    if (allowsCorners("jumpToTopRight"))
        jumpToDestination(KTPoint(m_size.width - m_innerContainer->getSize().width,
                                  m_size.height - m_innerContainer->getSize().height));
}

void ScrollView::jumpToBottomLeft()
{
    if (allowsCorners("jumpToBottomLeft"))
        jumpToDestination(KTPointZero);
}

void ScrollView::jumpToBottomRight()
{
    if (allowsCorners("jumpToBottomRight"))
        jumpToDestination(KTPoint(m_size.width - m_innerContainer->getSize().width, 0));
}

void ScrollView::jumpToPercentVertical(float percent)
{
    // The present x is passed along, so a vertical jump leaves the horizontal scroll alone.
    jumpToDestination(KTPoint(m_innerContainer->getPosition().x, percentDestination(KTPoint(0, percent)).y));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    jumpToDestination(KTPoint(percentDestination(KTPoint(percent, 0)).x, m_innerContainer->getPosition().y));
}

void ScrollView::jumpToPercentBothDirection(const KTPoint& percent)
{
    if (allowsCorners("jumpToPercentBothDirection"))
        jumpToDestination(percentDestination(percent));
}

// ---- Listener and cloning ----------------------------------------------------

void ScrollView::addEventListenerScrollView(KTObject* target, SEL_ScrollViewEvent selector)
{
    // The target is not retained, so it must outlive the view or be replaced by null before it
    // goes away. A later call replaces the earlier pair; there is one listener at a time.
    m_scrollViewEventListener = target;
    m_scrollViewEventSelector = selector;
}

void ScrollView::sendScrollEvent(ScrollviewEventType event)
{
    // Both parts must be set, since the call goes through a member pointer on the target. It runs
    // at once, in the middle of the scroll step that sent it.
    if (m_scrollViewEventListener != nullptr && m_scrollViewEventSelector != nullptr)
        (m_scrollViewEventListener->*m_scrollViewEventSelector)(this, event);
}

Widget* ScrollView::createCloneInstance()
{
    return ScrollView::create();
}

// Clones the model's child widgets into this view through addChild, so they land in its container.
// Children that are not widgets are left out, as is a widget whose clone comes back null.
void ScrollView::copyClonedWidgetChildren(Widget* model)
{
    KTArray* children = model->getChildren();
    ktArray* arr = children->data;
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (auto* child = dynamic_cast<Widget*>(arr->arr[i])) {
            if (Widget* copy = child->clone())
                addChild(copy);
        }
    }
}

void ScrollView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ScrollView*>(widget);
    // A model of another type copies nothing, not even the layout properties.
    if (model == nullptr)
        return;
    Layout::copySpecialProperties(model);
    // The size is fitted to this view's present size, so the result may be larger than the model's
    // value. The listener is not copied here.
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->m_direction);
    setBounceEnabled(model->m_bounceEnabled);
    setInertiaScrollEnabled(model->m_inertiaScrollEnabled);
}

} // namespace kite::ui

/*
 * Keeps the view tree linked in both directions and steps frame animations from a main run loop
 * timer. addSubview and removeSubview update both ends of a link first, and moveToWindow then
 * carries the window down the subtree, so didMoveToWindow sees the new superview.
 */
#include "kite/host/View.h"

#include "kite/host/HostClock.h"
#include "kite/host/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace kite {

Rect integralRect(const Rect& r)
{
    const float x = std::floor(r.x);
    const float y = std::floor(r.y);
    // Rounds the far edge, not the size: x 1.5 and width 2 end at 3.5, so the result runs from 1
    // to 4. Rounding the width alone would stop at 3.
    return Rect{x, y, std::ceil(r.x + r.width) - x, std::ceil(r.y + r.height) - y};
}

namespace {

/// Seconds between two steps of an animation: the display's refresh.
constexpr double kAnimationStep = 1.0 / 60;

float between(float from, float to, float t)
{
    return from + (to - from) * t;
}

} // namespace

void View::animateFrame(const Rect& frame, double duration)
{
    RunLoop& runLoop = RunLoop::mainRunLoop();
    // The old timer goes first, so two animations never step the same frame.
    runLoop.removeTimer(m_nAnimationTimer);
    m_nAnimationTimer = 0;
    // Written as a negation so that NaN also takes this path and stays out of the division below.
    if (!(duration > 0)) {
        setFrame(frame);
        return;
    }
    const Rect from = m_tFrame;
    const double start = HostClock::shared().now();
    m_nAnimationTimer = runLoop.addTimer(kAnimationStep, [this, from, frame, start, duration] {
        const double elapsed = (HostClock::shared().now() - start) / duration;
        if (elapsed >= 1) {
            RunLoop::mainRunLoop().removeTimer(m_nAnimationTimer);
            // Cleared before setFrame, so an override sees isAnimating() as false on the last
            // step.
            m_nAnimationTimer = 0;
            setFrame(frame);
            return;
        }
        const auto t = static_cast<float>(elapsed);
        // Smoothstep: t = 0.25 gives 0.156 and t = 0.5 gives 0.5. t comes from the clock, so late
        // steps do not stretch the animation.
        const float eased = t * t * (3 - 2 * t);
        setFrame(Rect{between(from.x, frame.x, eased), between(from.y, frame.y, eased),
                      between(from.width, frame.width, eased), between(from.height, frame.height, eased)});
    });
}

View::~View()
{
    // The timer's callback holds this, so it must not outlive the view.
    RunLoop::mainRunLoop().removeTimer(m_nAnimationTimer);
    removeFromSuperview();
    // Loops over a copy because removeSubview erases from m_subviews.
    for (View* pView : std::vector<View*>(m_subviews))
        removeSubview(pView);
}

void View::addSubview(View* pView)
{
    // isAncestorOf also matches the view itself. A cycle would make the walk up the superviews
    // endless. A view already held here keeps its place in the order.
    if (pView == nullptr || pView->m_pSuperview == this || pView->isAncestorOf(this))
        return;
    // A view moving within its window does not leave the window on the way.
    if (View* pOld = pView->m_pSuperview)
        pOld->m_subviews.erase(std::find(pOld->m_subviews.begin(), pOld->m_subviews.end(), pView));
    m_subviews.push_back(pView);
    pView->m_pSuperview = this;
    pView->moveToWindow(windowOfSubviews());
}

void View::removeSubview(View* pView)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), pView);
    if (it == m_subviews.end())
        return;
    m_subviews.erase(it);
    pView->m_pSuperview = nullptr;
    pView->moveToWindow(nullptr);
}

void View::removeFromSuperview()
{
    if (m_pSuperview != nullptr)
        m_pSuperview->removeSubview(this);
}

void View::moveToWindow(Window* pWindow)
{
    // An unchanged window ends the walk, so didMoveToWindow runs only on a real change.
    if (m_pWindow == pWindow)
        return;
    m_pWindow = pWindow;
    didMoveToWindow();
    for (View* pView : m_subviews)
        pView->moveToWindow(windowOfSubviews());
}

bool View::isAncestorOf(const View* pView) const
{
    for (; pView != nullptr; pView = pView->m_pSuperview) {
        if (pView == this)
            return true;
    }
    return false;
}

bool View::becomeFirstResponder()
{
    m_bFirstResponder = canBecomeFirstResponder();
    return m_bFirstResponder;
}

bool View::resignFirstResponder()
{
    m_bFirstResponder = false;
    return true;
}

} // namespace kite

/*
 * Runs the director from the display link: a tick tears the director down, does nothing while
 * stopped, or draws one frame. Starting resets the frame clock before ticks draw again. An
 * interval set while stopped is stored and reaches the application at the next start.
 */
#include "kite/core/director/KTDisplayLinkDirector.h"

#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/platform/ios/KTApplication.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <climits>

namespace kite {

namespace {
constexpr double kIdleInterval = 1.0 / 30;
} // namespace

void KTDisplayLinkDirector::setAnimationInterval(double dValue)
{
    m_dAnimationInterval = dValue;
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void KTDisplayLinkDirector::stopAnimation()
{
    m_bInvalid = true;
}

void KTDisplayLinkDirector::startAnimation()
{
    if (!readClock(&m_tLastUpdate))
        KTLog("KTDirector: the clock failed; the last update time stays");
    m_bInvalid = false;
    if (KTApplication* pApplication = KTApplication::sharedApplication())
        pApplication->setAnimationInterval(m_dAnimationInterval);
}

void KTDisplayLinkDirector::mainLoop()
{
    // Tested before the stop flag, so an ended director is torn down even while stopped. The
    // return matters because purgeDirector releases this object.
    if (m_bPurgeDirectorInNextLoop) {
        m_bPurgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (m_bInvalid)
        return;

    drawScene();
    KTPoolManager::sharedPoolManager()->pop();

    // The count goes on below 0 so that the next touch boosts again; it
    // stops at the lowest value instead of overflowing.
    if (m_nBoostCounter > INT_MIN)
        --m_nBoostCounter;
    // Equality makes the drop to 1/30 s happen once per boost: a count already at -1 moves on to
    // -2 and misses it.
    if (m_nBoostCounter == 0)
        setAnimationInterval(kIdleInterval);
}

} // namespace kite

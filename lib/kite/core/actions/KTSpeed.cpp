/*
 * Scales time for an inner interval action: step multiplies the elapsed time before passing it on,
 * and isDone asks the inner action, so the inner clock decides when the whole ends. Start, stop
 * and target clearing go to both the base class and the inner action. These calls rely on an
 * initWithAction that succeeded.
 */
#include "kite/core/actions/KTSpeed.h"

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTSpeed* KTSpeed::create(KTActionInterval* pAction, float fSpeed)
{
    auto* pSpeed = new KTSpeed();
    return ktAutoreleasedIf(pSpeed, pSpeed->initWithAction(pAction, fSpeed));
}

KTSpeed::~KTSpeed()
{
    if (m_pInnerAction != nullptr)
        m_pInnerAction->release();
}

bool KTSpeed::initWithAction(KTActionInterval* pAction, float fSpeed)
{
    if (pAction == nullptr) {
        KTLog("KTSpeed: needs an action");
        return false;
    }
    ktAssignRetained(m_pInnerAction, pAction);
    m_fSpeed = fSpeed;
    return true;
}

void KTSpeed::setInnerAction(KTActionInterval* pAction)
{
    if (pAction == nullptr) {
        KTLog("KTSpeed: setInnerAction needs an action");
        return;
    }
    // Only the reference changes here: the new action is not started on the current target.
    ktAssignRetained(m_pInnerAction, pAction);
}

KTObject* KTSpeed::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTSpeed> copy(pZone);
    KTAction::copyWithZone(copy.zone());
    copy->initWithAction(ktAutoreleasedCopy(m_pInnerAction), m_fSpeed);
    return copy.get();
}

void KTSpeed::startWithTarget(KTNode* pTarget)
{
    KTAction::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void KTSpeed::clearTarget()
{
    KTAction::clearTarget();
    ktClearTarget(m_pInnerAction);
}

void KTSpeed::stop()
{
    m_pInnerAction->stop();
    KTAction::stop();
}

void KTSpeed::step(float dt)
{
    // A dt of 0.1 advances the inner action by 0.2 at speed 2 and by 0.05 at speed 0.5; speed 0
    // passes on no time at all.
    m_pInnerAction->step(dt * m_fSpeed);
}

bool KTSpeed::isDone()
{
    return m_pInnerAction->isDone();
}

KTSpeed* KTSpeed::reverse()
{
    // The inner reverse may be null or of a type that is not an interval action, and the cast
    // turns both cases into null. Otherwise the reverse keeps the same speed.
    auto* pReverse = dynamic_cast<KTActionInterval*>(m_pInnerAction->reverse());
    return pReverse == nullptr ? nullptr : create(pReverse, m_fSpeed);
}

} // namespace kite

/*
 * Drives an inner interval action without end by forwarding each time step to it and starting it
 * afresh when it reports done. The work is done in step rather than update, so no progress value
 * of its own is involved. Starting, stepping and reversing all use the inner action directly, so
 * it must be set first.
 */
#include "kite/core/actions/KTRepeatForever.h"

#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTRepeatForever* KTRepeatForever::create(KTActionInterval* pAction)
{
    auto* pRepeat = new KTRepeatForever();
    return ktAutoreleasedIf(pRepeat, pRepeat->initWithAction(pAction));
}

KTRepeatForever::~KTRepeatForever()
{
    if (m_pInnerAction != nullptr)
        m_pInnerAction->release();
}

bool KTRepeatForever::initWithAction(KTActionInterval* pAction)
{
    if (pAction == nullptr) {
        KTLog("KTRepeatForever: needs an action");
        return false;
    }
    setInnerAction(pAction);
    return true;
}

void KTRepeatForever::setInnerAction(KTActionInterval* pAction)
{
    ktAssignRetained(m_pInnerAction, pAction);
}

KTObject* KTRepeatForever::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTRepeatForever> copy(pZone);
    KTAction::copyWithZone(copy.zone());
    copy->initWithAction(ktAutoreleasedCopy(m_pInnerAction));
    return copy.get();
}

void KTRepeatForever::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void KTRepeatForever::clearTarget()
{
    KTActionInterval::clearTarget();
    ktClearTarget(m_pInnerAction);
}

void KTRepeatForever::step(float dt)
{
    m_pInnerAction->step(dt);
    // At most one restart happens per call, however long dt is.
    if (m_pInnerAction->isDone()) {
        // The overshoot must be read before the restart begins a new run. With a duration of 1 and
        // 1.25 elapsed, 0.25 is stepped into the next run.
        const float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(diff);
    }
}

bool KTRepeatForever::isDone()
{
    return false;
}

KTFiniteTimeAction* KTRepeatForever::reverse()
{
    // The cast passes a null reverse on as null, so an inner action that cannot be reversed gives
    // no repeat.
    auto* pReverse = dynamic_cast<KTActionInterval*>(m_pInnerAction->reverse());
    return pReverse == nullptr ? nullptr : create(pReverse);
}

} // namespace kite

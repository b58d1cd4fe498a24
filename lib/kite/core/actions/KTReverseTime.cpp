/*
 * Plays another action backwards by feeding it mirrored progress. Start, stop and target clearing
 * are passed on to the retained inner action, so it goes through the same life cycle as its
 * wrapper, which takes its duration from it.
 */
#include "kite/core/actions/KTReverseTime.h"

#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTReverseTime* KTReverseTime::create(KTFiniteTimeAction* pAction)
{
    auto* pReverse = new KTReverseTime();
    return ktAutoreleasedIf(pReverse, pReverse->initWithAction(pAction));
}

KTReverseTime::~KTReverseTime()
{
    if (m_pOther != nullptr)
        m_pOther->release();
}

bool KTReverseTime::initWithAction(KTFiniteTimeAction* pAction)
{
    if (pAction == nullptr) {
        KTLog("KTReverseTime: needs an action");
        return false;
    }
    initWithDuration(pAction->getDuration());
    ktAssignRetained(m_pOther, pAction);
    return true;
}

KTObject* KTReverseTime::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTReverseTime> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    // The copy gets an inner action of its own, so the two can run on different targets.
    copy->initWithAction(ktAutoreleasedCopy(m_pOther));
    return copy.get();
}

void KTReverseTime::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_pOther->startWithTarget(pTarget);
}

void KTReverseTime::clearTarget()
{
    KTActionInterval::clearTarget();
    ktClearTarget(m_pOther);
}

void KTReverseTime::stop()
{
    m_pOther->stop();
    KTActionInterval::stop();
}

void KTReverseTime::update(float t)
{
    // Progress 0.25 here is 0.75 for the inner action, which therefore begins at its end state.
    if (m_pOther != nullptr)
        m_pOther->update(1.0f - t);
}

KTFiniteTimeAction* KTReverseTime::reverse()
{
    // Reversing twice restores the forward direction, so a copy of the inner action is enough and
    // no second wrapper is needed.
    return ktAutoreleasedCopy(m_pOther);
}

} // namespace kite

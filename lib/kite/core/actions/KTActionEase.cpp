/*
 * Passes the timing of an outer interval action on to a wrapped one. The inherited step works out
 * the progress and calls update, which drives the inner action directly. Start, stop and
 * clearTarget reach both, and all but clearTarget need initWithAction to have succeeded first.
 */
#include "kite/core/actions/KTActionEase.h"

#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTActionEase* KTActionEase::create(KTActionInterval* pAction)
{
    return createAround<KTActionEase>(pAction);
}

KTActionEase::~KTActionEase()
{
    if (m_pInner != nullptr)
        m_pInner->release();
}

bool KTActionEase::initWithAction(KTActionInterval* pAction)
{
    if (pAction == nullptr) {
        KTLog("KTActionEase: needs an action");
        return false;
    }
    initWithDuration(pAction->getDuration());
    ktAssignRetained(m_pInner, pAction);
    return true;
}

KTObject* KTActionEase::copyWithZone(KTZone* pZone)
{
    return copyAs<KTActionEase>(pZone);
}

void KTActionEase::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_pInner->startWithTarget(pTarget);
}

void KTActionEase::clearTarget()
{
    KTActionInterval::clearTarget();
    ktClearTarget(m_pInner);
}

void KTActionEase::stop()
{
    // The inner action stops while the ease still has its target; the base call then clears it.
    m_pInner->stop();
    KTActionInterval::stop();
}

void KTActionEase::update(float time)
{
    m_pInner->update(time);
}

KTFiniteTimeAction* KTActionEase::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    // Checked here because create would log an error for null, while a missing reverse is an
    // ordinary result.
    return pReverse == nullptr ? nullptr : create(pReverse);
}

KTActionInterval* KTActionEase::innerReverse()
{
    // The cast also gives null for a reverse that is not an interval action.
    return dynamic_cast<KTActionInterval*>(m_pInner->reverse());
}

void KTActionEase::updateInner(float t, float eased)
{
    // Rounding in a curve cannot shift the ends: if eased is 0.999 at t = 1, the inner action
    // still gets 1.
    m_pInner->update((t == 0.0f || t == 1.0f) ? t : eased);
}

} // namespace kite

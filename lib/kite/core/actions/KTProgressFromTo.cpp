/*
 * Moves a progress timer linearly from one stored percentage to another. startWithTarget resolves
 * the target to a timer once, and update then writes through that pointer, or does nothing when
 * the target was of another kind. Copies and reversals are built from the stored duration and end
 * values, so they have no timer until they are started.
 */
#include "kite/core/actions/KTProgressFromTo.h"

#include "kite/core/actions/KTProgressTo.h"
#include "kite/core/special_nodes/KTProgressTimer.h"

namespace kite {

KTProgressFromTo* KTProgressFromTo::create(float duration, float fFromPercentage, float fToPercentage)
{
    auto* action = new KTProgressFromTo();
    return ktAutoreleasedIf(action, action->initWithDuration(duration, fFromPercentage, fToPercentage));
}

bool KTProgressFromTo::initWithDuration(float duration, float fFromPercentage, float fToPercentage)
{
    KTActionInterval::initWithDuration(duration);
    m_fFrom = fFromPercentage;
    m_fTo = fToPercentage;
    return true;
}

KTObject* KTProgressFromTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTProgressFromTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    return copy.get();
}

void KTProgressFromTo::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_pTimer = ktProgressTimerTarget(pTarget, "KTProgressFromTo");
}

void KTProgressFromTo::update(float time)
{
    // From 20 to 80, progress 0.25 sets 20 + 60 * 0.25 = 35.
    if (m_pTimer != nullptr)
        m_pTimer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

KTFiniteTimeAction* KTProgressFromTo::reverse()
{
    return create(m_fDuration, m_fTo, m_fFrom);
}

} // namespace kite

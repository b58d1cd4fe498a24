/*
 * Moves a progress timer from its percentage at the start to a fixed goal, and supplies the target
 * check that other timer actions can share. The starting value is read in startWithTarget, so one
 * action can begin from a different value each time it is started.
 */
#include "kite/core/actions/KTProgressTo.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/special_nodes/KTProgressTimer.h"

namespace kite {

KTProgressTimer* ktProgressTimerTarget(KTNode* pTarget, const char* action)
{
    // The cast gives null for a null target too, so that case is logged and refused in the same
    // way.
    auto* timer = dynamic_cast<KTProgressTimer*>(pTarget);
    if (timer == nullptr)
        KTLog("%s: the target is not a progress timer; it is left alone", action);
    return timer;
}

KTProgressTo* KTProgressTo::create(float duration, float fPercent)
{
    auto* action = new KTProgressTo();
    return ktAutoreleasedIf(action, action->initWithDuration(duration, fPercent));
}

bool KTProgressTo::initWithDuration(float duration, float fPercent)
{
    KTActionInterval::initWithDuration(duration);
    m_fTo = fPercent;
    return true;
}

KTObject* KTProgressTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTProgressTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_fTo);
    return copy.get();
}

void KTProgressTo::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_pTimer = ktProgressTimerTarget(pTarget, "KTProgressTo");
    if (m_pTimer == nullptr)
        return;
    m_fFrom = m_pTimer->getPercentage();
    // A full timer starts again from empty.
    if (m_fFrom == 100)
        m_fFrom = 0;
}

void KTProgressTo::update(float time)
{
    // From 30 to 70, progress 0.5 sets 30 + 40 * 0.5 = 50.
    if (m_pTimer != nullptr)
        m_pTimer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

KTFiniteTimeAction* KTProgressTo::reverse()
{
    // The start value is known only after startWithTarget, so there is no fixed way back, and
    // callers must handle null.
    return nullptr;
}

} // namespace kite

/*
 * Slides a float linearly between two values and hands each one, with its key, to the target's
 * updateTweenAction. Init stores the two ends, and startWithTarget derives their difference, which
 * update relies on, so a start has to come before the first update.
 */
#include "kite/core/actions/KTActionTween.h"

#include "kite/core/actions/KTActionTweenDelegate.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTActionTween* KTActionTween::create(float aDuration, const char* key, float from, float to)
{
    auto* pTween = new KTActionTween();
    return ktAutoreleasedIf(pTween, pTween->initWithDuration(aDuration, key, from, to));
}

bool KTActionTween::initWithDuration(float aDuration, const char* key, float from, float to)
{
    if (key == nullptr) {
        KTLog("KTActionTween: needs a key");
        return false;
    }
    KTActionInterval::initWithDuration(aDuration);
    m_strKey = key;
    m_fFrom = from;
    m_fTo = to;
    return true;
}

KTObject* KTActionTween::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTActionTween> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_strKey.c_str(), m_fFrom, m_fTo);
    return copy.get();
}

void KTActionTween::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_fDelta = m_fTo - m_fFrom;
}

// Here dt is the progress from 0 to 1, not a frame time. Going from 2 to 10 the delta is 8, so
// 0.25 gives 10 - 8 * 0.75 = 4.
void KTActionTween::update(float dt)
{
    // In this form t = 1 gives exactly `to`.
    if (auto* pDelegate = dynamic_cast<KTActionTweenDelegate*>(m_pTarget))
        pDelegate->updateTweenAction(m_fTo - m_fDelta * (1 - dt), m_strKey.c_str());
}

KTFiniteTimeAction* KTActionTween::reverse()
{
    return create(m_fDuration, m_strKey.c_str(), m_fTo, m_fFrom);
}

} // namespace kite

#include "kite/core/actions/KTRepeat.h"

#include "kite/core/actions/KTActionInstant.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cmath>

namespace kite {

KTRepeat* KTRepeat::create(KTFiniteTimeAction* pAction, unsigned int times)
{
    auto* pRepeat = new KTRepeat();
    return ktAutoreleasedIf(pRepeat, pRepeat->initWithAction(pAction, times));
}

KTRepeat::~KTRepeat()
{
    if (m_pInnerAction != nullptr)
        m_pInnerAction->release();
}

bool KTRepeat::initWithAction(KTFiniteTimeAction* pAction, unsigned int times)
{
    if (pAction == nullptr) {
        KTLog("KTRepeat: needs an action");
        return false;
    }
    initWithDuration(pAction->getDuration() * static_cast<float>(times));
    m_uTimes = times;
    setInnerAction(pAction);
    m_bActionInstant = dynamic_cast<KTActionInstant*>(pAction) != nullptr;
    m_uTotal = 0;
    return true;
}

void KTRepeat::setInnerAction(KTFiniteTimeAction* pAction)
{
    ktAssignRetained(m_pInnerAction, pAction);
}

KTObject* KTRepeat::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTRepeat> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithAction(ktAutoreleasedCopy(m_pInnerAction), m_uTimes);
    return copy.get();
}

void KTRepeat::startWithTarget(KTNode* pTarget)
{
    m_uTotal = 0;
    m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
    KTActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void KTRepeat::stop()
{
    m_pInnerAction->stop();
    KTActionInterval::stop();
}

void KTRepeat::update(float t)
{
    const float runLength = m_pInnerAction->getDuration() / m_fDuration;
    if (t < m_fNextDt) {
        m_pInnerAction->update(fmodf(t * static_cast<float>(m_uTimes), 1.0f));
        return;
    }

    while (t > m_fNextDt && m_uTotal < m_uTimes) {
        m_pInnerAction->update(1.0f);
        ++m_uTotal;
        m_pInnerAction->stop();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_fNextDt += runLength;
    }
    if (t >= 1.0f && m_uTotal < m_uTimes)
        ++m_uTotal;

    if (m_bActionInstant)
        return;
    if (m_uTotal == m_uTimes) {
        m_pInnerAction->update(1.0f);
        m_pInnerAction->stop();
    } else {
        m_pInnerAction->update((t - (m_fNextDt - runLength)) / runLength);
    }
}

bool KTRepeat::isDone()
{
    return m_uTotal == m_uTimes;
}

KTFiniteTimeAction* KTRepeat::reverse()
{
    KTFiniteTimeAction* pReverse = m_pInnerAction->reverse();
    return pReverse == nullptr ? nullptr : create(pReverse, m_uTimes);
}

} // namespace kite

/*
 * Turns frame times into progress from 0 to 1 and hands it to update. Starting resets the clock,
 * each step advances it, and isDone compares it with the duration.
 */
#include "kite/core/actions/KTActionInterval.h"

#include <algorithm>
#include <cfloat>

namespace kite {

bool KTActionInterval::initWithDuration(float d)
{
    // Zero becomes a tiny positive duration, so a new action is not done before its first step.
    m_fDuration = d == 0.0f ? FLT_EPSILON : d;
    m_elapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

void KTActionInterval::setAmplitudeRate(float) {}

KTObject* KTActionInterval::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTActionInterval> copy(pZone);
    KTAction::copyWithZone(copy.zone());
    // Also resets the clock, so copying a half-run action gives one that begins at 0.
    copy->initWithDuration(m_fDuration);
    return copy.get();
}

bool KTActionInterval::isDone()
{
    return m_elapsed >= m_fDuration;
}

void KTActionInterval::startWithTarget(KTNode* pTarget)
{
    KTFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

void KTActionInterval::step(float dt)
{
    // The first step's dt is dropped so that update sees 0: with duration 1 and steps of 0.5,
    // progress is 0, 0.5, 1.
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0.0f;
    } else {
        m_elapsed += dt;
    }
    const float t = m_elapsed / std::max(m_fDuration, FLT_EPSILON);
    // Written so that NaN reads as the end.
    update(t < 1.0f ? std::max(t, 0.0f) : 1.0f);
}

KTFiniteTimeAction* KTActionInterval::reverse()
{
    return nullptr;
}

} // namespace kite

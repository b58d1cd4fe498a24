/*
 * Drives an inner action past its end value at once and lets it swing back and forth around 1 with
 * a shrinking wave.
 */
#include "kite/core/actions/KTEaseElasticOut.h"

#include "kite/core/actions/KTEaseElasticIn.h"

#include <cmath>

namespace kite {

namespace {
constexpr float kTwoPi = 3.1415927f * 2;
} // namespace

KTEaseElasticOut* KTEaseElasticOut::create(KTActionInterval* pAction)
{
    return create(pAction, 0.3f);
}

KTEaseElasticOut* KTEaseElasticOut::create(KTActionInterval* pAction, float fPeriod)
{
    return createAround<KTEaseElasticOut>(pAction, fPeriod);
}

KTObject* KTEaseElasticOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseElasticOut>(pZone);
}

void KTEaseElasticOut::update(float time)
{
    if (time == 0.0f || time == 1.0f) {
        m_pInner->update(time);
        return;
    }
    // The swing halves with each tenth of the run. With period 0.3, time 0.1 gives 0.5 × 0.5 + 1 =
    // 1.25.
    m_pInner->update(exp2f(-10 * time) * sinf((time - m_fPeriod / 4) * kTwoPi / m_fPeriod) + 1);
}

KTFiniteTimeAction* KTEaseElasticOut::reverse()
{
    return reverseAs<KTEaseElasticIn>();
}

} // namespace kite

/*
 * Drives an inner action with a wave that grows up to the middle of the run and dies away after
 * it.
 */
#include "kite/core/actions/KTEaseElasticInOut.h"

#include <cmath>

namespace kite {

namespace {
constexpr float kTwoPi = 3.1415927f * 2;
} // namespace

KTEaseElasticInOut* KTEaseElasticInOut::create(KTActionInterval* pAction)
{
    return create(pAction, 0.3f);
}

KTEaseElasticInOut* KTEaseElasticInOut::create(KTActionInterval* pAction, float fPeriod)
{
    return createAround<KTEaseElasticInOut>(pAction, fPeriod);
}

KTObject* KTEaseElasticInOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseElasticInOut>(pZone);
}

void KTEaseElasticInOut::update(float time)
{
    if (time == 0.0f || time == 1.0f) {
        m_pInner->update(time);
        return;
    }
    const float u = time * 2;
    // The period is a divisor below, so 0 is replaced before its first use.
    if (m_fPeriod == 0.0f)
        m_fPeriod = 0.3f * 1.5f;
    const float s = m_fPeriod / 4;
    const float w = u - 1;
    const float wave = sinf((w - s) * kTwoPi / m_fPeriod);
    // The halves meet at w = 0: the wave is -1 there, so one side gives 0.5 × 1 and the other -0.5
    // + 1, both 0.5.
    m_pInner->update(w < 0 ? -0.5f * exp2f(10 * w) * wave : exp2f(-10 * w) * wave * 0.5f + 1);
}

KTFiniteTimeAction* KTEaseElasticInOut::reverse()
{
    return reverseAs<KTEaseElasticInOut>();
}

} // namespace kite

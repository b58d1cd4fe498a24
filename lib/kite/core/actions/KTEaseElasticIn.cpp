/*
 * Drives an inner action along a sine wave whose swing grows toward the end, with the two ends
 * passed on unchanged.
 */
#include "kite/core/actions/KTEaseElasticIn.h"

#include "kite/core/actions/KTEaseElasticOut.h"

#include <cmath>

namespace kite {

namespace {
constexpr float kTwoPi = 3.1415927f * 2;
} // namespace

KTEaseElasticIn* KTEaseElasticIn::create(KTActionInterval* pAction)
{
    return create(pAction, 0.3f);
}

KTEaseElasticIn* KTEaseElasticIn::create(KTActionInterval* pAction, float fPeriod)
{
    return createAround<KTEaseElasticIn>(pAction, fPeriod);
}

KTObject* KTEaseElasticIn::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseElasticIn>(pZone);
}

void KTEaseElasticIn::update(float time)
{
    if (time == 0.0f || time == 1.0f) {
        m_pInner->update(time);
        return;
    }
    // w runs between -1 and 0, and the swing doubles with each tenth of the run. With period 0.3,
    // time 0.9 gives -0.5 × 0.5 = -0.25, so the inner action gets values below 0.
    const float w = time - 1;
    m_pInner->update(-exp2f(10 * w) * sinf((w - m_fPeriod / 4) * kTwoPi / m_fPeriod));
}

KTFiniteTimeAction* KTEaseElasticIn::reverse()
{
    return reverseAs<KTEaseElasticOut>();
}

} // namespace kite

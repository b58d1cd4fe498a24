/*
 * Turns an absolute curve into the relative one that the inherited update draws. The absolute
 * points stay untouched in m_sToConfig, so copies and later starts work from them.
 */
#include "kite/core/actions/KTBezierTo.h"

namespace kite {

KTBezierTo* KTBezierTo::create(float t, const ktBezierConfig& c)
{
    auto* pAction = new KTBezierTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(t, c));
}

bool KTBezierTo::initWithDuration(float t, const ktBezierConfig& c)
{
    KTActionInterval::initWithDuration(t);
    m_sToConfig = c;
    return true;
}

KTObject* KTBezierTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTBezierTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_sToConfig);
    return copy.get();
}

void KTBezierTo::startWithTarget(KTNode* pTarget)
{
    // Must run first, as it sets up m_position, whose start is subtracted below: an end of 80 from
    // a start of 50 becomes 30.
    KTBezierBy::startWithTarget(pTarget);
    const KTPoint start = m_position.start;
    m_sConfig.controlPoint_1 = m_sToConfig.controlPoint_1 - start;
    m_sConfig.controlPoint_2 = m_sToConfig.controlPoint_2 - start;
    m_sConfig.endPosition = m_sToConfig.endPosition - start;
}

} // namespace kite

/*
 * Skews a node by relative angles, with the update inherited from KTSkewTo. The given angles are
 * kept apart from the end skew, because each start recomputes the end from the node; copies and
 * the reverse therefore use the kept angles.
 */
#include "kite/core/actions/KTSkewBy.h"

namespace kite {

KTSkewBy* KTSkewBy::create(float t, float deltaSkewX, float deltaSkewY)
{
    auto* pAction = new KTSkewBy();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(t, deltaSkewX, deltaSkewY));
}

bool KTSkewBy::initWithDuration(float t, float sx, float sy)
{
    KTSkewTo::initWithDuration(t, sx, sy);
    m_fSkewX = sx;
    m_fSkewY = sy;
    return true;
}

KTObject* KTSkewBy::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTSkewBy> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    return copy.get();
}

void KTSkewBy::startWithTarget(KTNode* pTarget)
{
    KTSkewTo::startWithTarget(pTarget);
    // Replaces the shortened deltas the base call has just set, so a skew by 270 runs the full 270
    // and not -90.
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

KTFiniteTimeAction* KTSkewBy::reverse()
{
    return create(m_fDuration, -m_fSkewX, -m_fSkewY);
}

} // namespace kite

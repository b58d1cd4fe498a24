/*
 * Multiplies a node's scale by reusing the interpolation of KTScaleTo. The inherited end scales
 * hold factors here, and only the deltas are worked out differently when the action starts.
 */
#include "kite/core/actions/KTScaleBy.h"

namespace kite {

KTScaleBy* KTScaleBy::create(float duration, float s)
{
    return create(duration, s, s);
}

KTScaleBy* KTScaleBy::create(float duration, float sx, float sy)
{
    auto* pAction = new KTScaleBy();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, sx, sy));
}

KTObject* KTScaleBy::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTScaleBy> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy.get();
}

void KTScaleBy::startWithTarget(KTNode* pTarget)
{
    KTScaleTo::startWithTarget(pTarget);
    // Must follow the base call, which reads the start scales and sets deltas meant for an
    // absolute end scale. Start 2 with factor 3 gives a delta of 4, so the node ends at 6.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

KTFiniteTimeAction* KTScaleBy::reverse()
{
    return create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY);
}

} // namespace kite

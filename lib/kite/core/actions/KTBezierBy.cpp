/*
 * Evaluates a cubic curve for each axis and places the node at the resulting offset through
 * m_position. The curve starts at 0 because its points are relative to the node's position, which
 * startWithTarget hands to m_position.begin before any update.
 */
#include "kite/core/actions/KTBezierBy.h"

#include <cmath>

namespace kite {

namespace {
/// One axis of the curve from a through control points b and c to d.
float bezierat(float a, float b, float c, float d, float t)
{
    // The four weights add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, so 0, 30, 60 and 90
    // give 45.
    return ((powf(1 - t, 3) * a + 3 * t * (powf(1 - t, 2)) * b) + 3 * powf(t, 2) * (1 - t) * c) +
           powf(t, 3) * d;
}
} // namespace

KTBezierBy* KTBezierBy::create(float t, const ktBezierConfig& c)
{
    auto* pAction = new KTBezierBy();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(t, c));
}

bool KTBezierBy::initWithDuration(float t, const ktBezierConfig& c)
{
    KTActionInterval::initWithDuration(t);
    m_sConfig = c;
    return true;
}

KTObject* KTBezierBy::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTBezierBy> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_sConfig);
    return copy.get();
}

void KTBezierBy::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_position.begin(pTarget);
}

void KTBezierBy::update(float time)
{
    if (m_pTarget == nullptr)
        return;
    const ktBezierConfig& c = m_sConfig;
    const float x = bezierat(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, time);
    const float y = bezierat(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, time);
    m_position.place(m_pTarget, KTPoint(x, y));
}

KTFiniteTimeAction* KTBezierBy::reverse()
{
    // The old end becomes the origin and the control points swap roles: end 100 with controls 20
    // and 70 turns into end -100 with controls -30 and -80.
    ktBezierConfig r;
    r.endPosition = -m_sConfig.endPosition;
    r.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
    r.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
    return create(m_fDuration, r);
}

} // namespace kite

/*
 * Raises or lowers the grid vertices that lie within a radius of the lens centre. The work hangs
 * on m_bDirty: init, a start and a changed position set it, and update() clears it, so the other
 * frames cost nothing.
 */
#include "kite/core/actions/KTLens3D.h"

#include "kite/core/gl/KTGrid3D.h"

#include <cmath>

namespace kite {

KTLens3D* KTLens3D::create(float duration, const KTSize& gridSize, const KTPoint& position, float radius)
{
    return createWith<KTLens3D>(duration, gridSize, position, radius);
}

bool KTLens3D::initWithDuration(float duration, const KTSize& gridSize, const KTPoint& position, float radius)
{
    if (!KTGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    // A placeholder, so that the comparison in setPosition() has a defined value to work against.
    m_position = KTPoint(-1, -1);
    setPosition(position);
    m_fRadius = radius;
    m_fLensEffect = 0.7f;
    m_bConcave = false;
    m_bDirty = true;
    return true;
}

void KTLens3D::setPosition(const KTPoint& position)
{
    if (!position.equals(m_position)) {
        m_position = position;
        m_bDirty = true;
    }
}

KTObject* KTLens3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTLens3D>(pZone, m_sGridSize, m_position, m_fRadius);
}

void KTLens3D::startWithTarget(KTNode* pTarget)
{
    KTGrid3DAction::startWithTarget(pTarget);
    // Every run deforms the grid it starts on at least once.
    m_bDirty = true;
}

void KTLens3D::update(float)
{
    if (!m_bDirty)
        return;
    deformVertices([&](int, int, ktVertex3F& v) {
        const KTPoint toCentre = m_position - KTPoint(v.x, v.y);
        const float distance = toCentre.getLength();
        // Written as a negation so that a NaN distance also leaves the vertex alone.
        if (!(distance < m_fRadius))
            return false;
        float pre = (m_fRadius - distance) / m_fRadius;
        // logf(0) is minus infinity, so a zero is replaced by a small positive value.
        if (pre == 0.0f)
            pre = 0.001f;
        // This is pre to the power of the lens effect, times the radius. For radius 100 and
        // distance 50, pre is 0.5, the new radius about 61.6, and z changes by about 43.1.
        const float newRadius = expf(logf(pre) * m_fLensEffect) * m_fRadius;
        if (distance > 0)
            v.z += (m_bConcave ? -1.0f : 1.0f) * fabsf(newRadius) * m_fLensEffect;
        return true;
    });
    m_bDirty = false;
}

} // namespace kite

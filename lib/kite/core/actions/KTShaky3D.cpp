/*
 * Shakes the vertices of a grid by giving each one fresh random offsets on every update. The
 * progress is ignored, so the shaking neither grows nor fades over the duration. Init stores the
 * range and the z switch, which update and copies use.
 */
#include "kite/core/actions/KTShaky3D.h"

#include "kite/core/gl/KTGrid3D.h"

namespace kite {

KTShaky3D* KTShaky3D::create(float duration, const KTSize& gridSize, int range, bool shakeZ)
{
    return createWith<KTShaky3D>(duration, gridSize, range, shakeZ);
}

bool KTShaky3D::initWithDuration(float duration, const KTSize& gridSize, int range, bool shakeZ)
{
    if (!KTGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

KTObject* KTShaky3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTShaky3D>(pZone, m_sGridSize, m_nRandrange, m_bShakeZ);
}

void KTShaky3D::update(float)
{
    deformVertices([&](int, int, ktVertex3F& v) {
        // Each axis has its own call, so x and y do not move in step.
        v.x += ktRandomJitter(m_nRandrange);
        v.y += ktRandomJitter(m_nRandrange);
        if (m_bShakeZ)
            v.z += ktRandomJitter(m_nRandrange);
        return true;
    });
}

} // namespace kite

/*
 * Wraps the target's grid round a cone whose apex height and angle depend on progress alone, so
 * both are worked out once per update before the vertices are visited.
 */
#include "kite/core/actions/KTPageTurn3D.h"

#include "kite/core/gl/KTGrid3D.h"

#include <algorithm>
#include <cmath>

namespace kite {

KTPageTurn3D* KTPageTurn3D::create(float duration, const KTSize& gridSize)
{
    return createWith<KTPageTurn3D>(duration, gridSize);
}

KTObject* KTPageTurn3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTPageTurn3D>(pZone, m_sGridSize);
}

void KTPageTurn3D::update(float time)
{
    // The apex stays at y -100 until progress 0.25, then drops quadratically: at 0.75, tt is 0.5,
    // deltaAy is 125 and ay is -225.
    const float tt = std::max(time - 0.25f, 0.0f);
    const float deltaAy = tt * tt * 500;
    const float ay = -100 - deltaAy;
    const float theta = 1.5707964f - sqrtf(time) * 1.5707964f;
    const float sinTheta = sinf(theta);
    const float cosTheta = cosf(theta);
    deformVertices([&](int, int, ktVertex3F& v) {
        // The radius and alpha must be taken before v.x is overwritten. At progress 0 sinTheta is
        // 1, so beta equals alpha and x and y come out unchanged.
        const float radius = sqrtf(v.x * v.x + (v.y - ay) * (v.y - ay));
        const float r = radius * sinTheta;
        const float alpha = asinf(v.x / radius);
        const float beta = alpha / sinTheta;
        const float cosBeta = cosf(beta);
        // Points wrapped past the cone are pinned to its axis.
        v.x = static_cast<double>(beta) <= 3.141592653589793 ? r * sinf(beta) : 0.0f;
        v.y = radius + ay - r * (1 - cosBeta) * sinTheta;
        v.z = std::max(r * (1 - cosBeta) * cosTheta / 7, 0.5f);
        return true;
    });
}

} // namespace kite

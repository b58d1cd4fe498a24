#include "kite/core/actions/KTFlipX3D.h"

#include "kite/core/gl/KTGrid3D.h"

#include <cmath>

namespace kite {

KTFlipX3D* KTFlipX3D::create(float duration)
{
    return createWith<KTFlipX3D>(duration);
}

bool KTFlipX3D::initWithDuration(float duration)
{
    return KTGrid3DAction::initWithDuration(duration, KTSize(1, 1));
}

bool KTFlipX3D::initWithSize(const KTSize& gridSize, float duration)
{
    if (gridSize.width != 1 || gridSize.height != 1)
        return false;
    return KTGrid3DAction::initWithDuration(duration, gridSize);
}

KTObject* KTFlipX3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTFlipX3D>(pZone);
}

KTFlipX3D::Fold KTFlipX3D::foldAt(float time, float edge)
{
    const float angle = kKTGridPi * time;
    const float mz = sinf(angle);
    const float my = cosf(angle / 2);
    return Fold{edge - edge * my, fabsf(floorf(mz * edge * 0.25f))};
}

void KTFlipX3D::update(float time)
{
    if (grid3D() == nullptr)
        return;
    const float x0 = originalVertex(KTPoint(1, 1)).x;
    const float x1 = originalVertex(KTPoint(0, 0)).x;
    // A mirrored grid has its columns the other way round.
    const bool normal = x0 > x1;
    const KTPoint a = normal ? KTPoint(0, 0) : KTPoint(1, 0);
    const KTPoint b = normal ? KTPoint(0, 1) : KTPoint(1, 1);
    const KTPoint c = normal ? KTPoint(1, 0) : KTPoint(0, 0);
    const KTPoint d = normal ? KTPoint(1, 1) : KTPoint(0, 1);
    const Fold fold = foldAt(time, normal ? x0 : x1);
    for (const KTPoint& near : {a, b}) {
        ktVertex3F v = originalVertex(near);
        v.x = fold.in;
        v.z += fold.depth;
        setVertex(near, v);
    }
    for (const KTPoint& far : {c, d}) {
        ktVertex3F v = originalVertex(far);
        v.x -= fold.in;
        v.z -= fold.depth;
        setVertex(far, v);
    }
}

} // namespace kite

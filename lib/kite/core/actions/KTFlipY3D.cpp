#include "kite/core/actions/KTFlipY3D.h"

#include "kite/core/gl/KTGrid3D.h"

namespace kite {

KTFlipY3D* KTFlipY3D::create(float duration)
{
    return createWith<KTFlipY3D>(duration);
}

KTObject* KTFlipY3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTFlipY3D>(pZone);
}

void KTFlipY3D::update(float time)
{
    if (grid3D() == nullptr)
        return;
    const float y0 = originalVertex(KTPoint(1, 1)).y;
    const float y1 = originalVertex(KTPoint(0, 0)).y;
    // A mirrored grid has its rows the other way round.
    const bool normal = y0 > y1;
    const KTPoint a = normal ? KTPoint(0, 0) : KTPoint(0, 1);
    const KTPoint b = normal ? KTPoint(0, 1) : KTPoint(0, 0);
    const KTPoint c = normal ? KTPoint(1, 0) : KTPoint(1, 1);
    const KTPoint d = normal ? KTPoint(1, 1) : KTPoint(1, 0);
    const Fold fold = foldAt(time, normal ? y0 : y1);
    for (const KTPoint& near : {a, c}) {
        ktVertex3F v = originalVertex(near);
        v.y = fold.in;
        v.z += fold.depth;
        setVertex(near, v);
    }
    for (const KTPoint& far : {b, d}) {
        ktVertex3F v = originalVertex(far);
        v.y -= fold.in;
        v.z -= fold.depth;
        setVertex(far, v);
    }
}

} // namespace kite

/*
 * Runs the fold inherited from KTFlipX3D on the y axis, in vertex and grid coordinates alike.
 */
#include "kite/core/actions/KTFlipY3D.h"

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
    flipAlong(time, &ktVertex3F::y, &KTPoint::y);
}

} // namespace kite

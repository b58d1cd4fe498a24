/*
 * Turns a grid of one cell over like a card by moving its four corners. update() picks the axis,
 * foldAt computes how far the corners travel, and flipAlong applies that to the original vertices,
 * so nothing adds up between updates.
 */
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
    // Just the four corners of one cell are moved, so other grid sizes are refused.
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
    // At time 0 both parts are 0. With kKTGridPi as pi and an edge of 480, time 0.5 gives in = 480
    // - 339.4, about 140.6, and depth = 120.
    return Fold{edge - edge * my, fabsf(floorf(mz * edge * 0.25f))};
}

// Both member pointers have to name the same axis, one in vertex and one in grid coordinates.
void KTFlipX3D::flipAlong(float time, float ktVertex3F::*axis, float KTPoint::*gridAxis)
{
    if (grid3D() == nullptr)
        return;
    const float end = originalVertex(KTPoint(1, 1)).*axis;
    const float start = originalVertex(KTPoint(0, 0)).*axis;
    // A mirrored grid has its cells the other way round along the axis: the
    // edge that folds in is then the one at grid coordinate 1.
    const bool normal = end > start;
    const Fold fold = foldAt(time, normal ? end : start);
    for (const KTPoint& corner : {KTPoint(0, 0), KTPoint(0, 1), KTPoint(1, 0), KTPoint(1, 1)}) {
        ktVertex3F v = originalVertex(corner);
        // When in reaches the full edge, these corners lie at the edge and the others at 0, so the
        // sides have changed places.
        if ((corner.*gridAxis == 0) == normal) {
            v.*axis = fold.in;
            v.z += fold.depth;
        } else {
            v.*axis -= fold.in;
            v.z -= fold.depth;
        }
        setVertex(corner, v);
    }
}

void KTFlipX3D::update(float time)
{
    flipAlong(time, &ktVertex3F::x, &KTPoint::x);
}

} // namespace kite

#pragma once
// Flips the target around its vertical middle line over the duration, on a
// grid of exactly one cell: half way it is seen edge-on, at the end from
// behind (mirrored).

#include "kite/core/actions/KTGrid3DAction.h"

namespace kite {

class KTFlipX3D : public KTGrid3DAction
{
public:
    /// Autoreleased, on a 1 x 1 grid.
    static KTFlipX3D* create(float duration);

    KTFlipX3D() = default;

    using KTGridAction::initWithDuration;
    /// A 1 x 1 grid.
    virtual bool initWithDuration(float duration);
    /// False unless the size is exactly 1 x 1.
    virtual bool initWithSize(const KTSize& gridSize, float duration);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

protected:
    /// The flip's fold at t: the depth of the near edge and how far the far
    /// edge comes in, from the grid's extent `edge` along the flipped axis.
    struct Fold {
        float in;
        float depth;
    };
    static Fold foldAt(float time, float edge);
    /// Folds the grid at t along one axis: `axis` picks the vertex coordinate
    /// that moves, `gridAxis` the same axis in grid coordinates.
    void flipAlong(float time, float ktVertex3F::*axis, float KTPoint::*gridAxis);
};

} // namespace kite

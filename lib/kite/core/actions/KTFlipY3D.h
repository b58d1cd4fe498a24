#pragma once
// Flips the target around its horizontal middle line, as KTFlipX3D does
// around the vertical one.

#include "kite/core/actions/KTFlipX3D.h"

namespace kite {

class KTFlipY3D : public KTFlipX3D
{
public:
    /// Autoreleased, on a 1 x 1 grid.
    static KTFlipY3D* create(float duration);

    KTFlipY3D() = default;

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
};

} // namespace kite

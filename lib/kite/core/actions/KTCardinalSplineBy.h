#pragma once
// A cardinal spline through points given as offsets from the node's
// position at the start.

#include "kite/core/actions/KTCardinalSplineTo.h"

namespace kite {

class KTCardinalSplineBy : public KTCardinalSplineTo
{
public:
    /// Autoreleased; null (with a log line) for a null point array.
    static KTCardinalSplineBy* create(float duration, KTPointArray* points, float tension);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// The same path traced back from its end, as offsets.
    KTFiniteTimeAction* reverse() override;
    void updatePosition(const KTPoint& newPos) override;

protected:
    /// The offsets of the reversed path: the points turned into steps,
    /// reversed and negated, then added up again from the end's offset.
    KTPointArray* reversedOffsets() const;

    KTPoint m_startPosition;
};

} // namespace kite

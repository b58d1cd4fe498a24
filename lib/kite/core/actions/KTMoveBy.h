#pragma once
// Moves the node by a delta (points). Movements made by others during the
// run are kept, and several moves on one node add up.

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/actions/ktStackedPosition.h"

namespace kite {

class KTMoveBy : public KTActionInterval
{
public:
    static KTMoveBy* create(float duration, const KTPoint& deltaPosition);

    bool initWithDuration(float duration, const KTPoint& deltaPosition);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;
    /// A move by the negated delta.
    KTFiniteTimeAction* reverse() override;

protected:
    KTPoint m_positionDelta;
    ktStackedPosition m_position;
};

} // namespace kite

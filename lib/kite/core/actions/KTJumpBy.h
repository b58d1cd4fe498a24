#pragma once
// Moves the node by a delta (points) in a number of parabolic jumps of a
// given height. Movements made by others during the run are kept.

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/actions/ktStackedPosition.h"

namespace kite {

class KTJumpBy : public KTActionInterval
{
public:
    static KTJumpBy* create(float duration, const KTPoint& position, float height, unsigned int jumps);

    bool initWithDuration(float duration, const KTPoint& position, float height, unsigned int jumps);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;
    /// The same jumps by the negated delta.
    KTFiniteTimeAction* reverse() override;

protected:
    KTPoint m_delta;
    float m_height = 0.0f;
    unsigned int m_nJumps = 0;
    ktStackedPosition m_position;
};

} // namespace kite

#pragma once
// Marks the target's active grid for reuse: the next `times` grid actions
// started on the node of the same grid size keep its deformed shape as their
// starting shape instead of installing a fresh grid.

#include "kite/core/actions/KTActionInstant.h"

namespace kite {

class KTReuseGrid : public KTActionInstant
{
public:
    static KTReuseGrid* create(int times);

    KTReuseGrid() = default;

    bool initWithTimes(int times);
    int getTimes() const { return m_nTimes; }

    KTObject* copyWithZone(KTZone* pZone) override;
    /// Adds times to the reuse count of the target's grid when it is active.
    void startWithTarget(KTNode* pTarget) override;

private:
    int m_nTimes = 0;
};

} // namespace kite

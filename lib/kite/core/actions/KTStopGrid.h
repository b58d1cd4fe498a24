#pragma once
// Switches the target's active grid off (which gives the director its
// projection back); the grid stays attached, inactive.

#include "kite/core/actions/KTActionInstant.h"

namespace kite {

class KTStopGrid : public KTActionInstant
{
public:
    static KTStopGrid* create();

    KTStopGrid() = default;

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
};

} // namespace kite

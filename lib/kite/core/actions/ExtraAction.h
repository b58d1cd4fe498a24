#pragma once
// The padding action: no time, no effect. It completes sequences and spawns
// built from a single action.

#include "kite/core/actions/KTFiniteTimeAction.h"

namespace kite {

class ExtraAction : public KTFiniteTimeAction
{
public:
    static ExtraAction* create();

    /// A new padding action (the zone and the tag are not used).
    KTObject* copyWithZone(KTZone* pZone) override;
    /// A new padding action.
    ExtraAction* reverse() override;
    void update(float time) override;
    void step(float dt) override;
};

} // namespace kite

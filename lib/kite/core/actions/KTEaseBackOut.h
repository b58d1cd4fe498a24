#pragma once
// Overshoots a little, then comes back.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseBackOut : public KTActionEase
{
public:
    static KTEaseBackOut* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseBackIn.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

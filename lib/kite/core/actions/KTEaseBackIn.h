#pragma once
// Backs up a little (about 10 %) before moving.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseBackIn : public KTActionEase
{
public:
    static KTEaseBackIn* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseBackOut.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

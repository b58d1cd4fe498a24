#pragma once
// Backs up at the start and overshoots at the end.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseBackInOut : public KTActionEase
{
public:
    static KTEaseBackInOut* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseBackInOut.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

#pragma once
// Starts and ends very slowly.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseExponentialInOut : public KTActionEase
{
public:
    static KTEaseExponentialInOut* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseExponentialInOut.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

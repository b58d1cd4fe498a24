#pragma once
// Ends slowly along a quarter of a sine.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseSineOut : public KTActionEase
{
public:
    static KTEaseSineOut* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseSineIn.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

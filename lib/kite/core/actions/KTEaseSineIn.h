#pragma once
// Starts slowly along a quarter of a cosine.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseSineIn : public KTActionEase
{
public:
    static KTEaseSineIn* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseSineOut.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

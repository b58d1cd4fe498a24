#pragma once
// Starts and ends slowly along half a cosine.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseSineInOut : public KTActionEase
{
public:
    static KTEaseSineInOut* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseSineInOut.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

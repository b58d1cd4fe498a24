/*
 * Declares the ease that uses the shared bounce curve directly, with the bounces getting smaller
 * towards the end.
 */
#pragma once
// Bounces on arrival.

#include "kite/core/actions/KTEaseBounce.h"

namespace kite {

class KTEaseBounceOut : public KTEaseBounce
{
public:
    static KTEaseBounceOut* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseBounceIn.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

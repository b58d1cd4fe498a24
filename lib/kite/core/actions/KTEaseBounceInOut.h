/*
 * Declares the ease that joins a bounce-in and a bounce-out half and is its own counterpart in
 * reverse.
 */
#pragma once
// Bounces at both ends.

#include "kite/core/actions/KTEaseBounce.h"

namespace kite {

class KTEaseBounceInOut : public KTEaseBounce
{
public:
    static KTEaseBounceInOut* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseBounceInOut.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

#pragma once
// Skews the node by angles (degrees) from its reduced start skew.

#include "kite/core/actions/KTSkewTo.h"

namespace kite {

class KTSkewBy : public KTSkewTo
{
public:
    static KTSkewBy* create(float t, float deltaSkewX, float deltaSkewY);

    bool initWithDuration(float t, float sx, float sy) override;

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// A skew by the negated angles.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

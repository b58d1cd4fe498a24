#pragma once
// Makes the node visible.

#include "kite/core/actions/KTActionInstant.h"

namespace kite {

class KTShow : public KTActionInstant
{
public:
    static KTShow* create();

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// A new KTHide.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

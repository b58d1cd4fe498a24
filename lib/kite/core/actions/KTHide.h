#pragma once
// Hides the node.

#include "kite/core/actions/KTActionInstant.h"

namespace kite {

class KTHide : public KTActionInstant
{
public:
    static KTHide* create();

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// A new KTShow.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

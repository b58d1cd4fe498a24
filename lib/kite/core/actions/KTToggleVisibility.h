#pragma once
// Shows a hidden node and hides a visible one.

#include "kite/core/actions/KTActionInstant.h"

namespace kite {

class KTToggleVisibility : public KTActionInstant
{
public:
    static KTToggleVisibility* create();

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
};

} // namespace kite

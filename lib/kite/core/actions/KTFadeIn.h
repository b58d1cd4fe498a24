#pragma once
// Raises the node's opacity from 0 to 255.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTFadeIn : public KTActionInterval
{
public:
    static KTFadeIn* create(float d);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// A KTFadeOut of the same duration.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

#pragma once
// Lowers the node's opacity from 255 to 0.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTFadeOut : public KTActionInterval
{
public:
    static KTFadeOut* create(float d);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// A KTFadeIn of the same duration.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite

#pragma once
// Flips a sprite's texture upside down (or back). A target
// that is not a sprite is refused with a log line.

#include "kite/core/actions/KTActionInstant.h"

namespace kite {

class KTFlipY : public KTActionInstant
{
public:
    static KTFlipY* create(bool y);

    bool initWithFlipY(bool y);
    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// A flip with the opposite flag.
    KTFiniteTimeAction* reverse() override;

private:
    bool m_bFlipY = false;
};

} // namespace kite

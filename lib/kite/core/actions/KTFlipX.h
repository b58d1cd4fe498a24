#pragma once
// Flips a sprite's texture left to right (or back). A target
// that is not a sprite is refused with a log line.

#include "kite/core/actions/KTActionInstant.h"

namespace kite {

class KTFlipX : public KTActionInstant
{
public:
    static KTFlipX* create(bool x);

    bool initWithFlipX(bool x);
    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// A flip with the opposite flag.
    KTFiniteTimeAction* reverse() override;

private:
    bool m_bFlipX = false;
};

} // namespace kite

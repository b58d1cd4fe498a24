#pragma once
// An action that lasts a known time (seconds) and may have a reverse: the
// base of everything a sequence, spawn or repeat can hold.

#include "kite/core/actions/KTAction.h"

namespace kite {

class KTFiniteTimeAction : public KTAction
{
public:
    KTFiniteTimeAction() = default;

    /// Copies the tag and the duration.
    KTObject* copyWithZone(KTZone* pZone) override;
    /// A new autoreleased action playing the opposite motion; null where the
    /// class has none.
    virtual KTFiniteTimeAction* reverse();

    /// Seconds.
    float getDuration() const { return m_fDuration; }
    void setDuration(float fDuration) { m_fDuration = fDuration; }

protected:
    float m_fDuration = 0.0f;
};

} // namespace kite

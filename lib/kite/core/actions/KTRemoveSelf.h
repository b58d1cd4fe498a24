#pragma once
// Removes the node from its parent, cleaning it up (its actions and timers
// stop) when asked.

#include "kite/core/actions/KTActionInstant.h"

namespace kite {

class KTRemoveSelf : public KTActionInstant
{
public:
    static KTRemoveSelf* create(bool isNeedCleanUp = true);

    bool init(bool isNeedCleanUp);
    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// A new KTRemoveSelf with the same flag.
    KTFiniteTimeAction* reverse() override;

private:
    bool m_bIsNeedCleanUp = true;
};

} // namespace kite

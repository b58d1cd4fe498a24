#pragma once
// Toggles the node's visibility a number of times; stopping it (even early)
// gives the node back the visibility it had at the start.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTBlink : public KTActionInterval
{
public:
    static KTBlink* create(float duration, unsigned int uBlinks);

    bool initWithDuration(float duration, unsigned int uBlinks);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    /// A blink of the same duration and count.
    KTFiniteTimeAction* reverse() override;

private:
    unsigned int m_nTimes = 0;
    bool m_bOriginalState = true;
};

} // namespace kite

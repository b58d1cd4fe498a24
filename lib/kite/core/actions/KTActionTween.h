#pragma once
// Animates a named number property of a node that implements
// KTActionTweenDelegate, from one value to another; the last update gives
// exactly the end value. Other nodes are left alone.

#include "kite/core/actions/KTActionInterval.h"

#include <string>

namespace kite {

class KTActionTween : public KTActionInterval
{
public:
    static KTActionTween* create(float aDuration, const char* key, float from, float to);

    /// A null key is refused with a log line.
    bool initWithDuration(float aDuration, const char* key, float from, float to);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float dt) override;
    /// The same key from `to` back to `from`.
    KTFiniteTimeAction* reverse() override;

private:
    std::string m_strKey;
    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    float m_fDelta = 0.0f;
};

} // namespace kite

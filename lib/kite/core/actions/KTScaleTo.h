#pragma once
// Scales the node to factors on each axis.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTScaleTo : public KTActionInterval
{
public:
    /// One factor for both axes.
    static KTScaleTo* create(float duration, float s);
    static KTScaleTo* create(float duration, float sx, float sy);

    bool initWithDuration(float duration, float sx, float sy);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fStartScaleX = 1.0f;
    float m_fStartScaleY = 1.0f;
    float m_fEndScaleX = 1.0f;
    float m_fEndScaleY = 1.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

} // namespace kite

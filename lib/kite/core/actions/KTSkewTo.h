#pragma once
// Skews the node to angles (degrees), the shorter way round. The start skew
// x is reduced modulo 180 and the start skew y modulo 360.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTSkewTo : public KTActionInterval
{
public:
    static KTSkewTo* create(float t, float sx, float sy);

    virtual bool initWithDuration(float t, float sx, float sy);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    float m_fStartSkewX = 0.0f;
    float m_fStartSkewY = 0.0f;
    float m_fEndSkewX = 0.0f;
    float m_fEndSkewY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

} // namespace kite

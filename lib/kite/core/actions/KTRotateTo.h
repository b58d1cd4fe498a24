#pragma once
// Turns the node to an angle (degrees) on each axis, the shorter way round.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTRotateTo : public KTActionInterval
{
public:
    /// One angle for both axes.
    static KTRotateTo* create(float fDuration, float fDeltaAngle);
    static KTRotateTo* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    virtual bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

private:
    float m_fDstAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fDiffAngleX = 0.0f;
    float m_fDstAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
    float m_fDiffAngleY = 0.0f;
};

} // namespace kite

#pragma once
// Turns the node by an angle (degrees, clockwise) on each axis.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTRotateBy : public KTActionInterval
{
public:
    /// One angle for both axes.
    static KTRotateBy* create(float fDuration, float fDeltaAngle);
    static KTRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;
    /// A turn by the negated angles.
    KTFiniteTimeAction* reverse() override;

private:
    float m_fAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
};

} // namespace kite

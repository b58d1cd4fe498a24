#pragma once
// Changes the node's colour by signed deltas per channel; every channel
// stays within 0..255.

#include "kite/core/actions/KTActionInterval.h"
#include "kite/host/OpenGLES.h"

namespace kite {

class KTTintBy : public KTActionInterval
{
public:
    static KTTintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;
    /// A tint by the negated deltas.
    KTFiniteTimeAction* reverse() override;

private:
    GLshort m_deltaR = 0;
    GLshort m_deltaG = 0;
    GLshort m_deltaB = 0;
    GLshort m_fromR = 0;
    GLshort m_fromG = 0;
    GLshort m_fromB = 0;
};

} // namespace kite

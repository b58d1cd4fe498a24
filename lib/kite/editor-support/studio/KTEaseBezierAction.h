#pragma once
// The studio editor's custom curve: the inner action's time follows a cubic
// Bézier of the four values a keyframe gives (p0 at t = 0, p3 at t = 1), so
// unlike the other eases it may start or end off 0 and 1. All four are 0
// until set, which holds the inner action at its start.

#include "kite/core/actions/KTActionEase.h"

namespace kite::extension {

class KTEaseBezierAction : public kite::KTActionEase
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTEaseBezierAction* create(kite::KTActionInterval* pAction);

    /// Keeps the parameters.
    kite::KTObject* copyWithZone(kite::KTZone* pZone) override;
    /// Hands the inner action p0·(1 − t)³ + 3·t·(1 − t)²·p1 + 3·t²·(1 − t)·p2 + p3·t³.
    void update(float time) override;
    /// The same curve backwards: parameters p3, p2, p1, p0 around the inner
    /// action's reverse.
    kite::KTFiniteTimeAction* reverse() override;
    virtual void setBezierParameters(float p0, float p1, float p2, float p3);

private:
    float m_p0 = 0;
    float m_p1 = 0;
    float m_p2 = 0;
    float m_p3 = 0;
};

} // namespace kite::extension

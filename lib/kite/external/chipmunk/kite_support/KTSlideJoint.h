#pragma once
// A joint that keeps the distance between its two anchors (relative to each
// body) between a minimum and a maximum.

#include "kite/external/chipmunk/kite_support/KTJoint.h"

namespace kite {

class KTSlideJoint : public KTJoint
{
public:
    /// Not autoreleased: the joint's own reference (see KTJoint). Null when a
    /// number is NaN or infinite.
    static KTSlideJoint* create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& anchorA,
                                const cpVect& anchorB, float min, float max);

    KTPhysicsVector* getAnchrA() override;
    void setAnchrA(KTPhysicsVector* anchor) override;
    KTPhysicsVector* getAnchrB() override;
    void setAnchrB(KTPhysicsVector* anchor) override;

    float getMin();
    /// Wakes both bodies.
    void setMin(float min);
    float getMax();
    /// Wakes both bodies.
    void setMax(float max);

private:
    KTSlideJoint() = default;
};

} // namespace kite

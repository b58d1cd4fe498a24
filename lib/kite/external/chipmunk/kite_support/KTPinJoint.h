#pragma once
// A joint that keeps its two anchors (relative to each body) at the distance
// they had when it was made.

#include "kite/external/chipmunk/kite_support/KTJoint.h"

namespace kite {

class KTPinJoint : public KTJoint
{
public:
    /// Not autoreleased: the joint's own reference (see KTJoint). Null when a
    /// number is NaN or infinite.
    static KTPinJoint* create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& anchorA,
                              const cpVect& anchorB);

    KTPhysicsVector* getAnchrA() override;
    void setAnchrA(KTPhysicsVector* anchor) override;
    KTPhysicsVector* getAnchrB() override;
    void setAnchrB(KTPhysicsVector* anchor) override;

    float getDist();
    /// Wakes both bodies.
    void setDist(float dist);

private:
    KTPinJoint() = default;
};

} // namespace kite

#pragma once
// A damped spring between two anchors (relative to each body); its rest
// length, stiffness and damping are set when it is made.

#include "kite/external/chipmunk/kite_support/KTJoint.h"

namespace kite {

class KTDampedSpringJoint : public KTJoint
{
public:
    /// Not autoreleased: the joint's own reference (see KTJoint). Null when a
    /// number is NaN or infinite.
    static KTDampedSpringJoint* create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& anchorA,
                                       const cpVect& anchorB, float restLength, float stiffness, float damping);

    KTPhysicsVector* getAnchrA() override;
    void setAnchrA(KTPhysicsVector* anchor) override;
    KTPhysicsVector* getAnchrB() override;
    void setAnchrB(KTPhysicsVector* anchor) override;

private:
    KTDampedSpringJoint() = default;
};

} // namespace kite

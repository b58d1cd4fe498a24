#pragma once
// A joint that keeps its two anchors (relative to each body) at one point.

#include "kite/external/chipmunk/kite_support/KTJoint.h"

namespace kite {

class KTPivotJoint : public KTJoint
{
public:
    /// Not autoreleased: the joint's own reference (see KTJoint). Null when a
    /// number is NaN or infinite.
    static KTPivotJoint* create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& anchorA,
                                const cpVect& anchorB);
    /// Through one pivot point in world coordinates.
    static KTPivotJoint* createWithPivot(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& pivot);

    KTPhysicsVector* getAnchrA() override;
    void setAnchrA(KTPhysicsVector* anchor) override;
    KTPhysicsVector* getAnchrB() override;
    void setAnchrB(KTPhysicsVector* anchor) override;

private:
    KTPivotJoint() = default;
};

} // namespace kite

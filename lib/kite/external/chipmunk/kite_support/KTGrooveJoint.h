#pragma once
// A joint that keeps body B's anchor on a groove of body A (its ends relative
// to body A). Its anchor A is the groove's first end.

#include "kite/external/chipmunk/kite_support/KTJoint.h"

namespace kite {

class KTGrooveJoint : public KTJoint
{
public:
    /// Not autoreleased: the joint's own reference (see KTJoint). Null when a
    /// number is NaN or infinite.
    static KTGrooveJoint* create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& grooveA,
                                 const cpVect& grooveB, const cpVect& anchorB);

    KTPhysicsVector* getAnchrA() override;
    void setAnchrA(KTPhysicsVector* anchor) override;
    KTPhysicsVector* getAnchrB() override;
    void setAnchrB(KTPhysicsVector* anchor) override;

    /// New autoreleased copies of the groove's ends.
    KTPhysicsVector* getGrooveA();
    KTPhysicsVector* getGrooveB();
    /// The library also turns the groove's direction; both wake both bodies.
    void setGrooveA(KTPhysicsVector* end);
    void setGrooveB(KTPhysicsVector* end);

private:
    KTGrooveJoint() = default;
};

} // namespace kite

/*
 * Builds a Chipmunk pin constraint between two bodies and passes its distance and anchors through
 * to that constraint, so this class adds no copy of them.
 */
#include "kite/external/chipmunk/kite_support/KTPinJoint.h"

#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

namespace kite {

KTPinJoint* KTPinJoint::create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& anchorA,
                               const cpVect& anchorB)
{
    if (!ktPhysicsAcceptFinite("pinJoint", anchorA.x, anchorA.y, anchorB.x, anchorB.y))
        return nullptr;
    auto* joint = new KTPinJoint();
    // Chipmunk measures the distance here, so the bodies must already be in place: unrotated at
    // (0, 0) and (30, 40) with zero anchors, they are held 50 apart.
    return made(joint, joint->init(bodyA, bodyB, cpPinJointNew(bodyA->getBody(), bodyB->getBody(), anchorA, anchorB),
                                   PIN_JOINT));
}

float KTPinJoint::getDist()
{
    return static_cast<float>(cpPinJointGetDist(getConstraint()));
}

void KTPinJoint::setDist(float dist)
{
    writeNumber(dist, cpPinJointSetDist, "setDist");
}

KTPhysicsVector* KTPinJoint::getAnchrA()
{
    return readVector(cpPinJointGetAnchorA);
}

// The stored distance is not measured again, so moving an anchor can make the solver shift the
// bodies.
void KTPinJoint::setAnchrA(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpPinJointSetAnchorA, "setAnchrA");
}

KTPhysicsVector* KTPinJoint::getAnchrB()
{
    return readVector(cpPinJointGetAnchorB);
}

void KTPinJoint::setAnchrB(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpPinJointSetAnchorB, "setAnchrB");
}

} // namespace kite

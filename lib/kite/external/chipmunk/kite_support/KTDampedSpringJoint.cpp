/*
 * Makes a Chipmunk damped spring between two bodies and gives access to its two anchors. create
 * checks the numbers, builds the constraint and passes it to the base class's init, which enters
 * the joint into the world. The accessors hand the matching library function to readVector or
 * writeVector, where the checks are made.
 */
#include "kite/external/chipmunk/kite_support/KTDampedSpringJoint.h"

#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

namespace kite {

KTDampedSpringJoint* KTDampedSpringJoint::create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& anchorA,
                                                 const cpVect& anchorB, float restLength, float stiffness,
                                                 float damping)
{
    // Checked before anything is allocated, so a refusal has nothing to free.
    if (!ktPhysicsAcceptFinite("dampedSpringJoint", anchorA.x, anchorA.y, anchorB.x, anchorB.y, restLength,
                               stiffness, damping))
        return nullptr;
    auto* joint = new KTDampedSpringJoint();
    cpConstraint* constraint =
        cpDampedSpringNew(bodyA->getBody(), bodyB->getBody(), anchorA, anchorB, restLength, stiffness, damping);
    return made(joint, joint->init(bodyA, bodyB, constraint, DAMPED_SPRING));
}

KTPhysicsVector* KTDampedSpringJoint::getAnchrA()
{
    return readVector(cpDampedSpringGetAnchorA);
}

void KTDampedSpringJoint::setAnchrA(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpDampedSpringSetAnchorA, "setAnchrA");
}

KTPhysicsVector* KTDampedSpringJoint::getAnchrB()
{
    return readVector(cpDampedSpringGetAnchorB);
}

void KTDampedSpringJoint::setAnchrB(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpDampedSpringSetAnchorB, "setAnchrB");
}

} // namespace kite

/*
 * Makes a Chipmunk groove joint and gives access to the groove's two ends and to body B's anchor.
 * create checks the numbers, builds the constraint and lets the base class's init enter the joint
 * into the world; the accessors hand a library function to readVector or writeVector. The groove's
 * first end is reached by two pairs of accessors, its own and the anchor A pair, so a change
 * through one shows in the other.
 */
#include "kite/external/chipmunk/kite_support/KTGrooveJoint.h"

#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

namespace kite {

KTGrooveJoint* KTGrooveJoint::create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& grooveA,
                                     const cpVect& grooveB, const cpVect& anchorB)
{
    if (!ktPhysicsAcceptFinite("grooveJoint", grooveA.x, grooveA.y, grooveB.x, grooveB.y, anchorB.x, anchorB.y))
        return nullptr;
    auto* joint = new KTGrooveJoint();
    cpConstraint* constraint = cpGrooveJointNew(bodyA->getBody(), bodyB->getBody(), grooveA, grooveB, anchorB);
    return made(joint, joint->init(bodyA, bodyB, constraint, GROOVE_JOINT));
}

KTPhysicsVector* KTGrooveJoint::getGrooveA()
{
    return readVector(cpGrooveJointGetGrooveA);
}

KTPhysicsVector* KTGrooveJoint::getGrooveB()
{
    return readVector(cpGrooveJointGetGrooveB);
}

void KTGrooveJoint::setGrooveA(KTPhysicsVector* end)
{
    writeVector(end, cpGrooveJointSetGrooveA, "setGrooveA");
}

void KTGrooveJoint::setGrooveB(KTPhysicsVector* end)
{
    writeVector(end, cpGrooveJointSetGrooveB, "setGrooveB");
}

KTPhysicsVector* KTGrooveJoint::getAnchrA()
{
    return readVector(cpGrooveJointGetGrooveA);
}

void KTGrooveJoint::setAnchrA(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpGrooveJointSetGrooveA, "setAnchrA");
}

KTPhysicsVector* KTGrooveJoint::getAnchrB()
{
    return readVector(cpGrooveJointGetAnchorB);
}

void KTGrooveJoint::setAnchrB(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpGrooveJointSetAnchorB, "setAnchrB");
}

} // namespace kite

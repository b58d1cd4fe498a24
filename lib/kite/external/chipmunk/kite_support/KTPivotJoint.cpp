/*
 * Joins two bodies at a shared point, given either as one anchor per body or as a single world
 * position. Both ways yield the same kind of constraint, whose anchors the accessors then read and
 * write.
 */
#include "kite/external/chipmunk/kite_support/KTPivotJoint.h"

#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

namespace kite {

KTPivotJoint* KTPivotJoint::create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& anchorA,
                                   const cpVect& anchorB)
{
    if (!ktPhysicsAcceptFinite("pivotJoint", anchorA.x, anchorA.y, anchorB.x, anchorB.y))
        return nullptr;
    auto* joint = new KTPivotJoint();
    // The anchors need not coincide in the world yet; if they are apart, the solver draws the
    // bodies together over the following steps.
    return made(joint, joint->init(bodyA, bodyB, cpPivotJointNew2(bodyA->getBody(), bodyB->getBody(), anchorA, anchorB),
                                   PIVOT_JOINT));
}

KTPivotJoint* KTPivotJoint::createWithPivot(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& pivot)
{
    if (!ktPhysicsAcceptFinite("pivotJoint", pivot.x, pivot.y))
        return nullptr;
    auto* joint = new KTPivotJoint();
    // Chipmunk turns the pivot into one local anchor per body from where the bodies are now: with
    // an unrotated body A at (4, 0), a pivot of (10, 0) gives anchor A (6, 0).
    return made(joint,
                joint->init(bodyA, bodyB, cpPivotJointNew(bodyA->getBody(), bodyB->getBody(), pivot), PIVOT_JOINT));
}

KTPhysicsVector* KTPivotJoint::getAnchrA()
{
    return readVector(cpPivotJointGetAnchorA);
}

void KTPivotJoint::setAnchrA(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpPivotJointSetAnchorA, "setAnchrA");
}

KTPhysicsVector* KTPivotJoint::getAnchrB()
{
    return readVector(cpPivotJointGetAnchorB);
}

void KTPivotJoint::setAnchrB(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpPivotJointSetAnchorB, "setAnchrB");
}

} // namespace kite

/*
 * Ties two bodies together with a range of allowed anchor distances instead of a fixed one, and
 * passes the limits and anchors through to the Chipmunk constraint.
 */
#include "kite/external/chipmunk/kite_support/KTSlideJoint.h"

#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

namespace kite {

KTSlideJoint* KTSlideJoint::create(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, const cpVect& anchorA,
                                   const cpVect& anchorB, float min, float max)
{
    // Runs before anything is allocated, so a refusal leaves nothing to free.
    if (!ktPhysicsAcceptFinite("slideJoint", anchorA.x, anchorA.y, anchorB.x, anchorB.y, min, max))
        return nullptr;
    auto* joint = new KTSlideJoint();
    // The joint acts only outside the range: with min 10 and max 50, anchors 70 apart are pulled
    // in, 5 apart are pushed out, and 30 apart are left alone.
    cpConstraint* constraint = cpSlideJointNew(bodyA->getBody(), bodyB->getBody(), anchorA, anchorB, min, max);
    return made(joint, joint->init(bodyA, bodyB, constraint, SLIDE_JOINT));
}

float KTSlideJoint::getMin()
{
    return static_cast<float>(cpSlideJointGetMin(getConstraint()));
}

void KTSlideJoint::setMin(float min)
{
    writeNumber(min, cpSlideJointSetMin, "setMin");
}

float KTSlideJoint::getMax()
{
    return static_cast<float>(cpSlideJointGetMax(getConstraint()));
}

// Lowering this below the current distance makes the solver pull the bodies in over later steps,
// not at once.
void KTSlideJoint::setMax(float max)
{
    writeNumber(max, cpSlideJointSetMax, "setMax");
}

KTPhysicsVector* KTSlideJoint::getAnchrA()
{
    return readVector(cpSlideJointGetAnchorA);
}

void KTSlideJoint::setAnchrA(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpSlideJointSetAnchorA, "setAnchrA");
}

KTPhysicsVector* KTSlideJoint::getAnchrB()
{
    return readVector(cpSlideJointGetAnchorB);
}

void KTSlideJoint::setAnchrB(KTPhysicsVector* anchor)
{
    writeVector(anchor, cpSlideJointSetAnchorB, "setAnchrB");
}

} // namespace kite

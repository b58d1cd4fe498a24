/*
 * Ties one Chipmunk constraint to its two bodies and their world until the joint dies. init takes
 * the constraint over and enters the joint into the world, didodJoint unlinks it, and the
 * destructor frees the constraint. Setters ask changeable first, while readVector needs just the
 * constraint and so still works on a broken joint.
 */
#include "kite/external/chipmunk/kite_support/KTJoint.h"

#include "kite/core/objects/KTObjectHold.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsVector.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

namespace kite {

bool KTJoint::init(KTPhysicsBody* bodyA, KTPhysicsBody* bodyB, cpConstraint* constraint, KTJointType type)
{
    if (constraint == nullptr)
        return false;
    // The link is kept instead of the world, so getWorld can answer null once the world is gone.
    m_world = bodyA->getWorld()->getLink();
    m_pBodyA = bodyA;
    m_pBodyB = bodyB;
    m_pConstraint = constraint;
    m_uType = type;
    cpConstraintSetUserData(constraint, this);
    getWorld()->addJoint(this);
    return true;
}

KTJoint::~KTJoint()
{
    if (m_pConstraint == nullptr)
        return;
    cpSpace* space = cpConstraintGetSpace(m_pConstraint);
    if (space != nullptr && !cpSpaceIsLocked(space))
        cpSpaceRemoveConstraint(space, m_pConstraint);
    cpConstraintFree(m_pConstraint);
}

void KTJoint::didodJoint()
{
    if (!ktPhysicsAccept(m_pBodyA != nullptr, "didodJoint", "the joint is already broken"))
        return;
    KTObjectHold hold(this);
    KTPhysicsBody* bodyA = m_pBodyA;
    KTPhysicsBody* bodyB = m_pBodyB;
    // Cleared before the lists are touched, so a nested call is refused at the check above and
    // cannot release twice.
    m_pBodyA = m_pBodyB = nullptr;
    bodyA->removeJoint(this);
    bodyB->removeJoint(this);
    if (KTPhysicsWorld* world = getWorld())
        world->removeJoint(this);
    release();
}

cpConstraint* KTJoint::changeable(const char* operation) const
{
    const bool ok = ktPhysicsAccept(m_pBodyA != nullptr, operation, "the joint is broken")
                    && ktPhysicsAccept(getWorld() != nullptr, operation, "the joint's world is gone");
    return ok ? m_pConstraint : nullptr;
}

KTPhysicsVector* KTJoint::readVector(VectorGetter getter) const
{
    return KTPhysicsVector::create(getter(m_pConstraint));
}

void KTJoint::writeVector(KTPhysicsVector* vector, VectorSetter setter, const char* operation)
{
    cpConstraint* constraint = changeable(operation);
    // The null test stands before the finite test because the latter reads the vector.
    if (constraint != nullptr && ktPhysicsAccept(vector != nullptr, operation, "no vector")
        && ktPhysicsAcceptFinite(operation, vector->getX(), vector->getY()))
        setter(constraint, vector->getVect());
}

void KTJoint::writeNumber(float value, NumberSetter setter, const char* operation)
{
    cpConstraint* constraint = changeable(operation);
    if (constraint != nullptr && ktPhysicsAcceptFinite(operation, value))
        setter(constraint, value);
}

} // namespace kite

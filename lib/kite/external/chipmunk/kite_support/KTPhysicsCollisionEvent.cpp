/*
 * Presents one Chipmunk arbiter to a collision listener as an autoreleased event object. Accessors
 * fetch the arbiter through a shared liveness check, per-contact ones through an index check on
 * top of it, so a stale event or bad index gives a zero, false or null answer instead of reaching
 * the library. Setters also refuse non-finite numbers before writing to the arbiter. The swapped
 * flag given at creation reverses the body order and the normal, so the two always agree.
 */
#include "kite/external/chipmunk/kite_support/KTPhysicsCollisionEvent.h"

#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

namespace kite {

namespace {

KTPoint pointOf(cpVect v)
{
    return KTPoint(static_cast<float>(v.x), static_cast<float>(v.y));
}

// Both pointers are written without a test, so callers must pass valid ones.
void split(const KTPoint& point, float* x, float* y)
{
    *x = point.x;
    *y = point.y;
}

} // namespace

// The world must not be null. The event is autoreleased, so whoever wants it beyond the current
// pool must retain it, yet the arbiter is kept as a plain pointer that retaining does not prolong.
KTPhysicsCollisionEvent* KTPhysicsCollisionEvent::create(KTPhysicsWorld* world, cpArbiter* arbiter, bool swapped)
{
    auto* event = new KTPhysicsCollisionEvent();
    event->m_world = world->getLink();
    event->m_pArbiter = arbiter;
    event->m_bSwapped = swapped;
    event->autorelease();
    return event;
}

cpArbiter* KTPhysicsCollisionEvent::live(const char* operation) const
{
    ktPhysicsAccept(m_pArbiter != nullptr && getWorld() != nullptr, operation,
                    "the event's listener call has returned");
    // The check above only reports; this line decides. Once the world is gone the stored arbiter
    // is withheld even if it is still set.
    return getWorld() != nullptr ? m_pArbiter : nullptr;
}

cpArbiter* KTPhysicsCollisionEvent::contact(int index, const char* operation) const
{
    cpArbiter* arbiter = live(operation);
    // Liveness is tested first because the count is read from the arbiter. With two contacts,
    // indexes 0 and 1 pass while -1 and 2 are refused.
    if (arbiter == nullptr
        || !ktPhysicsAccept(index >= 0 && index < cpArbiterGetCount(arbiter), operation, "no contact at that index"))
        return nullptr;
    return arbiter;
}

KTPhysicsBody* KTPhysicsCollisionEvent::bodyOf(bool first)
{
    cpArbiter* arbiter = live(first ? "getBody1" : "getBody2");
    if (arbiter == nullptr)
        return nullptr;
    cpBody* a = nullptr;
    cpBody* b = nullptr;
    cpArbiterGetBodies(arbiter, &a, &b);
    // Unswapped, the first body is a; swapped, first is true and equals the flag, so b is chosen
    // and the second body becomes a.
    return getWorld()->getBodyByCpBody(first != m_bSwapped ? a : b);
}

KTPhysicsBody* KTPhysicsCollisionEvent::getBody1()
{
    return bodyOf(true);
}

KTPhysicsBody* KTPhysicsCollisionEvent::getBody2()
{
    return bodyOf(false);
}

bool KTPhysicsCollisionEvent::isFirstContact()
{
    cpArbiter* arbiter = live("isFirstContact");
    return arbiter != nullptr && cpArbiterIsFirstContact(arbiter);
}

float KTPhysicsCollisionEvent::getElasticity()
{
    cpArbiter* arbiter = live("getElasticity");
    return arbiter != nullptr ? static_cast<float>(cpArbiterGetRestitution(arbiter)) : 0.0f;
}

void KTPhysicsCollisionEvent::setElasticity(float elasticity)
{
    cpArbiter* arbiter = live("setElasticity");
    // Chipmunk recomputes this value every step the shapes touch, so an override holds for the
    // current step only.
    if (arbiter != nullptr && ktPhysicsAcceptFinite("setElasticity", elasticity))
        cpArbiterSetRestitution(arbiter, elasticity);
}

float KTPhysicsCollisionEvent::getFriction()
{
    cpArbiter* arbiter = live("getFriction");
    return arbiter != nullptr ? static_cast<float>(cpArbiterGetFriction(arbiter)) : 0.0f;
}

void KTPhysicsCollisionEvent::setFriction(float friction)
{
    cpArbiter* arbiter = live("setFriction");
    if (arbiter != nullptr && ktPhysicsAcceptFinite("setFriction", friction))
        cpArbiterSetFriction(arbiter, friction);
}

KTPoint KTPhysicsCollisionEvent::getSurfaceVelocities()
{
    cpArbiter* arbiter = live("getSurfaceVelocities");
    return arbiter != nullptr ? pointOf(cpArbiterGetSurfaceVelocity(arbiter)) : KTPointZero;
}

void KTPhysicsCollisionEvent::getSurfaceVelocities(float* x, float* y)
{
    split(getSurfaceVelocities(), x, y);
}

void KTPhysicsCollisionEvent::setSurfaceVelocities(float x, float y)
{
    cpArbiter* arbiter = live("setSurfaceVelocities");
    if (arbiter != nullptr && ktPhysicsAcceptFinite("setSurfaceVelocities", x, y))
        cpArbiterSetSurfaceVelocity(arbiter, cpv(x, y));
}

void KTPhysicsCollisionEvent::setSurfaceVelocities(const KTPoint& velocity)
{
    setSurfaceVelocities(velocity.x, velocity.y);
}

int KTPhysicsCollisionEvent::getCount()
{
    cpArbiter* arbiter = live("getCount");
    return arbiter != nullptr ? cpArbiterGetCount(arbiter) : 0;
}

// The library keeps one normal per arbiter, from its first shape to its
// second.
KTPoint KTPhysicsCollisionEvent::getNormal(int index)
{
    cpArbiter* arbiter = contact(index, "getNormal");
    if (arbiter == nullptr)
        return KTPointZero;
    const cpVect normal = cpArbiterGetNormal(arbiter);
    // One normal serves every index; when swapped, (0, 1) is returned as (0, -1), pointing from
    // getBody1 towards getBody2.
    return pointOf(m_bSwapped ? cpvneg(normal) : normal);
}

void KTPhysicsCollisionEvent::getNormal(int index, float* x, float* y)
{
    split(getNormal(index), x, y);
}

KTPoint KTPhysicsCollisionEvent::getPoint(int index)
{
    cpArbiter* arbiter = contact(index, "getPoint");
    if (arbiter == nullptr)
        return KTPointZero;
    // Halfway between the two surface points: (10, 0) and (12, 0) give (11, 0). The midpoint is
    // the same in either order, so the swapped flag is not needed.
    return pointOf(cpvlerp(cpArbiterGetPointA(arbiter, index), cpArbiterGetPointB(arbiter, index), 0.5));
}

void KTPhysicsCollisionEvent::getPoint(int index, float* x, float* y)
{
    split(getPoint(index), x, y);
}

float KTPhysicsCollisionEvent::getDepth(int index)
{
    cpArbiter* arbiter = contact(index, "getDepth");
    // A refused index also reads 0, so compare the index with getCount when the difference
    // matters.
    return arbiter != nullptr ? static_cast<float>(cpArbiterGetDepth(arbiter, index)) : 0.0f;
}

void* KTPhysicsCollisionEvent::getUserData()
{
    cpArbiter* arbiter = live("getUserData");
    return arbiter != nullptr ? cpArbiterGetUserData(arbiter) : nullptr;
}

void KTPhysicsCollisionEvent::setUserData(void* data)
{
    // Only the pointer is stored; the caller keeps ownership of the data and must free it.
    if (cpArbiter* arbiter = live("setUserData"))
        cpArbiterSetUserData(arbiter, data);
}

} // namespace kite

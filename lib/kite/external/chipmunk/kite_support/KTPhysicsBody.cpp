/*
 * Wraps one Chipmunk body and keeps its shapes, joints and bound node in step with it. Changes are
 * checked first and refused with a log line, and the world is reached through a link because the
 * body can outlive it. Shapes and joints are listed here and also known to the world, so both
 * sides have to change together. A step moves a dynamic body through the two integrators below;
 * update then copies the result to the node. Angles and angular velocities change sign between
 * callers and the library, while forces and torques do not.
 */
#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/external/chipmunk/kite_support/KTDampedSpringJoint.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsShape.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsVector.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsVectorArray.h"
#include "kite/external/chipmunk/kite_support/KTPinJoint.h"
#include "kite/external/chipmunk/kite_support/KTPivotJoint.h"
#include "kite/external/chipmunk/kite_support/KTSlideJoint.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>
// The integrators below read and write the body's fields directly: the
// library's own integrators clear forces every step and stop the process on
// a value that overflowed.
#include <chipmunk/chipmunk_structs.h>

#include <vector>

namespace kite {

namespace {

// About 180 / pi, so 1.5708 radians become about 90 degrees; the next constant is the inverse.
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kDegreesToRadians = 0.017453292f;
// Start value of the largest-of searches below; a body without shapes returns it unchanged.
constexpr float kNoShapes = -99999.0f;

bool finiteVect(cpVect v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The library's velocity step, with the velocity limits and without clearing
// the force and torque, which persist until set or reset. A step that would
// overflow leaves the velocities as they were.
void integrateVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt)
{
    // create installs this function on bodies that init marks as owned, and init sets their user
    // data, so the pointer is in place before the first step.
    const auto* wrapper = static_cast<const KTPhysicsBody*>(cpBodyGetUserData(body));
    // New velocity = v * damping + (gravity + force / mass) * dt. With v 10, damping 0.9, gravity
    // -100, no force and dt 0.1 this is 9 - 10 = -1.
    cpVect v = cpvadd(cpvmult(body->v, damping), cpvmult(cpvadd(gravity, cpvmult(body->f, body->m_inv)), dt));
    cpFloat w = body->w * damping + body->t * body->i_inv * dt;
    // The limit caps the length and keeps the direction: with a limit of 5, (6, 8) becomes (3, 4).
    v = cpvclamp(v, wrapper->velocityLimit());
    const cpFloat wLimit = wrapper->angleVelocityLimit();
    w = cpfclamp(w, -wLimit, wLimit);
    // Both values are stored or neither, so linear and angular velocity come from the same step.
    if (finiteVect(v) && std::isfinite(w)) {
        body->v = v;
        body->w = w;
    }
}

// The library's position step, skipped (the body stopped) when it would
// overflow.
void integratePosition(cpBody* body, cpFloat dt)
{
    // The result is worked out on the side first, because cpBodyUpdatePosition writes it straight
    // into the body.
    const cpVect p = cpvadd(body->p, cpvmult(cpvadd(body->v, body->v_bias), dt));
    const cpFloat a = body->a + (body->w + body->w_bias) * dt;
    if (finiteVect(p) && std::isfinite(a)) {
        cpBodyUpdatePosition(body, dt);
        return;
    }
    // The bias velocities are cleared as well, as the library's own position step does; left in
    // place, they would be added again in the next step.
    body->v = body->v_bias = cpvzero;
    body->w = body->w_bias = 0;
}

// Null stands for the zero vector; the joint calls without anchors rely on this.
cpVect vectOf(KTPhysicsVector* vector)
{
    return vector != nullptr ? vector->getVect() : cpvzero;
}

// A vector of the body as two floats; zeros without a usable body.
void readVect(const cpBody* body, cpVect (*get)(const cpBody*), float* x, float* y)
{
    const cpVect v = body != nullptr ? get(body) : cpvzero;
    *x = static_cast<float>(v.x);
    *y = static_cast<float>(v.y);
}

} // namespace

// ---------------------------------------------------------------- creation

KTPhysicsBody* KTPhysicsBody::defaultStaticBody(KTPhysicsWorld* world)
{
    if (!ktPhysicsAccept(world != nullptr, "defaultStaticBody", "no world"))
        return nullptr;
    auto* body = new KTPhysicsBody();
    // Passing false leaves the body to its space: this wrapper neither puts itself in the user
    // data nor frees the body, so several wrappers can share it.
    return ktAutoreleasedIf(body, body->init(world, cpSpaceGetStaticBody(world->getSpace()), false));
}

KTPhysicsBody* KTPhysicsBody::createStaticBody(KTPhysicsWorld* world)
{
    if (!ktPhysicsAccept(world != nullptr, "createStaticBody", "no world"))
        return nullptr;
    auto* body = new KTPhysicsBody();
    return ktAutoreleasedIf(body, body->init(world, cpBodyNewStatic(), true));
}

KTPhysicsBody* KTPhysicsBody::create(KTPhysicsWorld* world, float mass, float moment)
{
    // The finite test is needed beside the comparison with 0, since infinity is above 0 and would
    // pass; NaN fails both.
    if (!ktPhysicsAccept(world != nullptr, "create", "no world") || !ktPhysicsAcceptFinite("create", mass, moment)
        || !ktPhysicsAccept(mass > 0 && moment > 0, "create", "the mass or moment is not above 0"))
        return nullptr;
    cpBody* cp = cpBodyNew(mass, moment);
    // Static bodies are made without these functions, as they have no motion to integrate.
    cpBodySetVelocityUpdateFunc(cp, integrateVelocity);
    cpBodySetPositionUpdateFunc(cp, integratePosition);
    auto* body = new KTPhysicsBody();
    return ktAutoreleasedIf(body, body->init(world, cp, true));
}

// Takes the library body over and makes the two lists. owned decides whether the library body
// points back to this wrapper and whether the destructor frees it. The static flag is read once
// and kept, so it can still be asked after the world and its own static body are gone.
bool KTPhysicsBody::init(KTPhysicsWorld* world, cpBody* body, bool owned)
{
    m_world = world->getLink();
    m_pBody = body;
    m_bOwnsBody = owned;
    m_bStatic = cpBodyGetType(body) == CP_BODY_TYPE_STATIC;
    if (owned)
        cpBodySetUserData(body, this);
    m_pShapes = KTArray::createWithCapacity(1);
    // This reference and the one on the joint list are given back in the destructor.
    m_pShapes->retain();
    m_pJoints = KTArray::createWithCapacity(1);
    m_pJoints->retain();
    return true;
}

// Takes things down in the order of their dependence: joints first, then the node, the shapes and
// last the library body, because constraints and shapes point at that body.
KTPhysicsBody::~KTPhysicsBody()
{
    // Every joint, not only MAX_JOINT of them: none may keep a pointer to
    // the body freed below.
    breakJoints(m_pJoints->count());
    unbind();
    while (m_pShapes->count() > 0)
        dropShape(0, false);
    m_pShapes->release();
    m_pJoints->release();
    // The space's own static body goes with the space, so a wrapper around it stops here.
    if (!m_bOwnsBody)
        return;
    KTPhysicsWorld* world = getWorld();
    // The library removes a body only from an unlocked space that contains it, and this body may
    // have left its space already, hence the three tests.
    if (world != nullptr && !world->isLocked() && cpBodyGetSpace(m_pBody) == world->getSpace())
        cpSpaceRemoveBody(world->getSpace(), m_pBody);
    // While the world lives, freeing is left to it; without a world the body is freed here.
    if (world != nullptr)
        world->freeBodyWhenUnlocked(m_pBody);
    else
        cpBodyFree(m_pBody);
}

cpBody* KTPhysicsBody::getBody() const
{
    // Reads as (owned or world alive) ? body : null. An owned body stays valid as long as the
    // wrapper does, while the space's static body is gone together with the world.
    return m_bOwnsBody || getWorld() != nullptr ? m_pBody : nullptr;
}

// Gives the same pointer as getBody, but logs under the operation's name when it is null. Setters
// use this one; getters call getBody and answer with zeros in silence.
cpBody* KTPhysicsBody::usable(const char* operation) const
{
    cpBody* body = getBody();
    ktPhysicsAccept(body != nullptr, operation, "the body's world is gone");
    return body;
}

// The world if its space may be changed right now; null both when the world is gone and when it is
// locked, so callers treat the two alike.
KTPhysicsWorld* KTPhysicsBody::unlockedWorld() const
{
    KTPhysicsWorld* world = getWorld();
    return world != nullptr && !world->isLocked() ? world : nullptr;
}

// Guards the calls that set or divide by the mass or moment, which are infinite on a static body.
// The static test comes first, so one refusal gives one log line.
bool KTPhysicsBody::dynamicBody(const char* operation) const
{
    return ktPhysicsAccept(!m_bStatic, operation, "the body is static") && usable(operation) != nullptr;
}

void KTPhysicsBody::writeVect(void (*set)(cpBody*, cpVect), const char* operation, float x, float y)
{
    if (usable(operation) != nullptr && ktPhysicsAcceptFinite(operation, x, y))
        set(m_pBody, cpv(x, y));
}

void KTPhysicsBody::setName(const char* name)
{
    m_name = name != nullptr ? name : "";
}

// ------------------------------------------------------------------- sleep

bool KTPhysicsBody::isSleeping()
{
    cpBody* body = getBody();
    return body != nullptr && cpBodyIsSleeping(body);
}

void KTPhysicsBody::sleep()
{
    cpBody* body = usable("sleep");
    if (body == nullptr || !ktPhysicsAccept(!m_bStatic, "sleep", "the body is static"))
        return;
    if (!ktPhysicsAccept(cpBodyGetSpace(body) != nullptr, "sleep", "the body is not in a space"))
        return;
    // The wish is noted even if the body cannot sleep now. In a locked world nothing more happens
    // here, and update carries the wish out later, provided that a node is bound.
    m_bSleepRequest = true;
    if (unlockedWorld() != nullptr && !cpBodyIsSleeping(body))
        cpBodySleep(body);
}

void KTPhysicsBody::activate()
{
    // Cleared before the checks, so that after a call in a locked world update wakes the body
    // instead of sending it back to sleep.
    m_bSleepRequest = false;
    cpBody* body = getBody();
    if (body != nullptr && unlockedWorld() != nullptr)
        cpBodyActivate(body);
}

// ---------------------------------------------------------- mass and motion

float KTPhysicsBody::getMass()
{
    cpBody* body = getBody();
    return body != nullptr ? static_cast<float>(cpBodyGetMass(body)) : 0.0f;
}

void KTPhysicsBody::setMass(float mass)
{
    if (dynamicBody("setMass") && ktPhysicsAcceptFinite("setMass", mass)
        && ktPhysicsAccept(mass > 0, "setMass", "the mass is not above 0"))
        cpBodySetMass(m_pBody, mass);
}

float KTPhysicsBody::getInertia()
{
    cpBody* body = getBody();
    return body != nullptr ? static_cast<float>(cpBodyGetMoment(body)) : 0.0f;
}

void KTPhysicsBody::setInertia(float moment)
{
    if (dynamicBody("setInertia") && ktPhysicsAcceptFinite("setInertia", moment)
        && ktPhysicsAccept(moment > 0, "setInertia", "the moment is not above 0"))
        cpBodySetMoment(m_pBody, moment);
}

void KTPhysicsBody::getVelocity(float* x, float* y)
{
    readVect(getBody(), cpBodyGetVelocity, x, y);
}

void KTPhysicsBody::setVelocity(float x, float y)
{
    writeVect(cpBodySetVelocity, "setVelocity", x, y);
}

void KTPhysicsBody::setVelocity(const KTPoint& velocity)
{
    setVelocity(velocity.x, velocity.y);
}

void KTPhysicsBody::setVelocity(KTPhysicsVector* velocity)
{
    if (ktPhysicsAccept(velocity != nullptr, "setVelocity", "no vector"))
        setVelocity(velocity->getX(), velocity->getY());
}

void KTPhysicsBody::setLimit(double& slot, float limit, const char* operation)
{
    // A comparison with NaN is false, so this one test refuses NaN and negative numbers. Infinity
    // passes and leaves the velocity unlimited.
    if (usable(operation) == nullptr || !ktPhysicsAccept(limit >= 0, operation, "the limit is NaN or negative"))
        return;
    // A sleeping body is not integrated, so it is woken to meet the new limit in the next step.
    cpBodyActivate(m_pBody);
    // slot is one of the two limit fields; integrateVelocity reads them at every step, so a
    // velocity already above the limit is cut then, not here.
    slot = limit;
}

void KTPhysicsBody::setVelocityLimit(float limit)
{
    setLimit(m_velocityLimit, limit, "setVelocityLimit");
}

float KTPhysicsBody::getAngleVelocity()
{
    cpBody* body = getBody();
    // The sign is turned here and in setAngleVelocity, so setting 2 stores -2 in the library and
    // reads back as 2.
    return body != nullptr ? static_cast<float>(-cpBodyGetAngularVelocity(body)) : 0.0f;
}

void KTPhysicsBody::setAngleVelocity(float w)
{
    if (usable("setAngleVelocity") != nullptr && ktPhysicsAcceptFinite("setAngleVelocity", w))
        cpBodySetAngularVelocity(m_pBody, -w);
}

void KTPhysicsBody::setAngleVelocityLimit(float limit)
{
    setLimit(m_angleVelocityLimit, limit, "setAngleVelocityLimit");
}

void KTPhysicsBody::getForce(float* x, float* y)
{
    readVect(getBody(), cpBodyGetForce, x, y);
}

void KTPhysicsBody::setForce(float x, float y)
{
    writeVect(cpBodySetForce, "setForce", x, y);
}

void KTPhysicsBody::setForce(const KTPoint& force)
{
    setForce(force.x, force.y);
}

void KTPhysicsBody::setForce(KTPhysicsVector* force)
{
    if (ktPhysicsAccept(force != nullptr, "setForce", "no vector"))
        setForce(force->getX(), force->getY());
}

// Torque keeps the library's sign in both directions, unlike the angular velocity. A positive
// torque therefore makes the value of getAngleVelocity fall.
float KTPhysicsBody::getTorque()
{
    cpBody* body = getBody();
    return body != nullptr ? static_cast<float>(cpBodyGetTorque(body)) : 0.0f;
}

void KTPhysicsBody::setTorque(float torque)
{
    if (usable("setTorque") != nullptr && ktPhysicsAcceptFinite("setTorque", torque))
        cpBodySetTorque(m_pBody, torque);
}

// Ends a lasting push: whatever setForce, setTorque or applyForce left in the body acts in each
// step until it is replaced or zeroed here.
void KTPhysicsBody::resetForces()
{
    if (usable("resetForces") == nullptr)
        return;
    cpBodySetForce(m_pBody, cpvzero);
    cpBodySetTorque(m_pBody, 0);
}

// The offsets are relative to the centre in world orientation, as forces
// were applied before the library took world points.
void KTPhysicsBody::applyForce(float forceX, float forceY, float offsetX, float offsetY)
{
    if (usable("applyForce") == nullptr || !ktPhysicsAcceptFinite("applyForce", forceX, forceY, offsetX, offsetY))
        return;
    const cpVect force = cpv(forceX, forceY);
    const cpVect offset = cpv(offsetX, offsetY);
    const cpVect f = cpvadd(cpBodyGetForce(m_pBody), force);
    // The cross product is offset.x * force.y - offset.y * force.x: a force of (0, 10) at offset
    // (2, 0) adds a torque of 20. Calls add up, so applying that force twice gives 40.
    const cpFloat t = cpBodyGetTorque(m_pBody) + cpvcross(offset, force);
    // The sums are checked before either is stored, so force and torque change together or not at
    // all.
    if (ktPhysicsAcceptFinite("applyForce", f.x, f.y, t)) {
        cpBodySetForce(m_pBody, f);
        cpBodySetTorque(m_pBody, t);
    }
}

void KTPhysicsBody::applyForce(const KTPoint& force, float offsetX, float offsetY)
{
    applyForce(force.x, force.y, offsetX, offsetY);
}

void KTPhysicsBody::applyForce(KTPhysicsVector* force, float offsetX, float offsetY)
{
    if (ktPhysicsAccept(force != nullptr, "applyForce", "no vector"))
        applyForce(force->getX(), force->getY(), offsetX, offsetY);
}

// Changes the velocities at once, where applyForce works over the following steps. Static bodies
// are refused.
void KTPhysicsBody::applyImpulse(float impulseX, float impulseY, float offsetX, float offsetY)
{
    if (!dynamicBody("applyImpulse") || !ktPhysicsAcceptFinite("applyImpulse", impulseX, impulseY, offsetX, offsetY))
        return;
    const cpVect impulse = cpv(impulseX, impulseY);
    // Velocity gains impulse / mass and angular velocity gains the cross product / moment. An
    // impulse of (0, 10) at offset (1, 0) on a body of mass 2 and moment 5 adds (0, 5) and, in the
    // library's sign, 2.
    const cpVect v = cpvadd(cpBodyGetVelocity(m_pBody), cpvmult(impulse, 1.0 / cpBodyGetMass(m_pBody)));
    const cpFloat w = cpBodyGetAngularVelocity(m_pBody)
                      + cpvcross(cpv(offsetX, offsetY), impulse) / cpBodyGetMoment(m_pBody);
    if (ktPhysicsAcceptFinite("applyImpulse", v.x, v.y, w)) {
        cpBodySetVelocity(m_pBody, v);
        cpBodySetAngularVelocity(m_pBody, w);
    }
}

void KTPhysicsBody::applyImpulse(const KTPoint& impulse, float offsetX, float offsetY)
{
    applyImpulse(impulse.x, impulse.y, offsetX, offsetY);
}

void KTPhysicsBody::applyImpulse(KTPhysicsVector* impulse, float offsetX, float offsetY)
{
    if (ktPhysicsAccept(impulse != nullptr, "applyImpulse", "no vector"))
        applyImpulse(impulse->getX(), impulse->getY(), offsetX, offsetY);
}

// ---------------------------------------------------- position and angle

void KTPhysicsBody::getPosition(float* x, float* y)
{
    readVect(getBody(), cpBodyGetPosition, x, y);
}

float KTPhysicsBody::getPositionX()
{
    float x = 0;
    float y = 0;
    getPosition(&x, &y);
    return x;
}

float KTPhysicsBody::getPositionY()
{
    float x = 0;
    float y = 0;
    getPosition(&x, &y);
    return y;
}

void KTPhysicsBody::setPosition(float x, float y)
{
    if (usable("setPosition") == nullptr || !ktPhysicsAcceptFinite("setPosition", x, y))
        return;
    cpBodySetPosition(m_pBody, cpv(x, y));
    // The space finds shapes by stored bounding boxes, and no step refreshes those of a static
    // body, so they are renewed after the jump. The library forbids this while the space is
    // locked.
    if (KTPhysicsWorld* world = unlockedWorld())
        cpSpaceReindexShapesForBody(world->getSpace(), m_pBody);
    // The node follows at once instead of waiting for the next update.
    if (m_pNode != nullptr)
        m_pNode->setPosition(x, y);
}

void KTPhysicsBody::setPosition(const KTPoint& position)
{
    setPosition(position.x, position.y);
}

// The other coordinate is read back as a float and written again, so this is a full setPosition
// with its reindexing and node move; the same goes for setPositionY.
void KTPhysicsBody::setPositionX(float x)
{
    setPosition(x, getPositionY());
}

void KTPhysicsBody::setPositionY(float y)
{
    setPosition(getPositionX(), y);
}

float KTPhysicsBody::getAngle()
{
    cpBody* body = getBody();
    return body != nullptr ? static_cast<float>(-cpBodyGetAngle(body)) : 0.0f;
}

void KTPhysicsBody::setAngle(float angle)
{
    if (usable("setAngle") == nullptr || !ktPhysicsAcceptFinite("setAngle", angle))
        return;
    // The library gets the negated radians and the node the caller's angle in degrees: 1.5 is
    // stored as -1.5 and turns the node to about 85.9.
    cpBodySetAngle(m_pBody, -angle);
    if (m_pNode != nullptr)
        m_pNode->setRotation(angle * kRadiansToDegrees);
}

float KTPhysicsBody::getRotation()
{
    cpBody* body = getBody();
    // One factor changes both unit and sign: a library angle of -1 reads as about 57.3 degrees.
    return body != nullptr ? static_cast<float>(cpBodyGetAngle(body) * -kRadiansToDegrees) : 0.0f;
}

void KTPhysicsBody::setRotation(float degrees)
{
    if (usable("setRotation") == nullptr || !ktPhysicsAcceptFinite("setRotation", degrees))
        return;
    // 90 degrees are stored as about -1.5708, while the node takes the 90 as it is.
    cpBodySetAngle(m_pBody, degrees * -kDegreesToRadians);
    if (m_pNode != nullptr)
        m_pNode->setRotation(degrees);
}

// ------------------------------------------------------ shape aggregates

template <typename Apply>
void KTPhysicsBody::forEachShape(Apply apply)
{
    // apply must not remove shapes: the next one would slide into the current index and be passed
    // over.
    for (unsigned int i = 0; i < m_pShapes->count(); ++i)
        apply(static_cast<KTPhysicsShape*>(m_pShapes->objectAtIndex(i)));
}

// Shapes may differ, and the largest value speaks for the body: 0.2 and 0.8 give 0.8. getFriction
// works the same way.
float KTPhysicsBody::getElasticity()
{
    float largest = kNoShapes;
    forEachShape([&largest](KTPhysicsShape* shape) { largest = std::max(largest, shape->getElasticity()); });
    return largest;
}

float KTPhysicsBody::getFriction()
{
    float largest = kNoShapes;
    forEachShape([&largest](KTPhysicsShape* shape) { largest = std::max(largest, shape->getFriction()); });
    return largest;
}

// One sensor among the shapes is enough for true; a body without shapes gives false.
bool KTPhysicsBody::isSensor()
{
    bool any = false;
    forEachShape([&any](KTPhysicsShape* shape) { any = any || shape->isSensor(); });
    return any;
}

// The first shape answers for the body, here and in the group and layers getters. After the
// matching setter the shapes present agree, but one added later may differ. Without shapes the
// answer is 0.
int KTPhysicsBody::getCollisionType()
{
    return m_pShapes->count() > 0 ? static_cast<KTPhysicsShape*>(m_pShapes->objectAtIndex(0))->getCollisionType() : 0;
}

int KTPhysicsBody::getCollisionGroup()
{
    return m_pShapes->count() > 0 ? static_cast<KTPhysicsShape*>(m_pShapes->objectAtIndex(0))->getCollisionGroup()
                                  : 0;
}

int KTPhysicsBody::getCollisionLayers()
{
    return m_pShapes->count() > 0 ? static_cast<KTPhysicsShape*>(m_pShapes->objectAtIndex(0))->getCollisionLayers()
                                  : 0;
}

// This and the setters after it reach the shapes present now. The value is not remembered for
// shapes added later, so add the shapes first.
void KTPhysicsBody::setElasticity(float elasticity)
{
    forEachShape([elasticity](KTPhysicsShape* shape) { shape->setElasticity(elasticity); });
}

void KTPhysicsBody::setFriction(float friction)
{
    forEachShape([friction](KTPhysicsShape* shape) { shape->setFriction(friction); });
}

void KTPhysicsBody::setIsSensor(bool sensor)
{
    forEachShape([sensor](KTPhysicsShape* shape) { shape->setIsSensor(sensor); });
}

void KTPhysicsBody::setCollisionType(int type)
{
    forEachShape([type](KTPhysicsShape* shape) { shape->setCollisionType(type); });
}

void KTPhysicsBody::setCollisionGroup(int group)
{
    forEachShape([group](KTPhysicsShape* shape) { shape->setCollisionGroup(group); });
}

void KTPhysicsBody::setCollisionLayers(int layers)
{
    forEachShape([layers](KTPhysicsShape* shape) { shape->setCollisionLayers(layers); });
}

float KTPhysicsBody::dist(KTPhysicsBody* other)
{
    // A null body gives 0, the same as a body in the same place. Bodies at (0, 0) and (3, 4) are 5
    // apart, and one without a usable library body counts as being at (0, 0).
    if (other == nullptr)
        return 0.0f;
    float x = 0;
    float y = 0;
    float otherX = 0;
    float otherY = 0;
    getPosition(&x, &y);
    other->getPosition(&otherX, &otherY);
    return static_cast<float>(cpvdist(cpv(x, y), cpv(otherX, otherY)));
}

// ------------------------------------------------------------------- nodes

void KTPhysicsBody::bind(KTNode* node)
{
    // The node is retained, so the setters and update can use it until it is unbound or replaced.
    ktAssignRetained(m_pNode, node);
}

void KTPhysicsBody::unbind()
{
    ktAssignRetained(m_pNode, static_cast<KTNode*>(nullptr));
}

// Tests neither the node nor the library body; update does so before it calls this.
void KTPhysicsBody::moveNode()
{
    const cpVect p = cpBodyGetPosition(m_pBody);
    m_pNode->setPosition(static_cast<float>(p.x), static_cast<float>(p.y));
    m_pNode->setRotation(static_cast<float>(cpBodyGetAngle(m_pBody) * -kRadiansToDegrees));
}

void KTPhysicsBody::update(float)
{
    if (m_pNode == nullptr || getBody() == nullptr)
        return;
    moveNode();
    // One comparison covers both settled cases, asleep as wished and awake as wished. A static
    // body takes no part in sleeping.
    if (m_bStatic || cpBodyIsSleeping(m_pBody) == m_bSleepRequest)
        return;
    // The two states differ from here on, so without a wish to sleep the body must be asleep. It
    // is woken, which also ends a sleep the library began by itself.
    if (!m_bSleepRequest) {
        cpBodyActivate(m_pBody);
        return;
    }
    // The wish to sleep is still open, for instance because sleep was called in a locked world. If
    // the space is locked now, the wish waits for a later update.
    cpSpace* space = cpBodyGetSpace(m_pBody);
    if (space != nullptr && !cpSpaceIsLocked(space))
        cpBodySleep(m_pBody);
}

// ------------------------------------------------------------------ shapes

KTPhysicsShape* KTPhysicsBody::addShape(cpShape* cp)
{
    // Common end of the shape factories: wrap, list here, then hand to the world. An owned body
    // whose world is gone still lists the shape, but no space will see it.
    KTPhysicsShape* shape = KTPhysicsShape::create(cp);
    m_pShapes->addObject(shape);
    if (KTPhysicsWorld* world = getWorld())
        world->addShape(shape);
    return shape;
}

KTPhysicsShape* KTPhysicsBody::addSegmentShape(const KTPoint& from, const KTPoint& to, float thickness)
{
    if (usable("addSegmentShape") == nullptr
        || !ktPhysicsAcceptFinite("addSegmentShape", from.x, from.y, to.x, to.y, thickness))
        return nullptr;
    return addShape(cpSegmentShapeNew(m_pBody, cpv(from.x, from.y), cpv(to.x, to.y), thickness));
}

KTPhysicsShape* KTPhysicsBody::addCircleShape(float radius, float offsetX, float offsetY)
{
    if (usable("addCircleShape") == nullptr || !ktPhysicsAcceptFinite("addCircleShape", radius, offsetX, offsetY))
        return nullptr;
    return addShape(cpCircleShapeNew(m_pBody, radius, cpv(offsetX, offsetY)));
}

KTPhysicsShape* KTPhysicsBody::addBoxShape(float width, float height, float offsetX, float offsetY)
{
    // Corners around the centre: a box of 4 by 2 gives (-2, -1), (-2, 1), (2, 1) and (2, -1). The
    // offset is left to the polygon overload.
    const float w = width / 2;
    const float h = height / 2;
    const cpVect corners[] = {cpv(-w, -h), cpv(-w, h), cpv(w, h), cpv(w, -h)};
    // Checked here so that the log names addBoxShape; the body and the offset are checked in the
    // polygon overload under its own name.
    if (!ktPhysicsAcceptFinite("addBoxShape", width, height))
        return nullptr;
    return addPolygonShape(4, corners, offsetX, offsetY);
}

KTPhysicsShape* KTPhysicsBody::addPolygonShape(KTPointArray* points, float offsetX, float offsetY)
{
    KTPhysicsVectorArray* vertices = KTPhysicsVectorArray::createFromKTPointArray(points);
    // The library copies the vertices into its shape, so the vector array need not outlive this
    // call.
    return addPolygonShape(vertices->count(), vertices->data(), offsetX, offsetY);
}

KTPhysicsShape* KTPhysicsBody::addPolygonShape(lua_State* L, int tableIndex, float offsetX, float offsetY)
{
    KTPhysicsVectorArray* vertices = KTPhysicsVectorArray::createFromLuaTable(L, tableIndex);
    return addPolygonShape(vertices->count(), vertices->data(), offsetX, offsetY);
}

KTPhysicsShape* KTPhysicsBody::addPolygonShape(int count, const cpVect* vertices, float offsetX, float offsetY)
{
    if (usable("addPolygonShape") == nullptr || !ktPhysicsAcceptFinite("addPolygonShape", offsetX, offsetY)
        || !ktPhysicsAccept(count >= 3 && vertices != nullptr, "addPolygonShape", "fewer than three vertices"))
        return nullptr;
    // One bad vertex refuses the whole polygon before the library sees it.
    for (int i = 0; i < count; ++i)
        if (!ktPhysicsAcceptFinite("addPolygonShape", vertices[i].x, vertices[i].y))
            return nullptr;
    // The library takes the convex hull of the vertices, so a dent in the outline is filled. The
    // transform shifts them by the offset, (1, 1) with offset (10, 0) becoming (11, 1), and radius
    // 0 adds no rounding.
    return addShape(cpPolyShapeNew(m_pBody, count, vertices, cpTransformTranslate(cpv(offsetX, offsetY)), 0));
}

void KTPhysicsBody::removeShapeAtIndex(int index)
{
    // The sign is tested before the cast, which would turn a negative index into a very large one.
    if (ktPhysicsAccept(index >= 0 && static_cast<unsigned int>(index) < m_pShapes->count(), "removeShapeAtIndex",
                        "no shape at that index"))
        dropShape(static_cast<unsigned int>(index), true);
}

void KTPhysicsBody::dropShape(unsigned int index, bool report)
{
    auto* shape = static_cast<KTPhysicsShape*>(m_pShapes->objectAtIndex(index));
    // Leaving the list may drop the last reference, and detach below still needs the shape.
    KTObjectHold hold(shape);
    // The world lets go first, while the shape is still listed and attached to its body.
    if (KTPhysicsWorld* world = getWorld())
        world->removeShape(shape, report);
    m_pShapes->removeObjectAtIndex(index);
    shape->detach();
}

void KTPhysicsBody::removeShape(KTPhysicsShape* shape)
{
    // Asked before indexOfObject, whose answer is of use only for a shape in the list.
    const bool held = shape != nullptr && m_pShapes->containsObject(shape);
    if (ktPhysicsAccept(held, "removeShape", "the body does not hold the shape"))
        removeShapeAtIndex(static_cast<int>(m_pShapes->indexOfObject(shape)));
}

void KTPhysicsBody::removeAllShape()
{
    // The list shrinks with each call, so index 0 is the next shape every time; a rising index
    // would skip every second one.
    while (m_pShapes->count() > 0)
        dropShape(0, true);
}

// ------------------------------------------------------------------ joints

bool KTPhysicsBody::canJoin(KTPhysicsBody* other, const char* operation) const
{
    // The tests stop at the first refusal, so other is known not to be null when it is read, and
    // one log line comes out. Both bodies must share a world because the joint is entered into
    // that of body A.
    return ktPhysicsAccept(other != nullptr && other != this, operation, "no other body")
           && ktPhysicsAccept(getWorld() != nullptr && other->getWorld() == getWorld(), operation,
                              "the bodies are not of one living world")
           // The library cannot solve a constraint that nothing can move.
           && ktPhysicsAccept(!m_bStatic || !other->m_bStatic, operation, "both bodies are static");
}

KTJoint* KTPhysicsBody::keepJoint(KTJoint* joint)
{
    if (joint == nullptr)
        return nullptr;
    // Both bodies list the joint, so either can find and break it, and the death of either one
    // breaks it before its library body is freed.
    joint->getBodyA()->addJoint(joint);
    joint->getBodyB()->addJoint(joint);
    return joint;
}

KTJoint* KTPhysicsBody::pinJoint(KTPhysicsBody* other)
{
    return pinJoint(other, nullptr, nullptr);
}

KTJoint* KTPhysicsBody::pinJoint(KTPhysicsBody* other, KTPhysicsVector* anchorA, KTPhysicsVector* anchorB)
{
    if (!canJoin(other, "pinJoint"))
        return nullptr;
    // This body becomes body A and other body B, here and in the joint calls below, so anchorA
    // belongs to this body.
    return keepJoint(KTPinJoint::create(this, other, vectOf(anchorA), vectOf(anchorB)));
}

KTJoint* KTPhysicsBody::slideJoint(KTPhysicsBody* other, float min, float max)
{
    return slideJoint(other, nullptr, nullptr, min, max);
}

KTJoint* KTPhysicsBody::slideJoint(KTPhysicsBody* other, KTPhysicsVector* anchorA, KTPhysicsVector* anchorB,
                                   float min, float max)
{
    if (!canJoin(other, "slideJoint"))
        return nullptr;
    return keepJoint(KTSlideJoint::create(this, other, vectOf(anchorA), vectOf(anchorB), min, max));
}

KTJoint* KTPhysicsBody::pivotJoint(KTPhysicsBody* other)
{
    return pivotJoint(other, nullptr, nullptr);
}

KTJoint* KTPhysicsBody::pivotJoint(KTPhysicsBody* other, KTPhysicsVector* anchorA, KTPhysicsVector* anchorB)
{
    if (!canJoin(other, "pivotJoint"))
        return nullptr;
    return keepJoint(KTPivotJoint::create(this, other, vectOf(anchorA), vectOf(anchorB)));
}

KTJoint* KTPhysicsBody::pivotJoint(KTPhysicsBody* other, KTPhysicsVector* pivot)
{
    // A missing pivot is refused, unlike a missing anchor, which becomes the zero vector.
    if (!canJoin(other, "pivotJoint") || !ktPhysicsAccept(pivot != nullptr, "pivotJoint", "no pivot"))
        return nullptr;
    return keepJoint(KTPivotJoint::createWithPivot(this, other, pivot->getVect()));
}

KTJoint* KTPhysicsBody::dampedSpringJoint(KTPhysicsBody* other, float restLength, float stiffness, float damping)
{
    return dampedSpringJoint(other, nullptr, nullptr, restLength, stiffness, damping);
}

KTJoint* KTPhysicsBody::dampedSpringJoint(KTPhysicsBody* other, KTPhysicsVector* anchorA, KTPhysicsVector* anchorB,
                                          float restLength, float stiffness, float damping)
{
    if (!canJoin(other, "dampedSpringJoint"))
        return nullptr;
    return keepJoint(
        KTDampedSpringJoint::create(this, other, vectOf(anchorA), vectOf(anchorB), restLength, stiffness, damping));
}

KTArray* KTPhysicsBody::getJointsWith(KTPhysicsBody* other)
{
    KTArray* shared = KTArray::createWithCapacity(1);
    // Without the test for this body every joint would match, since each has this body at one end.
    // Callers get an empty array here, not null.
    if (other == nullptr || other == this)
        return shared;
    for (unsigned int i = 0; i < m_pJoints->count(); ++i) {
        auto* joint = static_cast<KTJoint*>(m_pJoints->objectAtIndex(i));
        // Either end may be the other body, depending on which of the two made the joint.
        if (joint->getBodyA() == other || joint->getBodyB() == other)
            shared->addObject(joint);
    }
    return shared;
}

void KTPhysicsBody::addJoint(KTJoint* joint)
{
    // Reaching the maximum is logged, but the joint is still added, so the list can grow past
    // MAX_JOINT.
    if (m_pJoints->count() >= static_cast<unsigned int>(MAX_JOINT))
        KTLog("body's joints count reach the MAX_JOINT:%d", MAX_JOINT);
    if (!m_pJoints->containsObject(joint))
        m_pJoints->addObject(joint);
}

void KTPhysicsBody::removeJoint(KTJoint* joint)
{
    // Drops just this body's entry. To break a joint, call its didodJoint, which comes here for
    // both bodies and also tells the world.
    m_pJoints->removeObject(joint);
}

// Breaking changes the list, so the joints to break are chosen (and held)
// first. No autoreleased array: a body may die while a pool drains.
template <typename Choose>
void KTPhysicsBody::breakChosenJoints(Choose choose, unsigned int limit)
{
    std::vector<KTJoint*> chosen;
    // Joints are chosen in list order until the limit: with five that match and a limit of 3, the
    // first three are taken.
    for (unsigned int i = 0; i < m_pJoints->count() && chosen.size() < limit; ++i) {
        auto* joint = static_cast<KTJoint*>(m_pJoints->objectAtIndex(i));
        if (choose(joint)) {
            // Given back after the break below, so the pointer stays valid even if breaking an
            // earlier joint released this one.
            joint->retain();
            chosen.push_back(joint);
        }
    }
    for (KTJoint* joint : chosen) {
        joint->didodJoint();
        joint->release();
    }
}

void KTPhysicsBody::breakJoints(unsigned int limit)
{
    // Every joint qualifies, so the limit alone decides; the destructor passes the whole count.
    breakChosenJoints([](KTJoint*) { return true; }, limit);
}

void KTPhysicsBody::didodAllJoints()
{
    // A body with more than MAX_JOINT joints keeps the rest until another call or its destruction.
    breakJoints(MAX_JOINT);
}

void KTPhysicsBody::didodJointByType(int type)
{
    // The whole count as limit means no limit. A type that no joint has breaks nothing.
    breakChosenJoints([type](KTJoint* joint) { return static_cast<int>(joint->getJointType()) == type; },
                      m_pJoints->count());
}

void KTPhysicsBody::removeSelf(bool unbind)
{
    // Leaving the world may drop the last reference to this body, so it is held until the function
    // ends.
    KTObjectHold hold(this);
    // The parameter hides the method of the same name, hence the explicit this.
    if (unbind)
        this->unbind();
    removeAllShape();
    didodAllJoints();
    KTPhysicsWorld* world = getWorld();
    // Asked first, so a body that never entered the world, or has left it already, is not removed
    // again.
    if (world != nullptr && world->containsBody(this))
        world->removeBody(this, unbind);
}

} // namespace kite

#pragma once
// One Chipmunk body for scripts: its shapes, the joints it takes part in,
// and an optional bound node that follows it after every step of its world.
//
// Angles are clockwise like the scene graph's: getAngle/setAngle in radians,
// getRotation/setRotation in degrees, both the library's angle negated; the
// angular velocity is clockwise too, its limit a magnitude; torque keeps the
// library's sign (counter-clockwise positive). Forces and torque persist
// across steps until setForce, setTorque or resetForces.
//
// Values the library would refuse (NaN, infinities, a mass or moment of 0
// or less, sleeping that cannot be done...) are refused with a log line.
// A body that outlives its world answers defaults. Main thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsWorld.h"

#include <limits>
#include <string>

struct cpVect;

namespace kite {

class KTPhysicsVector;
class KTPoint;

class KTPhysicsBody : public KTObject
{
public:
    /// A body's joint limit: addJoint logs beyond it, didodAllJoints breaks
    /// at most that many per call.
    static constexpr int MAX_JOINT = 1024;

    /// A new wrapper of the space's own static body (never freed by it).
    static KTPhysicsBody* defaultStaticBody(KTPhysicsWorld* world);
    static KTPhysicsBody* createStaticBody(KTPhysicsWorld* world);
    /// Null when the mass or moment is not finite and above 0.
    static KTPhysicsBody* create(KTPhysicsWorld* world, float mass, float moment);

    /// Breaks every joint, takes the shapes out of the space and frees the
    /// Chipmunk body it owns.
    ~KTPhysicsBody() override;

    const char* getName() const { return m_name.c_str(); }
    /// Null stores an empty name.
    void setName(const char* name);
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }

    /// Only a script puts a body to sleep (its world never does); it sleeps
    /// until activate, or until a contact or a change of the body wakes it.
    bool isSleeping();
    /// Refused for a static body or one not in a space; while the world is
    /// locked only the request is recorded.
    void sleep();
    void activate();

    float getMass();
    void setMass(float mass);
    float getInertia();
    void setInertia(float moment);
    void getVelocity(float* x, float* y);
    void setVelocity(float x, float y);
    void setVelocity(const KTPoint& velocity);
    void setVelocity(KTPhysicsVector* velocity);
    /// Points per second; infinite at first.
    float getVelocityLimit() const { return static_cast<float>(m_velocityLimit); }
    void setVelocityLimit(float limit);
    float getAngleVelocity();
    void setAngleVelocity(float w);
    /// Radians per second, a magnitude; infinite at first.
    float getAngleVelocityLimit() const { return static_cast<float>(m_angleVelocityLimit); }
    void setAngleVelocityLimit(float limit);
    void getForce(float* x, float* y);
    void setForce(float x, float y);
    void setForce(const KTPoint& force);
    void setForce(KTPhysicsVector* force);
    float getTorque();
    void setTorque(float torque);
    void resetForces();
    /// The force adds to the persistent force; its torque about the centre
    /// (offset in world orientation) to the torque.
    void applyForce(float forceX, float forceY, float offsetX = 0, float offsetY = 0);
    void applyForce(const KTPoint& force, float offsetX = 0, float offsetY = 0);
    void applyForce(KTPhysicsVector* force, float offsetX = 0, float offsetY = 0);
    void applyImpulse(float impulseX, float impulseY, float offsetX = 0, float offsetY = 0);
    void applyImpulse(const KTPoint& impulse, float offsetX = 0, float offsetY = 0);
    void applyImpulse(KTPhysicsVector* impulse, float offsetX = 0, float offsetY = 0);

    void getPosition(float* x, float* y);
    float getPositionX();
    float getPositionY();
    /// Also moves the bound node at once.
    void setPosition(float x, float y);
    void setPosition(const KTPoint& position);
    void setPositionX(float x);
    void setPositionY(float y);
    float getAngle();
    void setAngle(float angle);
    float getRotation();
    void setRotation(float degrees);

    /// The largest over the shapes; -99999 without shapes.
    float getElasticity();
    float getFriction();
    /// Any shape a sensor.
    bool isSensor();
    /// The first shape's; 0 without shapes.
    int getCollisionType();
    int getCollisionGroup();
    int getCollisionLayers();
    /// Each sets every shape.
    void setElasticity(float elasticity);
    void setFriction(float friction);
    void setIsSensor(bool sensor);
    void setCollisionType(int type);
    void setCollisionGroup(int group);
    void setCollisionLayers(int layers);

    /// The distance between the two positions; 0 for null.
    float dist(KTPhysicsBody* other);

    /// Retains the node (the previous one is released).
    void bind(KTNode* node);
    void unbind();
    KTNode* getNode() const { return m_pNode; }

    /// Each wraps a new shape, hands it to the world (queued while locked),
    /// keeps it and returns it; null when refused. Polygons take the convex
    /// hull of at least three vertices, of either winding.
    KTPhysicsShape* addSegmentShape(const KTPoint& from, const KTPoint& to, float thickness);
    KTPhysicsShape* addCircleShape(float radius, float offsetX = 0, float offsetY = 0);
    KTPhysicsShape* addBoxShape(float width, float height, float offsetX = 0, float offsetY = 0);
    KTPhysicsShape* addPolygonShape(KTPointArray* points, float offsetX = 0, float offsetY = 0);
    /// The vertices from the Lua table at tableIndex of L (x1, y1, x2, y2...).
    KTPhysicsShape* addPolygonShape(lua_State* L, int tableIndex, float offsetX = 0, float offsetY = 0);
    KTPhysicsShape* addPolygonShape(int count, const cpVect* vertices, float offsetX = 0, float offsetY = 0);
    /// Wraps a new shape of this body (the step the shape makers share).
    KTPhysicsShape* addShape(cpShape* shape);
    void removeShapeAtIndex(int index);
    /// A shape the body does not hold is refused.
    void removeShape(KTPhysicsShape* shape);
    void removeAllShape();
    KTArray* getShapes() { return m_pShapes; }

    /// Joints with another body of the same world, anchors relative to each
    /// body ((0, 0) when not given). The joint holds a reference of its own,
    /// dropped by didodJoint. Null when refused.
    KTJoint* pinJoint(KTPhysicsBody* other);
    KTJoint* pinJoint(KTPhysicsBody* other, KTPhysicsVector* anchorA, KTPhysicsVector* anchorB);
    KTJoint* slideJoint(KTPhysicsBody* other, float min, float max);
    KTJoint* slideJoint(KTPhysicsBody* other, KTPhysicsVector* anchorA, KTPhysicsVector* anchorB, float min,
                        float max);
    KTJoint* pivotJoint(KTPhysicsBody* other);
    KTJoint* pivotJoint(KTPhysicsBody* other, KTPhysicsVector* anchorA, KTPhysicsVector* anchorB);
    /// One pivot point in world coordinates.
    KTJoint* pivotJoint(KTPhysicsBody* other, KTPhysicsVector* pivot);
    KTJoint* dampedSpringJoint(KTPhysicsBody* other, float restLength, float stiffness, float damping);
    KTJoint* dampedSpringJoint(KTPhysicsBody* other, KTPhysicsVector* anchorA, KTPhysicsVector* anchorB,
                               float restLength, float stiffness, float damping);
    /// A new autoreleased array of the joints shared with other; empty for
    /// null or this body.
    KTArray* getJointsWith(KTPhysicsBody* other);
    /// Breaks at most MAX_JOINT joints.
    void didodAllJoints();
    void didodJointByType(int type);
    KTArray* getJoints() { return m_pJoints; }
    /// Called by joints.
    void addJoint(KTJoint* joint);
    void removeJoint(KTJoint* joint);

    /// Lets go of the node when unbind, removes every shape, breaks every
    /// joint and leaves the world.
    void removeSelf(bool unbind = true);

    /// After each step of the world, for a bound body: the node follows, and
    /// the sleep request is enforced where the library allows it.
    void update(float dt) override;

    /// The Chipmunk body; null once the world of a default static body died.
    cpBody* getBody() const;
    KTPhysicsWorld* getWorld() const { return m_world ? *m_world : nullptr; }
    bool isStatic() const { return m_bStatic; }

    /// Read by the velocity integrator.
    double velocityLimit() const { return m_velocityLimit; }
    double angleVelocityLimit() const { return m_angleVelocityLimit; }

private:
    KTPhysicsBody() = default;
    bool init(KTPhysicsWorld* world, cpBody* body, bool owned);
    /// The body when it can be used now; logs for operation otherwise.
    cpBody* usable(const char* operation) const;
    /// The world when it is alive and unlocked.
    KTPhysicsWorld* unlockedWorld() const;
    bool dynamicBody(const char* operation) const;
    /// Stores a limit (0 or more) and wakes the body.
    void setLimit(double& slot, float limit, const char* operation);
    /// Sets a vector of the body when it is usable and (x, y) finite.
    void writeVect(void (*set)(cpBody*, cpVect), const char* operation, float x, float y);
    void moveNode();
    template <typename Apply>
    void forEachShape(Apply apply);
    KTJoint* keepJoint(KTJoint* joint);
    bool canJoin(KTPhysicsBody* other, const char* operation) const;
    template <typename Choose>
    void breakChosenJoints(Choose choose, unsigned int limit);
    void breakJoints(unsigned int limit);
    /// Out of the world and the list; report: see KTPhysicsWorld::removeShape.
    void dropShape(unsigned int index, bool report);
    cpShape* newPolygon(const KTPhysicsVectorArray* vertices, float offsetX, float offsetY);

    KTPhysicsWorldLink m_world;
    cpBody* m_pBody = nullptr;
    /// False for the wrapper of the space's own static body.
    bool m_bOwnsBody = true;
    bool m_bStatic = false;
    KTArray* m_pShapes = nullptr;
    KTArray* m_pJoints = nullptr;
    KTNode* m_pNode = nullptr;
    int m_nTag = 0;
    std::string m_name;
    bool m_bSleepRequest = false;
    double m_velocityLimit = std::numeric_limits<double>::infinity();
    double m_angleVelocityLimit = std::numeric_limits<double>::infinity();
};

} // namespace kite

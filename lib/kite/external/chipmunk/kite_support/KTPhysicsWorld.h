#pragma once
// A scene node that owns one Chipmunk space. It keeps the bodies added to it,
// steps the space by a fixed interval once per frame between start and stop,
// moves the nodes bound to its bodies, and forwards collisions between shapes
// of given collision types to Lua listeners.
//
// While the space is locked (inside a step, every collision callback
// included), additions and removals of bodies, shapes, joints and listeners
// are queued and applied when the step ends; nothing is freed under a running
// callback. Bodies, joints and debug nodes keep a link to their world that
// the world clears when it dies, so none of them reaches a dead world.
// Main thread only.

#include "kite/core/nodes/KTNode.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct cpArbiter;
struct cpBody;
struct cpConstraint;
struct cpShape;
struct cpSpace;
struct lua_State;

namespace kite {

class KTArray;
class KTJoint;
class KTPhysicsBody;
class KTPhysicsCollisionProxy;
class KTPhysicsDebugNode;
class KTPhysicsShape;
class KTPhysicsVectorArray;
class KTPhysicsWorld;
class KTPointArray;

/// What a body, joint or debug node keeps of its world: null once the world
/// has died.
using KTPhysicsWorldLink = std::shared_ptr<KTPhysicsWorld*>;

/// The phases of a contact, in the order the space reports them.
enum KTPhysicsCollisionPhase {
    kKTPhysicsCollisionBegin = 0,
    kKTPhysicsCollisionPreSolve = 1,
    kKTPhysicsCollisionPostSolve = 2,
    kKTPhysicsCollisionSeparate = 3,
};

class KTPhysicsWorld : public KTNode
{
public:
    /// Autoreleased; gravity (0, 0) or as given (in points per second²).
    static KTPhysicsWorld* create();
    static KTPhysicsWorld* create(float gravityX, float gravityY);

    KTPhysicsWorld();
    /// Removes the listeners and bodies, takes every shape, joint and body
    /// out of the space, clears the link and frees the space.
    ~KTPhysicsWorld() override;

    /// The space, gravity (0, 0), and the step interval read once from the
    /// director's animation interval.
    bool init() override;

    void getGravity(float* x, float* y);
    void setGravity(float x, float y);
    /// The fraction of velocity a body keeps each second (0 or more).
    float getDamping();
    void setDamping(float damping);
    float getIdleSpeedThreshold();
    void setIdleSpeedThreshold(float speed);
    cpSpace* getSpace() const { return m_pSpace; }
    /// True inside a step, collision callbacks included.
    bool isLocked() const;
    /// The seconds each update advances the space by.
    float getStepInterval() const { return m_fStepInterval; }
    const KTPhysicsWorldLink& getLink() const { return m_link; }

    /// Bodies with one shape, already added to the world. A mass of 0 or less
    /// makes a static body; otherwise the moment of inertia is the solid
    /// shape's. Null when the shape is refused.
    KTPhysicsBody* createCircleBody(float mass, float radius, float offsetX = 0, float offsetY = 0);
    KTPhysicsBody* createBoxBody(float mass, float width, float height);
    KTPhysicsBody* createPolygonBody(float mass, KTPointArray* points, float offsetX = 0, float offsetY = 0);
    /// The vertices from the Lua table at tableIndex of L (x1, y1, x2, y2...).
    KTPhysicsBody* createPolygonBody(lua_State* L, float mass, int tableIndex, float offsetX = 0,
                                     float offsetY = 0);

    /// Retains the body and adds it (a static body is listed but its body
    /// does not enter the space). Queued while locked. A body of another
    /// world, or one already held, is refused.
    void addBody(KTPhysicsBody* body);
    /// The world's own array of its bodies, in order of addition.
    KTArray* getAllBodies() { return m_pBodies; }
    /// A body with that tag (which of several is not defined), or null.
    KTPhysicsBody* getBodyByTag(int tag);
    void removeBodyByTag(int tag, bool unbind = true);
    /// Drops the world's reference; the body leaves the space at the end of
    /// the next step (until then its collisions still find it).
    void removeBody(KTPhysicsBody* body, bool unbind = true);
    void removeAllBodies(bool unbind = true);
    /// Whether the body is in the world (or waits to enter it).
    bool containsBody(KTPhysicsBody* body) const;
    /// The wrapper of a Chipmunk body: held bodies, then removed ones; or null.
    KTPhysicsBody* getBodyByCpBody(cpBody* body);

    /// Called by bodies and joints: into or out of the space, queued while
    /// locked.
    void addShape(KTPhysicsShape* shape);
    /// report false: the contacts the shape leaves reach no listener (its
    /// body is dying, so no event could name it).
    void removeShape(KTPhysicsShape* shape, bool report = true);
    void addJoint(KTJoint* joint);
    void removeJoint(KTJoint* joint);
    /// Frees a body's Chipmunk body now, or at the end of the step while
    /// locked (called by a body that dies).
    void freeBodyWhenUnlocked(cpBody* body);

    /// Steps every frame, ahead of every other update.
    void start();
    void stop();
    /// One step of dt seconds (finite, 0 or more; refused while locked), then
    /// the bound nodes follow their bodies and the queued changes apply.
    virtual void step(float dt);
    /// step(getStepInterval()); dt is ignored.
    void update(float dt) override;
    void onExit() override;

    /// handler: a script handler id, owned from here on. Replaces the
    /// listener of the pair; body 1 of its events carries a shape of type A.
    void addCollisionScriptListener(int handler, int typeA, int typeB);
    void removeCollisionScriptListener(int typeA, int typeB);
    void removeAllCollisionListeners();

    /// A new autoreleased debug node over this world (not kept by it).
    KTPhysicsDebugNode* createDebugNode();

    /// Called by the space's collision handler: the listener's answer for
    /// begin and preSolve (a pair without a listener collides).
    bool dispatchCollision(KTPhysicsCollisionPhase phase, cpArbiter* arbiter);

private:
    struct ListenerChange {
        enum Kind { Add, Remove, RemoveAll } kind;
        int typeA;
        int typeB;
        /// Retained for Add.
        KTPhysicsCollisionProxy* proxy;
    };

    KTPhysicsBody* createBody(float mass, double moment, const char* operation);
    KTPhysicsBody* finishBody(KTPhysicsBody* body, KTPhysicsShape* shape);
    KTPhysicsBody* createPolygonBody(float mass, KTPhysicsVectorArray* vertices, float offsetX, float offsetY);
    void enterBody(KTPhysicsBody* body);
    void addListener(KTPhysicsCollisionProxy* proxy);
    void removeListener(int typeA, int typeB);
    void clearListeners();
    /// The queued changes, in order: removed shapes, added bodies, removed
    /// bodies, added shapes, removed joints, added joints, listeners, frees.
    void applyQueuedChanges();
    bool hasQueuedChanges() const;
    void emptySpace();

    cpSpace* m_pSpace = nullptr;
    float m_fStepInterval = 0;
    KTPhysicsWorldLink m_link;
    std::map<cpBody*, KTPhysicsBody*> m_bodyIndex;
    KTArray* m_pBodies = nullptr;
    KTArray* m_pRemovedBodies = nullptr;
    KTArray* m_pRemovedShapes = nullptr;
    KTArray* m_pAddedBodies = nullptr;
    KTArray* m_pAddedShapes = nullptr;
    KTArray* m_pRemovedJoints = nullptr;
    KTArray* m_pAddedJoints = nullptr;
    /// KTPhysicsCollisionProxy, in order of addition.
    KTArray* m_pListeners = nullptr;
    /// Unordered type pair -> the listener the space calls for it (one of
    /// m_pListeners): a later listener of either order takes the pair over.
    std::map<std::pair<int, int>, KTPhysicsCollisionProxy*> m_calledListeners;
    std::vector<ListenerChange> m_listenerChanges;
    std::vector<cpBody*> m_bodiesToFree;
    /// Above 0 while contacts must not reach listeners.
    int m_nSilenced = 0;
};

} // namespace kite

/*
 * Runs a Chipmunk space as a scene node and keeps the wrappers of its bodies, shapes, joints and
 * listeners in step with it. The space may not change while it is locked, so changes made from a
 * collision callback go to queues, which step() applies after the library's step. Removed bodies
 * wait in a queue even when the space is unlocked. Contacts arrive at one default handler, and
 * dispatchCollision() finds the script listener by the unordered pair of collision types. Wrappers
 * reach the world through m_link, which is emptied when the world dies.
 */
#include "kite/external/chipmunk/kite_support/KTPhysicsWorld.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/external/chipmunk/kite_support/KTJoint.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsCollisionEvent.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsCollisionProxy.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsDebugNode.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsShape.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsVectorArray.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>

#include <climits>
#include <limits>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace kite {

namespace {

// Rounds of queued changes applied at the end of one step: a change made by
// a callback that a change raised (a "separate" of a removed shape) joins the
// next round; what is left after the last round waits for the next step.
constexpr int kChangeRounds = 8;

// Debian's debug build prints a banner on standard output when the first
// space of the process is made: it goes to /dev/null instead, so the
// player's output stays the game's.
cpSpace* newSpaceQuietly()
{
    static std::once_flag bannerShown;
    cpSpace* space = nullptr;
    std::call_once(bannerShown, [&space] {
        // The game's own buffered output is flushed before the switch, or it would follow the
        // banner into the sink; the second flush pushes the banner out before standard output is
        // restored.
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        FILE* sink = std::fopen("/dev/null", "w");
        if (saved >= 0 && sink != nullptr)
            dup2(fileno(sink), STDOUT_FILENO);
        space = cpSpaceNew();
        std::fflush(stdout);
        if (saved >= 0) {
            dup2(saved, STDOUT_FILENO);
            close(saved);
        }
        if (sink != nullptr)
            std::fclose(sink);
    });
    // space is set just in the call that ran the block; later calls make theirs here.
    return space != nullptr ? space : cpSpaceNew();
}

std::pair<int, int> unorderedPair(int a, int b)
{
    // (5, 2) and (2, 5) both give (2, 5), so a pair has one key whichever shape comes first.
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

template <KTPhysicsCollisionPhase phase>
cpBool collide(cpArbiter* arbiter, cpSpace* space, cpDataPointer)
{
    // init() stored the world as the space's user data before it set the handlers.
    auto* world = static_cast<KTPhysicsWorld*>(cpSpaceGetUserData(space));
    return world->dispatchCollision(phase, arbiter) ? cpTrue : cpFalse;
}

template <KTPhysicsCollisionPhase phase>
void observe(cpArbiter* arbiter, cpSpace* space, cpDataPointer data)
{
    // The library expects no answer from postSolve and separate, so the result is dropped.
    collide<phase>(arbiter, space, data);
}

// Takes every object of one kind out of the space (collected first: the
// space cannot change while it iterates).
template <typename T>
std::vector<T*> collect(cpSpace* space, void (*each)(cpSpace*, void (*)(T*, void*), void*))
{
    std::vector<T*> found;
    each(space, [](T* object, void* list) { static_cast<std::vector<T*>*>(list)->push_back(object); }, &found);
    return found;
}

KTArray* newArray()
{
    // The array arrives autoreleased; the extra reference is the world's and is given back in the
    // destructor.
    KTArray* array = KTArray::createWithCapacity(4);
    array->retain();
    return array;
}

// Takes the objects out of a queue, leaving it empty for the changes that
// handling them queues.
KTArray* takeQueue(KTArray* queue)
{
    // The new array takes hold of the objects before the queue lets go, so one whose last
    // reference was the queue's stays alive while it is handled.
    KTArray* taken = KTArray::createWithCapacity(queue->count());
    taken->addObjectsFromArray(queue);
    queue->removeAllObjects();
    return taken;
}

template <typename T, typename Apply>
void forEachIn(KTArray* array, Apply apply)
{
    for (unsigned int i = 0; i < array->count(); ++i)
        apply(static_cast<T*>(array->objectAtIndex(i)));
}

} // namespace

KTPhysicsWorld* KTPhysicsWorld::create()
{
    auto* world = new KTPhysicsWorld();
    return ktAutoreleasedIf(world, world->init());
}

KTPhysicsWorld* KTPhysicsWorld::create(float gravityX, float gravityY)
{
    KTPhysicsWorld* world = create();
    if (world != nullptr)
        world->setGravity(gravityX, gravityY);
    return world;
}

// The link is a shared pointer to a pointer: holders keep the small cell alive, and the destructor
// sets its content to null, so they can tell that the world is gone.
KTPhysicsWorld::KTPhysicsWorld() : m_link(std::make_shared<KTPhysicsWorld*>(this)) {}

bool KTPhysicsWorld::init()
{
    // The destructor tests the space and the arrays for null because a failure here leaves them
    // unmade.
    if (!KTNode::init())
        return false;
    m_pSpace = newSpaceQuietly();
    cpSpaceSetUserData(m_pSpace, this);
    // Sleeping on, so scripts can put bodies to sleep, with a threshold no
    // idle time reaches: no body falls asleep by itself.
    cpSpaceSetSleepTimeThreshold(m_pSpace, std::numeric_limits<cpFloat>::max());
    // The default handler serves pairs without a handler of their own. None is set up here, so the
    // script listeners are looked up in the world's own map instead.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(m_pSpace);
    handler->beginFunc = collide<kKTPhysicsCollisionBegin>;
    handler->preSolveFunc = collide<kKTPhysicsCollisionPreSolve>;
    handler->postSolveFunc = observe<kKTPhysicsCollisionPostSolve>;
    handler->separateFunc = observe<kKTPhysicsCollisionSeparate>;
    // update() steps by this interval, not by the frame's own.
    m_fStepInterval = static_cast<float>(KTDirector::sharedDirector()->getAnimationInterval());
    for (KTArray** array : {&m_pBodies, &m_pRemovedBodies, &m_pRemovedShapes, &m_pAddedBodies, &m_pAddedShapes,
                            &m_pRemovedJoints, &m_pAddedJoints, &m_pListeners})
        *array = newArray();
    return true;
}

KTPhysicsWorld::~KTPhysicsWorld()
{
    if (m_pSpace != nullptr) {
        // In a locked space the first call just queues its work, so clearListeners() follows to do
        // it at once. With no listeners left, the removals below call no script.
        removeAllCollisionListeners();
        clearListeners();
        removeAllBodies(true);
    }
    // Releasing the queues lets removed bodies die: they take their shapes
    // out of the space and break their joints while the link still holds.
    for (KTArray* array : {m_pBodies, m_pRemovedBodies, m_pRemovedShapes, m_pAddedBodies, m_pAddedShapes,
                           m_pRemovedJoints, m_pAddedJoints, m_pListeners})
        if (array != nullptr)
            array->release();
    // Comes after the queues are released, so that bodies which die with them have already cleared
    // up after themselves.
    if (m_pSpace != nullptr)
        emptySpace();
    *m_link = nullptr;
    // These are library bodies whose freeing was put off while the space was locked.
    for (cpBody* body : m_bodiesToFree)
        cpBodyFree(body);
    if (m_pSpace != nullptr)
        cpSpaceFree(m_pSpace);
}

// What outlives the world (bodies, shapes and joints that scripts still
// hold) leaves the space, so no library object points into the freed space;
// shapes of the space's own static body, which goes with the space, forget
// their body.
void KTPhysicsWorld::emptySpace()
{
    cpBody* staticBody = cpSpaceGetStaticBody(m_pSpace);
    // Constraints leave first, then shapes, then bodies, so nothing in the space refers to a body
    // that has left it.
    for (cpConstraint* constraint : collect<cpConstraint>(m_pSpace, cpSpaceEachConstraint))
        cpSpaceRemoveConstraint(m_pSpace, constraint);
    for (cpShape* shape : collect<cpShape>(m_pSpace, cpSpaceEachShape)) {
        cpSpaceRemoveShape(m_pSpace, shape);
        // Done after the removal, as Chipmunk refuses to change the body of a shape that is in a
        // space.
        if (cpShapeGetBody(shape) == staticBody)
            cpShapeSetBody(shape, nullptr);
    }
    for (cpBody* body : collect<cpBody>(m_pSpace, cpSpaceEachBody))
        cpSpaceRemoveBody(m_pSpace, body);
}

void KTPhysicsWorld::getGravity(float* x, float* y)
{
    const cpVect gravity = cpSpaceGetGravity(m_pSpace);
    *x = static_cast<float>(gravity.x);
    *y = static_cast<float>(gravity.y);
}

void KTPhysicsWorld::setGravity(float x, float y)
{
    if (ktPhysicsAcceptFinite("setGravity", x, y))
        cpSpaceSetGravity(m_pSpace, cpv(x, y));
}

float KTPhysicsWorld::getDamping()
{
    return static_cast<float>(cpSpaceGetDamping(m_pSpace));
}

void KTPhysicsWorld::setDamping(float damping)
{
    // Damping is the share of its velocity a body keeps per second: 0.9 loses a tenth each second,
    // 1 loses none.
    if (ktPhysicsAcceptFinite("setDamping", damping)
        && ktPhysicsAccept(damping >= 0, "setDamping", "the damping is negative"))
        cpSpaceSetDamping(m_pSpace, damping);
}

float KTPhysicsWorld::getIdleSpeedThreshold()
{
    return static_cast<float>(cpSpaceGetIdleSpeedThreshold(m_pSpace));
}

void KTPhysicsWorld::setIdleSpeedThreshold(float speed)
{
    if (ktPhysicsAcceptFinite("setIdleSpeedThreshold", speed))
        cpSpaceSetIdleSpeedThreshold(m_pSpace, speed);
}

bool KTPhysicsWorld::isLocked() const
{
    return cpSpaceIsLocked(m_pSpace) != cpFalse;
}

// ------------------------------------------------------------------ bodies

KTPhysicsBody* KTPhysicsWorld::createBody(float mass, double moment, const char* operation)
{
    if (!ktPhysicsAcceptFinite(operation, mass))
        return nullptr;
    // A mass of 0 or less means a static body, and the moment, which callers compute before the
    // mass is tested, is then ignored. Otherwise a moment of 0, as from a radius of 0 without
    // offset, is refused below.
    if (mass <= 0)
        return KTPhysicsBody::createStaticBody(this);
    if (!ktPhysicsAccept(std::isfinite(moment) && moment > 0, operation, "the moment of inertia is not above 0"))
        return nullptr;
    return KTPhysicsBody::create(this, mass, static_cast<float>(moment));
}

KTPhysicsBody* KTPhysicsWorld::finishBody(KTPhysicsBody* body, KTPhysicsShape* shape)
{
    // A refused shape makes the whole creation fail before the body enters the world.
    if (shape == nullptr)
        return nullptr;
    addBody(body);
    return body;
}

KTPhysicsBody* KTPhysicsWorld::createCircleBody(float mass, float radius, float offsetX, float offsetY)
{
    if (!ktPhysicsAcceptFinite("createCircleBody", radius, offsetX, offsetY))
        return nullptr;
    // A disc's moment is mass * (radius * radius / 2 + squared offset length): mass 2, radius 3
    // and no offset give 9.
    KTPhysicsBody* body =
        createBody(mass, cpMomentForCircle(mass, 0, radius, cpv(offsetX, offsetY)), "createCircleBody");
    return body != nullptr ? finishBody(body, body->addCircleShape(radius, offsetX, offsetY)) : nullptr;
}

KTPhysicsBody* KTPhysicsWorld::createBoxBody(float mass, float width, float height)
{
    if (!ktPhysicsAcceptFinite("createBoxBody", width, height))
        return nullptr;
    // A box's moment is mass * (width * width + height * height) / 12: mass 6 and a box of 2 by 4
    // give 10.
    KTPhysicsBody* body = createBody(mass, cpMomentForBox(mass, width, height), "createBoxBody");
    return body != nullptr ? finishBody(body, body->addBoxShape(width, height, 0, 0)) : nullptr;
}

KTPhysicsBody* KTPhysicsWorld::createPolygonBody(float mass, KTPointArray* points, float offsetX, float offsetY)
{
    return createPolygonBody(mass, KTPhysicsVectorArray::createFromKTPointArray(points), offsetX, offsetY);
}

KTPhysicsBody* KTPhysicsWorld::createPolygonBody(lua_State* L, float mass, int tableIndex, float offsetX,
                                                 float offsetY)
{
    return createPolygonBody(mass, KTPhysicsVectorArray::createFromLuaTable(L, tableIndex), offsetX, offsetY);
}

KTPhysicsBody* KTPhysicsWorld::createPolygonBody(float mass, KTPhysicsVectorArray* vertices, float offsetX,
                                                 float offsetY)
{
    // The checks run before the moment is computed, since the hull needs at least three finite
    // points.
    if (!ktPhysicsAcceptFinite("createPolygonBody", offsetX, offsetY) || !vertices->isPolygon("createPolygonBody"))
        return nullptr;
    KTPhysicsBody* body = createBody(mass, vertices->momentForPolygon(mass, offsetX, offsetY), "createPolygonBody");
    return body != nullptr
               ? finishBody(body, body->addPolygonShape(vertices->count(), vertices->data(), offsetX, offsetY))
               : nullptr;
}

bool KTPhysicsWorld::containsBody(KTPhysicsBody* body) const
{
    // The index is keyed by the library body, so the wrapper is compared too. A body waiting to
    // enter counts as contained.
    auto found = m_bodyIndex.find(body->getBody());
    return (found != m_bodyIndex.end() && found->second == body) || m_pAddedBodies->containsObject(body);
}

void KTPhysicsWorld::addBody(KTPhysicsBody* body)
{
    // A null body fails the first test and the || stops there, so the second can use the pointer.
    if (!ktPhysicsAccept(body != nullptr && body->getWorld() == this, "addBody", "the body is not of this world")
        || !ktPhysicsAccept(m_bodyIndex.count(body->getBody()) == 0 && !m_pAddedBodies->containsObject(body),
                            "addBody", "the body is already in the world"))
        return;
    // The queue's own reference keeps the body until applyQueuedChanges() hands it to enterBody().
    if (isLocked()) {
        m_pAddedBodies->addObject(body);
        return;
    }
    // This reference goes with the entry in m_bodyIndex; removeBody() releases it.
    body->retain();
    enterBody(body);
}

// Takes over one reference to the body.
void KTPhysicsWorld::enterBody(KTPhysicsBody* body)
{
    cpBody* cp = body->getBody();
    // A body removed since the last step may still be in the space, and the library does not
    // accept it a second time.
    if (!body->isStatic() && cpBodyGetSpace(cp) == nullptr)
        cpSpaceAddBody(m_pSpace, cp);
    // A body removed and added again before the end of the step stays.
    m_pRemovedBodies->removeObject(body);
    m_bodyIndex[cp] = body;
    m_pBodies->addObject(body);
}

KTPhysicsBody* KTPhysicsWorld::getBodyByTag(int tag)
{
    // Bodies still waiting to enter are not searched. When several share the tag, the one the
    // index reaches first is given.
    for (const auto& entry : m_bodyIndex)
        if (entry.second->getTag() == tag)
            return entry.second;
    return nullptr;
}

void KTPhysicsWorld::removeBodyByTag(int tag, bool unbind)
{
    if (KTPhysicsBody* body = getBodyByTag(tag))
        removeBody(body, unbind);
}

void KTPhysicsWorld::removeBody(KTPhysicsBody* body, bool unbind)
{
    if (body == nullptr)
        return;
    if (m_pAddedBodies->containsObject(body)) {
        m_pAddedBodies->removeObject(body);
        if (unbind)
            body->unbind();
        return;
    }
    auto found = m_bodyIndex.find(body->getBody());
    if (!ktPhysicsAccept(found != m_bodyIndex.end() && found->second == body, "removeBody",
                         "the body is not in the world"))
        return;
    // Keeps the body alive to the end of the function, past the references given up below.
    KTObjectHold hold(body);
    m_bodyIndex.erase(found);
    // The world no longer counts the body as its own, but the library body stays in the space
    // until applyQueuedChanges(); meanwhile getBodyByCpBody() finds it in this array.
    m_pRemovedBodies->addObject(body);
    m_pBodies->removeObject(body);
    if (unbind)
        body->unbind();
    body->release();
}

void KTPhysicsWorld::removeAllBodies(bool unbind)
{
    // removeBody() erases from the index, so the loop starts again from the first entry and keeps
    // no iterator.
    while (!m_bodyIndex.empty())
        removeBody(m_bodyIndex.begin()->second, unbind);
    while (m_pAddedBodies->count() > 0)
        removeBody(static_cast<KTPhysicsBody*>(m_pAddedBodies->objectAtIndex(0)), unbind);
}

KTPhysicsBody* KTPhysicsWorld::getBodyByCpBody(cpBody* body)
{
    auto found = m_bodyIndex.find(body);
    if (found != m_bodyIndex.end())
        return found->second;
    // A contact may still name a body removed earlier in the same step, so the removed ones are
    // searched too.
    for (unsigned int i = 0; i < m_pRemovedBodies->count(); ++i) {
        auto* removed = static_cast<KTPhysicsBody*>(m_pRemovedBodies->objectAtIndex(i));
        if (removed->getBody() == body)
            return removed;
    }
    return nullptr;
}

// ------------------------------------------------------- shapes and joints

void KTPhysicsWorld::addShape(KTPhysicsShape* shape)
{
    // Queued shapes come back through here once the space is unlocked; the space test stops a
    // shape from being added twice.
    if (isLocked())
        m_pAddedShapes->addObject(shape);
    else if (cpShapeGetSpace(shape->getShape()) == nullptr)
        cpSpaceAddShape(m_pSpace, shape->getShape());
}

void KTPhysicsWorld::removeShape(KTPhysicsShape* shape, bool report)
{
    KTObjectHold hold(shape);
    if (m_pAddedShapes->containsObject(shape)) {
        m_pAddedShapes->removeObject(shape);
        return;
    }
    if (cpShapeGetSpace(shape->getShape()) != m_pSpace)
        return;
    if (isLocked()) {
        if (!m_pRemovedShapes->containsObject(shape))
            m_pRemovedShapes->addObject(shape);
        return;
    }
    // Removing a touching shape makes the library raise separate inside this call. While the count
    // is above 0 dispatchCollision() calls no listener; a counter, unlike a flag, lets such
    // removals nest.
    m_nSilenced += report ? 0 : 1;
    cpSpaceRemoveShape(m_pSpace, shape->getShape());
    m_nSilenced -= report ? 0 : 1;
    shape->leftSpace();
}

void KTPhysicsWorld::addJoint(KTJoint* joint)
{
    if (isLocked())
        m_pAddedJoints->addObject(joint);
    else
        cpSpaceAddConstraint(m_pSpace, joint->getConstraint());
}

void KTPhysicsWorld::removeJoint(KTJoint* joint)
{
    // A joint still in the queue has not entered the space, so taking it off the queue is enough.
    if (m_pAddedJoints->containsObject(joint)) {
        m_pAddedJoints->removeObject(joint);
        return;
    }
    if (cpConstraintGetSpace(joint->getConstraint()) != m_pSpace)
        return;
    if (isLocked()) {
        if (!m_pRemovedJoints->containsObject(joint))
            m_pRemovedJoints->addObject(joint);
        return;
    }
    cpSpaceRemoveConstraint(m_pSpace, joint->getConstraint());
}

void KTPhysicsWorld::freeBodyWhenUnlocked(cpBody* body)
{
    // During a step the library still works with pointers to its bodies.
    if (isLocked())
        m_bodiesToFree.push_back(body);
    else
        cpBodyFree(body);
}

// ---------------------------------------------------------------- stepping

void KTPhysicsWorld::start()
{
    scheduleUpdateWithPriority(INT_MIN);
}

void KTPhysicsWorld::stop()
{
    unscheduleUpdate();
}

void KTPhysicsWorld::update(float)
{
    // The frame's time is ignored: equal steps keep the simulation stable and repeatable.
    step(m_fStepInterval);
}

void KTPhysicsWorld::onExit()
{
    unscheduleUpdate();
    KTNode::onExit();
}

void KTPhysicsWorld::step(float dt)
{
    // The lock test refuses a step from inside a callback. An interval of 0 passes: the library
    // then moves nothing, but the queued changes are still applied.
    if (!ktPhysicsAcceptFinite("step", dt) || !ktPhysicsAccept(dt >= 0, "step", "the interval is negative")
        || !ktPhysicsAccept(!isLocked(), "step", "the world is already stepping"))
        return;
    // A listener may drop the last reference to the world.
    KTObjectHold hold(this);
    cpSpaceStep(m_pSpace, dt);
    // Bodies removed by a callback have already left the index and are skipped.
    for (const auto& entry : m_bodyIndex)
        entry.second->update(dt);
    for (int round = 0; round < kChangeRounds && hasQueuedChanges(); ++round)
        applyQueuedChanges();
}

bool KTPhysicsWorld::hasQueuedChanges() const
{
    for (KTArray* queue :
         {m_pRemovedShapes, m_pAddedBodies, m_pRemovedBodies, m_pAddedShapes, m_pRemovedJoints, m_pAddedJoints})
        if (queue->count() > 0)
            return true;
    return !m_listenerChanges.empty() || !m_bodiesToFree.empty();
}

void KTPhysicsWorld::applyQueuedChanges()
{
    // The order matters: queued shapes leave before bodies do, and bodies are added before others
    // are removed, so enterBody() can take one that was added again off the removal queue. Library
    // bodies are freed last. Changes raised while a queue is handled land in the emptied original.
    forEachIn<KTPhysicsShape>(takeQueue(m_pRemovedShapes), [this](KTPhysicsShape* shape) {
        if (cpShapeGetSpace(shape->getShape()) == m_pSpace) {
            cpSpaceRemoveShape(m_pSpace, shape->getShape());
            shape->leftSpace();
        }
    });
    forEachIn<KTPhysicsBody>(takeQueue(m_pAddedBodies), [this](KTPhysicsBody* body) {
        if (m_bodyIndex.count(body->getBody()) == 0) {
            body->retain();
            enterBody(body);
        }
    });
    forEachIn<KTPhysicsBody>(takeQueue(m_pRemovedBodies), [this](KTPhysicsBody* body) {
        // Static bodies never entered the space (the space's own static
        // body says it is in it, and may not leave).
        cpBody* cp = body->getBody();
        if (!body->isStatic() && m_bodyIndex.count(cp) == 0 && cpBodyGetSpace(cp) == m_pSpace)
            cpSpaceRemoveBody(m_pSpace, cp);
    });
    forEachIn<KTPhysicsShape>(takeQueue(m_pAddedShapes), [this](KTPhysicsShape* shape) { addShape(shape); });
    forEachIn<KTJoint>(takeQueue(m_pRemovedJoints), [this](KTJoint* joint) { removeJoint(joint); });
    forEachIn<KTJoint>(takeQueue(m_pAddedJoints), [this](KTJoint* joint) { addJoint(joint); });
    std::vector<ListenerChange> changes;
    // Swapped out so that clearListeners(), called below, does not release the proxies of this
    // very list.
    changes.swap(m_listenerChanges);
    // Changes run in the order they were made: remove all and then add leaves the new listener in
    // place.
    for (const ListenerChange& change : changes) {
        if (change.kind == ListenerChange::Add) {
            addListener(change.proxy);
            // m_pListeners now holds the proxy, so the reference taken when it was queued can go.
            change.proxy->release();
        } else if (change.kind == ListenerChange::Remove) {
            removeListener(change.typeA, change.typeB);
        } else {
            clearListeners();
        }
    }
    std::vector<cpBody*> bodies;
    bodies.swap(m_bodiesToFree);
    for (cpBody* body : bodies)
        cpBodyFree(body);
}

// ---------------------------------------------------------------- listeners

void KTPhysicsWorld::addCollisionScriptListener(int handler, int typeA, int typeB)
{
    KTPhysicsCollisionProxy* proxy = KTPhysicsCollisionProxy::create(handler, typeA, typeB);
    if (isLocked()) {
        // The list stores a plain pointer to an autoreleased proxy, so it needs a reference of its
        // own.
        proxy->retain();
        m_listenerChanges.push_back({ListenerChange::Add, typeA, typeB, proxy});
        return;
    }
    addListener(proxy);
}

void KTPhysicsWorld::removeCollisionScriptListener(int typeA, int typeB)
{
    if (isLocked())
        m_listenerChanges.push_back({ListenerChange::Remove, typeA, typeB, nullptr});
    else
        removeListener(typeA, typeB);
}

void KTPhysicsWorld::removeAllCollisionListeners()
{
    if (isLocked())
        m_listenerChanges.push_back({ListenerChange::RemoveAll, 0, 0, nullptr});
    else
        clearListeners();
}

void KTPhysicsWorld::addListener(KTPhysicsCollisionProxy* proxy)
{
    // One listener at most is called for a pair; a later one takes its place.
    removeListener(proxy->getTypeA(), proxy->getTypeB());
    m_pListeners->addObject(proxy);
    m_calledListeners[unorderedPair(proxy->getTypeA(), proxy->getTypeB())] = proxy;
}

// The space forgets the unordered pair; only the listeners registered with
// exactly (typeA, typeB) go.
void KTPhysicsWorld::removeListener(int typeA, int typeB)
{
    m_calledListeners.erase(unorderedPair(typeA, typeB));
    // Runs from the end, so a removal does not shift the entries still to be looked at.
    for (unsigned int i = m_pListeners->count(); i-- > 0;) {
        auto* proxy = static_cast<KTPhysicsCollisionProxy*>(m_pListeners->objectAtIndex(i));
        if (proxy->getTypeA() == typeA && proxy->getTypeB() == typeB)
            m_pListeners->removeObjectAtIndex(i);
    }
}

void KTPhysicsWorld::clearListeners()
{
    // The map goes first, as its bare pointers are good only while m_pListeners holds the proxies.
    m_calledListeners.clear();
    while (m_pListeners->count() > 0)
        m_pListeners->removeObjectAtIndex(m_pListeners->count() - 1);
    // Queued additions carry a reference of their own; the other kinds have a null proxy.
    for (const ListenerChange& change : m_listenerChanges)
        if (change.proxy != nullptr)
            change.proxy->release();
    m_listenerChanges.clear();
}

bool KTPhysicsWorld::dispatchCollision(KTPhysicsCollisionPhase phase, cpArbiter* arbiter)
{
    // true lets the library treat the contact as usual, which is the answer whenever no listener
    // takes it.
    if (m_calledListeners.empty() || m_nSilenced > 0)
        return true;
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    cpArbiterGetShapes(arbiter, &a, &b);
    // Undoes the sign extension of KTPhysicsShape::setCollisionType(), so -1 comes back as -1.
    const int typeA = static_cast<int>(static_cast<intptr_t>(cpShapeGetCollisionType(a)));
    const int typeB = static_cast<int>(static_cast<intptr_t>(cpShapeGetCollisionType(b)));
    auto found = m_calledListeners.find(unorderedPair(typeA, typeB));
    if (found == m_calledListeners.end())
        return true;
    KTPhysicsCollisionProxy* proxy = found->second;
    // Keeps the proxy alive until this function ends, even if its handler leads to its removal.
    KTObjectHold hold(proxy);
    // For a listener of types (1, 2), a contact reported as 2 then 1 gives 1 != 2 and is swapped;
    // with equal types it stays as reported.
    KTPhysicsCollisionEvent* event = KTPhysicsCollisionEvent::create(this, arbiter, proxy->getTypeA() != typeA);
    bool result = true;
    switch (phase) {
    case kKTPhysicsCollisionBegin:
        result = proxy->collisionBegin(event);
        break;
    case kKTPhysicsCollisionPreSolve:
        result = proxy->collisionPreSolve(event);
        break;
    case kKTPhysicsCollisionPostSolve:
        proxy->collisionPostSolve(event);
        break;
    case kKTPhysicsCollisionSeparate:
        proxy->collisionSeparate(event);
        break;
    }
    // A script may keep the event, but the arbiter is good only during the call, so the event
    // drops it here.
    event->expire();
    return result;
}

KTPhysicsDebugNode* KTPhysicsWorld::createDebugNode()
{
    // The node has no parent yet; the caller has to add it to a scene for it to draw.
    return KTPhysicsDebugNode::create(this);
}

} // namespace kite

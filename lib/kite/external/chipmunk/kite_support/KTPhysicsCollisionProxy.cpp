/*
 * Turns the collision phases of one type pair into calls of a script handler. The four phase
 * methods go through call(), which names the phase and passes the event to the script engine. A
 * begin or preSolve answer travels back to the world as a bool, while postSolve and separate drop
 * theirs. The proxy holds its handler id until it dies.
 */
#include "kite/external/chipmunk/kite_support/KTPhysicsCollisionProxy.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsCollisionEvent.h"

namespace kite {

namespace {

KTScriptEngineProtocol* scriptEngine()
{
    return KTScriptEngineManager::sharedManager()->getScriptEngine();
}

} // namespace

KTPhysicsCollisionProxy* KTPhysicsCollisionProxy::create(int handler, int typeA, int typeB)
{
    auto* proxy = new KTPhysicsCollisionProxy(handler, typeA, typeB);
    proxy->autorelease();
    return proxy;
}

KTPhysicsCollisionProxy::~KTPhysicsCollisionProxy()
{
    if (KTScriptEngineProtocol* engine = scriptEngine())
        engine->removeScriptHandler(m_nHandler);
}

int KTPhysicsCollisionProxy::call(const char* phase, KTPhysicsCollisionEvent* event)
{
    // A named local, so it lasts until executeEvent has returned.
    const KTScriptCallKind kind("a collision handler");
    KTScriptEngineProtocol* engine = scriptEngine();
    return engine != nullptr ? engine->executeEvent(m_nHandler, phase, event, "KTPhysicsCollisionEvent") : 0;
}

bool KTPhysicsCollisionProxy::collisionBegin(KTPhysicsCollisionEvent* event)
{
    // Without a script engine call() gives 0, so the contact is refused.
    return call("begin", event) != 0;
}

bool KTPhysicsCollisionProxy::collisionPreSolve(KTPhysicsCollisionEvent* event)
{
    return call("preSolve", event) != 0;
}

void KTPhysicsCollisionProxy::collisionPostSolve(KTPhysicsCollisionEvent* event)
{
    call("postSolve", event);
}

void KTPhysicsCollisionProxy::collisionSeparate(KTPhysicsCollisionEvent* event)
{
    call("separate", event);
}

} // namespace kite

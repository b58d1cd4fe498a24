#pragma once
// The Lua listener of one collision-type pair of a world: each phase calls
// the handler with the phase name ("begin", "preSolve", "postSolve",
// "separate") and the event. The handler's answer to begin and preSolve
// counts as true when it is a number (or numeric string) whose integer part
// is not 0 or true; anything else, an error included, is false. Owns the
// handler id.

#include "kite/core/objects/KTObject.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsCollisionDelegate.h"

namespace kite {

class KTPhysicsCollisionProxy : public KTPhysicsCollisionDelegate, public KTObject
{
public:
    /// Autoreleased.
    static KTPhysicsCollisionProxy* create(int handler, int typeA, int typeB);
    /// Removes the handler from the script engine.
    ~KTPhysicsCollisionProxy() override;

    bool collisionBegin(KTPhysicsCollisionEvent* event) override;
    bool collisionPreSolve(KTPhysicsCollisionEvent* event) override;
    void collisionPostSolve(KTPhysicsCollisionEvent* event) override;
    void collisionSeparate(KTPhysicsCollisionEvent* event) override;

    int getHandler() const { return m_nHandler; }
    int getTypeA() const { return m_nTypeA; }
    int getTypeB() const { return m_nTypeB; }

private:
    KTPhysicsCollisionProxy(int handler, int typeA, int typeB)
        : m_nHandler(handler), m_nTypeA(typeA), m_nTypeB(typeB)
    {
    }
    /// The handler's answer as an int (0 without a script engine).
    int call(const char* phase, KTPhysicsCollisionEvent* event);

    int m_nHandler;
    int m_nTypeA;
    int m_nTypeB;
};

} // namespace kite

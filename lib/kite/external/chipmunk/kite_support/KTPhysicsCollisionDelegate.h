#pragma once
// What hears the phases of a contact between shapes of one collision-type
// pair. begin and preSolve answer whether the space processes the contact.

namespace kite {

class KTPhysicsCollisionEvent;

class KTPhysicsCollisionDelegate
{
public:
    virtual ~KTPhysicsCollisionDelegate() = default;
    virtual bool collisionBegin(KTPhysicsCollisionEvent* event) = 0;
    virtual bool collisionPreSolve(KTPhysicsCollisionEvent* event) = 0;
    virtual void collisionPostSolve(KTPhysicsCollisionEvent* event) = 0;
    virtual void collisionSeparate(KTPhysicsCollisionEvent* event) = 0;
};

} // namespace kite

#pragma once
// The hand-written part of the physics module: the collision event's user
// data takes the object behind a script value of an engine object, not the
// address of its Lua box.

struct lua_State;

namespace kite {
class KTPhysicsCollisionEvent;
}

namespace kite::glue {

/// KTPhysicsCollisionEvent:setUserData(data), data at argument 2: a light
/// userdata's pointer, an engine object, another userdata's block, or nil.
void setCollisionUserData(KTPhysicsCollisionEvent* self, lua_State* L, void* data);

} // namespace kite::glue

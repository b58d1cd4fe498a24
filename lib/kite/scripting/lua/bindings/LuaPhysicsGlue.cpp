/*
 * Stores a collision event's user data, first unwrapping an engine object's userdata to the
 * object's pointer.
 */
#include "kite/scripting/lua/bindings/LuaPhysicsGlue.h"

#include "kite/external/chipmunk/kite_support/KTPhysicsCollisionEvent.h"

#include <lua.hpp>
#include <tolua++.h>

namespace kite::glue {

void setCollisionUserData(KTPhysicsCollisionEvent* self, lua_State* L, void* data)
{
    tolua_Error error;
    // Light userdata has a different Lua type, so its pointer in data stays unchanged.
    if (lua_type(L, 2) == LUA_TUSERDATA && tolua_isusertype(L, 2, "KTObject", 0, &error))
        data = tolua_tousertype(L, 2, nullptr);
    self->setUserData(data);
}

} // namespace kite::glue

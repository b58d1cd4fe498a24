#pragma once
// What native code outside the engine (the game client layer) needs of the
// script host: the Lua stack, and bridge function ids, a second kind of
// integer id for Lua functions that scripts pass through the native
// class-method bridge. The same function always gets the same id; ids start
// at 1 and are never released, so such functions stay referenced for the
// life of the Lua state. Main thread only.

struct lua_State;

namespace kite {

class KTLuaStack;

class KTLuaBridge
{
public:
    /// The default engine's Lua stack (the engine is created on first use).
    static KTLuaStack* getStack();

    /// The bridge id of the function at functionIndex (a new one the first
    /// time) and its retain count raised by one, written to retainCountOut
    /// when given. The Lua stack is left as it was.
    static int retainLuaFunction(lua_State* L, int functionIndex, int* retainCountOut);

    /// Pushes the id table and, above it, the function of that id and returns
    /// -1; the caller pushes the arguments, calls through the stack's
    /// executeFunction and cleans the stack. 0, nothing pushed, when no
    /// function has the id.
    static int pushLuaFunctionById(int functionId);

    /// The state the class-method bridge was opened in (null when none, or
    /// after that state was closed).
    static lua_State* getLuaState() { return s_luaState; }
    /// The bridge serves L from now on (null: no state); L's id tables are
    /// made when it has none yet.
    static void setLuaState(lua_State* L);

private:
    static lua_State* s_luaState;
    static int s_newFunctionId;
    /// Registry references of s_luaState's id table and id -> function table,
    /// so a call by id looks nothing up by name.
    static int s_idTableRef;
    static int s_functionByIdTableRef;
};

} // namespace kite

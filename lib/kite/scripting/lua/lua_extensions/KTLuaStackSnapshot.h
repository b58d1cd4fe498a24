#pragma once
// Heap diagnostics for scripts: the global `KTLuaStackSnapshot()` returns, for
// every table, userdata, function and coroutine reachable from the registry,
// what it is and through which parent and key it is reachable. Two snapshots
// compared show leaked objects.

struct lua_State;

extern "C" {

/// Sets the global `KTLuaStackSnapshot`; must run on the state's main
/// coroutine (raises "Must require in main thread" otherwise). Returns nothing.
int luaopen_KTLuaStackSnapshot(lua_State* L);

}

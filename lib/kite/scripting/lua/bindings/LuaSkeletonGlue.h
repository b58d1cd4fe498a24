#pragma once
// The hand-written part of the skeleton module: its opener wrapper, which
// also connects the runtime's object lifetimes to the module's userdata, and
// the few functions the generated bindings call besides the runtime's own.

#include <string>

struct lua_State;

namespace skeleton {
class KTDBManager;
}

/// The skeleton module (generated).
int tolua_Skeleton_luabinding_open(lua_State* tolua_S);
/// Opens the skeleton module and, for the state's lifetime, makes the
/// userdata of runtime objects read as dead once the runtime deletes them
/// and leave Lua's collection once the runtime takes them over. Returns 1.
int luaopen_Skeleton_luabinding(lua_State* L);

namespace kite::glue {

/// The runtime's "not given" number: the float with all 32 bits set.
float skeletonNaN();

/// KTDBManager:loadDataAsync: the answer goes to the script handler only.
void loadSkeletonDataAsync(skeleton::KTDBManager* self, const std::string& skeletonFile,
                           const std::string& textureFile, const std::string& skeletonName,
                           const std::string& textureAtlasName, int handler);

} // namespace kite::glue

#include "kite/scripting/lua/bindings/LuaSkeletonGlue.h"

#include "kite/editor-support/skeleton/KTDBManager.h"
#include "kite/editor-support/skeleton/ObjectLifetime.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// The state whose userdata the runtime's reports reach (one at a time).
lua_State* s_state = nullptr;
// Registry key of the state's sentinel (its address, as light userdata).
char s_sentinelKey;

// The module's type names of runtime objects held by address (boxes shared
// between a class and its bases are looked at more than once: harmless).
const char* const kRuntimeTypes[] = {
    "Object",        "Armature",          "Bone",           "Slot",         "DBObject",
    "Animation",     "AnimationState",    "skeleton::KTDBNode", "AnimationData", "DBTransform",
    "skeleton::Object", "EventDispatcher", "TransformTimeline", "skeleton::Timeline", "IDisplayBridge",
    "TimelineState", "skeleton::Frame",   "IAnimatable",
};

void onDeleted(const void* address)
{
    if (s_state != nullptr)
        kite::bindings::forgetAddress(s_state, address, kRuntimeTypes, static_cast<int>(std::size(kRuntimeTypes)));
    else
        kite::bindings::forgetScriptOwned(address);
}

void onAdopted(const void* address)
{
    if (s_state != nullptr)
        kite::bindings::releaseToRuntime(s_state, address);
    else
        kite::bindings::forgetScriptOwned(address);
}

void onReleased(const void* address)
{
    if (s_state != nullptr)
        kite::bindings::returnFromRuntime(s_state, address);
}

// The sentinel's __gc: runs while the state closes, after the userdata made
// later (the module's objects among them) were collected.
int forgetState(lua_State* L)
{
    if (s_state == L)
        s_state = nullptr;
    return 0;
}

void installLifetimes(lua_State* L)
{
    s_state = L;
    skeleton::ObjectLifetime::setHandlers(onDeleted, onAdopted, onReleased);
    lua_pushlightuserdata(L, &s_sentinelKey);
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, forgetState);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace

int luaopen_Skeleton_luabinding(lua_State* L)
{
    tolua_Skeleton_luabinding_open(L);
    installLifetimes(L);
    return 1;
}

namespace kite::glue {

float skeletonNaN()
{
    const uint32_t bits = 0xFFFFFFFFu;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void loadSkeletonDataAsync(skeleton::KTDBManager* self, const std::string& skeletonFile,
                           const std::string& textureFile, const std::string& skeletonName,
                           const std::string& textureAtlasName, int handler)
{
    self->loadDataAsync(skeletonFile, textureFile, skeletonName, textureAtlasName, nullptr, nullptr, handler);
}

} // namespace kite::glue

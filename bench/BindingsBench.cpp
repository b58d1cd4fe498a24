// Calls of generated bindings from Lua against a bare lua_CFunction that
// makes the same native call without any check, in one run: a method with
// two numbers (node:setPosition(x, y)) and a getter (node:getPositionX()).
// Each benchmark runs a Lua loop of 10^6 calls; the loop's own cost is
// measured alone (EmptyLoop) so the cost per call can be read as the
// difference. Reported per call.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/bindings/LuaKite.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace {

using namespace kite;

constexpr int kCallsPerLoop = 1000000;

KTNode* s_bareNode = nullptr;

int bareSetPosition(lua_State* L)
{
    s_bareNode->setPosition(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

int bareGetPositionX(lua_State* L)
{
    lua_pushnumber(L, s_bareNode->getPositionX());
    return 1;
}

// The engine with the core module open, a node in the global "node" and
// the bare functions as globals; torn down after the benchmark.
class Scene
{
public:
    Scene()
    {
        KTScriptEngineManager::sharedManager()->setScriptEngine(KTLuaEngine::defaultEngine());
        L = KTLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
        lua_getglobal(L, "KTNode");
        if (lua_isnil(L, -1))
            tolua_Kite_open(L);
        lua_settop(L, 0);
        luaL_dostring(L, "node = KTNode:create() node:retain()");
        s_bareNode = KTNode::create();
        s_bareNode->retain();
        lua_register(L, "bareSetPosition", bareSetPosition);
        lua_register(L, "bareGetPositionX", bareGetPositionX);
        lua_settop(L, 0);
    }
    ~Scene()
    {
        s_bareNode->release();
        luaL_dostring(L, "node:release()");
        KTScriptEngineManager::purgeSharedManager();
        KTPoolManager::purgePoolManager();
    }

    /// Compiles the loop body into a function kept in the registry.
    int loop(const std::string& body)
    {
        const std::string chunk = "local node, bareSetPosition, bareGetPositionX = node, bareSetPosition, "
                                  "bareGetPositionX\nreturn function() for i = 1, "
                                  + std::to_string(kCallsPerLoop) + " do " + body + " end end";
        luaL_dostring(L, chunk.c_str());
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }

    void call(int loop)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        if (lua_pcall(L, 0, 0, 0) != 0)
            lua_pop(L, 1);
    }

private:
    lua_State* L;
};

void runLoop(benchmark::State& state, const char* body)
{
    Scene scene;
    const int loop = scene.loop(body);
    for (auto _ : state)
        scene.call(loop);
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerLoop,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EmptyLoop(benchmark::State& state) { runLoop(state, ""); }
void BareSetPosition(benchmark::State& state) { runLoop(state, "bareSetPosition(i, 2)"); }
void BoundSetPosition(benchmark::State& state) { runLoop(state, "node:setPosition(i, 2)"); }
void BareGetPositionX(benchmark::State& state) { runLoop(state, "bareGetPositionX()"); }
void BoundGetPositionX(benchmark::State& state) { runLoop(state, "node:getPositionX()"); }

BENCHMARK(EmptyLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BareGetPositionX)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundGetPositionX)->Unit(benchmark::kMillisecond);

} // namespace

// Calls of the studio and ui module's bindings from Lua against the same
// call on a plain node, in one run: lv:setPosition(x, y) on a list view
// (whose class chain holds a variable, __UIScrollInterface__, so the method
// lookup takes the runtime's index event), lv:getItem(0) (an object pushed
// by its dynamic class) and node:setPosition(x, y); button:getPositionX(),
// a node method three classes up a chain without variables, against
// node:getPositionX(). Each benchmark runs a Lua loop of 10^6 calls;
// EmptyLoop measures the loop alone. Reported per call.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace {

using namespace kite;

constexpr int kCallsPerLoop = 1000000;

// The Lua engine (which opens every module) with a node, a list view of one
// item and a button as upvalues of the loop.
void runLoop(benchmark::State& state, const char* body)
{
    KTScriptEngineManager::sharedManager()->setScriptEngine(KTLuaEngine::defaultEngine());
    lua_State* L = KTLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    const std::string chunk = "local node = KTNode:create() node:retain()\n"
                              "local lv = ListView:create() lv:retain() lv:pushBackCustomItem(Widget:create())\n"
                              "local button = Button:create() button:retain()\n"
                              "return function() for i = 1, "
                              + std::to_string(kCallsPerLoop) + " do " + body + " end end, node, lv, button";
    if (luaL_dostring(L, chunk.c_str()) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        return;
    }
    lua_pop(L, 3);
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        if (lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, loop);
    lua_settop(L, 0);
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerLoop,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    KTScriptEngineManager::purgeSharedManager();
    KTPoolManager::purgePoolManager();
}

void EmptyLoop(benchmark::State& state) { runLoop(state, ""); }
void NodeSetPosition(benchmark::State& state) { runLoop(state, "node:setPosition(i, 2)"); }
void ListViewSetPosition(benchmark::State& state) { runLoop(state, "lv:setPosition(i, 2)"); }
void ListViewGetItem(benchmark::State& state) { runLoop(state, "lv:getItem(0)"); }
void NodeGetPositionX(benchmark::State& state) { runLoop(state, "node:getPositionX()"); }
void ButtonGetPositionX(benchmark::State& state) { runLoop(state, "button:getPositionX()"); }

BENCHMARK(EmptyLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(ListViewSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(ListViewGetItem)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeGetPositionX)->Unit(benchmark::kMillisecond);
BENCHMARK(ButtonGetPositionX)->Unit(benchmark::kMillisecond);

} // namespace

// Calls of generated bindings from Lua against a bare lua_CFunction that
// makes the same native call without any check, in one run: a method with
// two numbers (node:setPosition(x, y)), a getter (node:getPositionX()), an
// engine-object result (node:getParent(), pushed as the bindings push it)
// and a string argument (label:setString(s) on a label atlas, drawn on the
// headless surface).
// Each benchmark runs a Lua loop of 10^6 calls; the loop's own cost is
// measured alone (EmptyLoop) so the cost per call can be read as the
// difference. Reported per call.

#include "Bunnymark.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/label_nodes/KTLabelAtlas.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/bindings/LuaKite.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace {

using namespace kite;
using bench::newBunnyTexture;
using bench::surface;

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

int bareGetParent(lua_State* L)
{
    kite::bindings::pushObject(L, s_bareNode->getParent(), "KTNode");
    return 1;
}

KTLabelAtlas* s_bareLabel = nullptr;

int bareSetString(lua_State* L)
{
    s_bareLabel->setString(lua_tostring(L, 1));
    return 0;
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
        luaL_dostring(L, "node = KTNode:create() node:retain() KTNode:create():addChild(node)");
        s_bareNode = KTNode::create();
        s_bareNode->retain();
        m_parent = KTNode::create();
        m_parent->retain();
        m_parent->addChild(s_bareNode);
        lua_register(L, "bareSetPosition", bareSetPosition);
        lua_register(L, "bareGetPositionX", bareGetPositionX);
        lua_register(L, "bareGetParent", bareGetParent);
        lua_register(L, "bareSetString", bareSetString);
        if (surface() != nullptr) {
            m_texture = newBunnyTexture();
            s_bareLabel = new KTLabelAtlas();
            s_bareLabel->initWithString("0", m_texture, 8, 8, '0');
            auto* label = new KTLabelAtlas();
            label->initWithString("0", m_texture, 8, 8, '0');
            kite::bindings::pushObject(L, label, "KTLabelAtlas");
            lua_setglobal(L, "label");
            // The script's reference first: the push does not retain.
            luaL_dostring(L, "label:retain()");
            label->release();
        }
        lua_settop(L, 0);
    }
    ~Scene()
    {
        if (m_texture != nullptr) {
            luaL_dostring(L, "label:release()");
            s_bareLabel->release();
            m_texture->release();
        }
        m_parent->release();
        s_bareNode->release();
        luaL_dostring(L, "node:release()");
        KTScriptEngineManager::purgeSharedManager();
        KTPoolManager::purgePoolManager();
    }

    /// Compiles the loop body into a function kept in the registry.
    int loop(const std::string& body)
    {
        const std::string chunk = "local node, label, bareSetPosition, bareGetPositionX, bareGetParent, bareSetString = "
                                  "node, label, bareSetPosition, bareGetPositionX, bareGetParent, bareSetString\n"
                                  "local texts = {'12', '345', '6789'}\n"
                                  "return function() for i = 1, "
                                  + std::to_string(kCallsPerLoop) + " do " + body + " end end";
        luaL_dostring(L, chunk.c_str());
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }

    /// The loop's error message, or "" when it ran through.
    std::string call(int loop)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        if (lua_pcall(L, 0, 0, 0) == 0)
            return {};
        std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "error";
        lua_pop(L, 1);
        return error;
    }

private:
    lua_State* L;
    KTNode* m_parent = nullptr;
    KTTexture2D* m_texture = nullptr;
};

void runLoop(benchmark::State& state, const char* body)
{
    Scene scene;
    const int loop = scene.loop(body);
    for (auto _ : state) {
        // A loop that fails at once would report a bogus, tiny cost per call.
        if (const std::string error = scene.call(loop); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerLoop,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EmptyLoop(benchmark::State& state) { runLoop(state, ""); }
void BareSetPosition(benchmark::State& state) { runLoop(state, "bareSetPosition(i, 2)"); }
void BoundSetPosition(benchmark::State& state) { runLoop(state, "node:setPosition(i, 2)"); }
void BareGetPositionX(benchmark::State& state) { runLoop(state, "bareGetPositionX()"); }
void BoundGetPositionX(benchmark::State& state) { runLoop(state, "node:getPositionX()"); }
void BareGetParent(benchmark::State& state) { runLoop(state, "bareGetParent()"); }
void BoundGetParent(benchmark::State& state) { runLoop(state, "node:getParent()"); }

void runLabelLoop(benchmark::State& state, const char* body)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    runLoop(state, body);
}
void BareSetString(benchmark::State& state) { runLabelLoop(state, "bareSetString(texts[i % 3 + 1])"); }
void BoundSetString(benchmark::State& state) { runLabelLoop(state, "label:setString(texts[i % 3 + 1])"); }

BENCHMARK(EmptyLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundSetPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BareGetPositionX)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundGetPositionX)->Unit(benchmark::kMillisecond);
BENCHMARK(BareGetParent)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundGetParent)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSetString)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundSetString)->Unit(benchmark::kMillisecond);

} // namespace

// The bunnymark written as a game script: N sprites in one batch node, each
// moved from Lua every frame (the same rule as the native bunnymark, see
// Bunnymark.h) with sprite:setPosition(x, y), then drawn headless. The
// native bunnymark runs first in the same program, so the Lua run reports
// its frame time against it:
//   frame_ms      whole frame, draw finished (glFinish)
//   cpu_ms        everything before glFinish (moving, visit, quad upload)
//   ratio_frame, ratio_cpu   Lua over native, for the same N
// Mesa's software rasteriser weighs on the whole frame at 10,000 sprites;
// cpu_ms shows the cost of the script.

#include "Bunnymark.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/bindings/LuaKite.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace kite;
using namespace kite::bench;

namespace {

// Runs with the globals `batch` (the batch node) and `count`; leaves the
// global function bunnyFrame that moves every bunny once.
const char* const kBunnyScript = R"(
local W, H, SIDE, GRAVITY = 960, 640, 32, 0.75
local batch, count = batch, count
local texture = batch:getTexture()
local bunnies = {}
math.randomseed(1993)
for i = 1, count do
    local sprite = KTSprite:createWithTexture(texture)
    sprite:setAnchorPoint(ktp(0, 0))
    batch:addChild(sprite)
    bunnies[i] = { sprite = sprite, x = math.random() * (W - SIDE), y = math.random() * (H - SIDE),
                   vx = math.random() * 10, vy = math.random() * 10 - 5 }
end

function bunnyFrame()
    for i = 1, count do
        local b = bunnies[i]
        local x, y = b.x + b.vx, b.y + b.vy
        b.vy = b.vy + GRAVITY
        if x > W - SIDE then
            b.vx = -b.vx
            x = W - SIDE
        elseif x < 0 then
            b.vx = -b.vx
            x = 0
        end
        if y > H - SIDE then
            b.vy = b.vy * -0.85
            y = H - SIDE
        elseif y < 0 then
            b.vy = 0
            y = 0
        end
        b.x, b.y = x, y
        b.sprite:setPosition(x, y)
    end
end
)";

/// Milliseconds per frame of one run.
struct FrameTimes {
    double frameMs = 0;
    double cpuMs = 0;
};

// The native run's times by N, read by the Lua run that follows it.
std::map<int, FrameTimes> s_native;

/// Draws frames of `root` until the state is done, calling `move` before
/// each; the times per frame.
FrameTimes runFrames(benchmark::State& state, KTNode* root, const std::function<void()>& move)
{
    FrameTimes total;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        move();
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
        total.cpuMs += millisecondsSince(start);
        glFinish();
        total.frameMs += millisecondsSince(start);
    }
    const double frames = double(state.iterations());
    FrameTimes perFrame{total.frameMs / frames, total.cpuMs / frames};
    state.counters["frame_ms"] = perFrame.frameMs;
    state.counters["cpu_ms"] = perFrame.cpuMs;
    return perFrame;
}

void BM_NativeBunnymarkBatched(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    KTTexture2D* texture = newBunnyTexture();
    KTNode* root = new KTNode();
    KTSpriteBatchNode* batch = KTSpriteBatchNode::createWithTexture(texture, unsigned(n));
    root->addChild(batch);
    BunnySprites bunnies(batch, texture, n);
    s_native[n] = runFrames(state, root, [&] { bunnies.step(); });
    root->release();
    texture->release();
    KTPoolManager::purgePoolManager();
}

void BM_LuaBunnymarkBatched(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    KTScriptEngineManager::sharedManager()->setScriptEngine(KTLuaEngine::defaultEngine());
    KTLuaStack* stack = KTLuaEngine::defaultEngine()->getLuaStack();
    lua_State* L = stack->getLuaState();
    lua_getglobal(L, "KTSprite");
    if (lua_isnil(L, -1))
        tolua_Kite_open(L);
    lua_settop(L, 0);

    KTTexture2D* texture = newBunnyTexture();
    KTNode* root = new KTNode();
    KTSpriteBatchNode* batch = KTSpriteBatchNode::createWithTexture(texture, unsigned(n));
    root->addChild(batch);
    stack->pushKTObject(batch, "KTSpriteBatchNode");
    lua_setglobal(L, "batch");
    lua_pushinteger(L, n);
    lua_setglobal(L, "count");
    if (luaL_dostring(L, kBunnyScript) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
    } else {
        std::string error;
        const FrameTimes lua = runFrames(state, root, [L, &error] {
            lua_getglobal(L, "bunnyFrame");
            if (lua_pcall(L, 0, 0, 0) != 0) {
                error = lua_tostring(L, -1);
                lua_pop(L, 1);
            }
        });
        const auto native = s_native.find(n);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
        } else if (native != s_native.end()) {
            state.counters["ratio_frame"] = lua.frameMs / native->second.frameMs;
            state.counters["ratio_cpu"] = lua.cpuMs / native->second.cpuMs;
        }
    }
    luaL_dostring(L, "batch, count, bunnyFrame = nil, nil, nil");
    root->release();
    texture->release();
    KTScriptEngineManager::purgeSharedManager();
    KTPoolManager::purgePoolManager();
}

} // namespace

// Registered in this order so each Lua run finds the native times for its N.
BENCHMARK(BM_NativeBunnymarkBatched)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaBunnymarkBatched)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// 1,000 circle bodies falling onto a static floor and piling up, bound to
// nodes: the cost of one step of 1/60 s, averaged over the first 240 steps
// from the same start, for
//   RawChipmunk      the library's own loop over the same shapes (the floor)
//   World            the physics world (node sync, queues, collision dispatch)
//   WorldLuaPreSolve the world with a Lua "preSolve" listener on the
//                    ball-floor pair that answers true
// step_us is the time per step; ratio is the run over RawChipmunk.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsWorld.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>
#include <lua.hpp>

#include <chrono>
#include <functional>
#include <vector>

using namespace kite;

namespace {

constexpr int kBodies = 1000;
constexpr int kSteps = 240;
constexpr int kColumns = 40;
constexpr double kRadius = 4;
constexpr double kDt = 1.0 / 60;
constexpr int kBall = 1;
constexpr int kFloor = 2;

double s_rawStepUs = 0;

/// Where body i starts: a grid 10 points apart above the floor.
cpVect startOf(int i)
{
    return cpv(20 + (i % kColumns) * 10 + (i / kColumns % 2) * 3, 30 + (i / kColumns) * 10);
}

/// Times steps of a fresh scene per iteration; reports step_us (and the
/// ratio to the raw loop once that ran).
void timeSteps(benchmark::State& state, const std::function<std::function<void()>()>& build, bool raw)
{
    double totalUs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::function<void()> step = build();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i)
            step();
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        KTPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    const double stepUs = totalUs / double(state.iterations()) / kSteps;
    state.counters["step_us"] = stepUs;
    if (raw)
        s_rawStepUs = stepUs;
    else if (s_rawStepUs > 0)
        state.counters["ratio"] = stepUs / s_rawStepUs;
}

void BM_RawChipmunk(benchmark::State& state)
{
    cpSpace* space = nullptr;
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    auto clear = [&] {
        for (cpShape* shape : shapes)
            cpShapeFree(shape);
        for (cpBody* body : bodies)
            cpBodyFree(body);
        if (space != nullptr)
            cpSpaceFree(space);
        shapes.clear();
        bodies.clear();
    };
    timeSteps(
        state,
        [&]() -> std::function<void()> {
            clear();
            space = cpSpaceNew();
            cpSpaceSetGravity(space, cpv(0, -100));
            cpBody* floor = cpBodyNewStatic();
            cpBodySetPosition(floor, cpv(220, -10));
            bodies.push_back(floor);
            shapes.push_back(cpSpaceAddShape(space, cpBoxShapeNew(floor, 480, 20, 0)));
            for (int i = 0; i < kBodies; ++i) {
                cpBody* body = cpSpaceAddBody(space, cpBodyNew(1, cpMomentForCircle(1, 0, kRadius, cpvzero)));
                cpBodySetPosition(body, startOf(i));
                bodies.push_back(body);
                shapes.push_back(cpSpaceAddShape(space, cpCircleShapeNew(body, kRadius, cpvzero)));
            }
            return [&space] { cpSpaceStep(space, kDt); };
        },
        true);
    clear();
}

KTPhysicsWorld* s_world = nullptr;

/// A world with the floor and the bodies, each bound to a node.
void buildWorld()
{
    if (s_world != nullptr)
        s_world->release();
    s_world = KTPhysicsWorld::create(0, -100);
    s_world->retain();
    KTPhysicsBody* floor = s_world->createBoxBody(0, 480, 20);
    floor->setPosition(220, -10);
    floor->setCollisionType(kFloor);
    for (int i = 0; i < kBodies; ++i) {
        KTPhysicsBody* body = s_world->createCircleBody(1, float(kRadius));
        const cpVect p = startOf(i);
        body->setPosition(float(p.x), float(p.y));
        body->setCollisionType(kBall);
        body->bind(KTNode::create());
    }
}

void endWorld()
{
    s_world->release();
    s_world = nullptr;
    KTPoolManager::purgePoolManager();
}

void BM_World(benchmark::State& state)
{
    timeSteps(
        state,
        [] {
            buildWorld();
            return [] { s_world->step(float(kDt)); };
        },
        false);
    endWorld();
}

void BM_WorldLuaPreSolve(benchmark::State& state)
{
    KTScriptEngineManager::sharedManager()->setScriptEngine(KTLuaEngine::defaultEngine());
    KTLuaStack* stack = KTLuaEngine::defaultEngine()->getLuaStack();
    lua_State* L = stack->getLuaState();
    timeSteps(
        state,
        [stack, L] {
            buildWorld();
            stack->pushKTObject(s_world, "KTPhysicsWorld");
            lua_setglobal(L, "world");
            luaL_dostring(L, "world:addCollisionScriptListener(function(phase, event)\n"
                             "    return true\n"
                             "end, 1, 2)");
            lua_settop(L, 0);
            return [] { s_world->step(float(kDt)); };
        },
        false);
    luaL_dostring(L, "world = nil");
    endWorld();
    KTScriptEngineManager::purgeSharedManager();
}

} // namespace

// Registered in this order so the world runs find the raw loop's time.
BENCHMARK(BM_RawChipmunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_World)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldLuaPreSolve)->Unit(benchmark::kMillisecond);

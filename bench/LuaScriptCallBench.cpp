// Native-to-Lua call paths of the script host: a handler id called with one
// event table (how native services report to scripts), with the same table
// built by Lua itself (the floor of that call) or with one number, a
// bridge function id called the same way (one lookup whatever the number of
// functions passed through the bridge before it), and a frame of enter-frame
// listeners on one node (reported per frame, in microseconds). The calls
// report the native heap allocations they make (the counter "allocs", per
// call), which should stay 0: the state's own blocks come from its pools.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/scripting/lua/KTLuaBridge.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/core/director/KTLuaValue.h"
#include "kite/scripting/lua/tolua_fix.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace {

using namespace kite;

// The engine installed for one benchmark run, torn down afterwards.
class Engine
{
public:
    Engine() : m_engine(KTLuaEngine::defaultEngine())
    {
        KTScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
    }
    ~Engine()
    {
        KTScriptEngineManager::purgeSharedManager();
        KTPoolManager::purgePoolManager();
    }

    KTLuaEngine* engine() const { return m_engine; }
    KTLuaStack* stack() const { return m_engine->getLuaStack(); }
    lua_State* state() const { return stack()->getLuaState(); }

    /// A handler id for the function the expression evaluates to.
    int handler(const std::string& functionExpression) const
    {
        luaL_dostring(state(), ("return " + functionExpression).c_str());
        const int id = toluafix_ref_function(state(), -1, 0);
        lua_settop(state(), 0);
        return id;
    }

private:
    KTLuaEngine* m_engine;
};

// What a native service reports: {cmd = ..., obj = {...}}.
KTLuaValueDict report()
{
    KTLuaValueDict obj;
    obj["code"] = KTLuaValue::intValue(200);
    obj["message"] = KTLuaValue::stringValue("ok");
    KTLuaValueDict table;
    table["cmd"] = KTLuaValue::stringValue("payResult");
    table["obj"] = KTLuaValue::dictValue(obj);
    return table;
}

// Native heap allocations per call since before (read before the loop).
void reportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_CallHandlerIdWithTable(benchmark::State& state)
{
    Engine lua;
    const int handler = lua.handler("function(t) return t.obj.code end");
    const KTLuaValueDict table = report();
    const long before = bench::allocationCount();
    for (auto _ : state) {
        lua.stack()->pushKTLuaValueDict(table);
        benchmark::DoNotOptimize(lua.stack()->executeFunctionByHandler(handler, 1));
        lua.stack()->clean();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_CallHandlerIdWithTable);

// The same call with one number instead of the table: the difference is what
// building the table (and collecting it later) costs.
void BM_CallHandlerIdWithNumber(benchmark::State& state)
{
    Engine lua;
    const int handler = lua.handler("function(n) return n end");
    const long before = bench::allocationCount();
    for (auto _ : state) {
        lua.stack()->pushInt(200);
        benchmark::DoNotOptimize(lua.stack()->executeFunctionByHandler(handler, 1));
        lua.stack()->clean();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_CallHandlerIdWithNumber);

// The floor of the table call: a handler called by id with no argument
// that builds the same table with Lua's own constructor (constant keys, no
// strings interned on the way) and reads it as the other handler does.
// What the state's collector spends on the table is in both figures.
void BM_CallHandlerIdBuildingTableInLua(benchmark::State& state)
{
    Engine lua;
    const int handler = lua.handler(
        "function() local t = {cmd = 'payResult', obj = {code = 200, message = 'ok'}} return t.obj.code end");
    for (auto _ : state)
        benchmark::DoNotOptimize(lua.stack()->executeFunctionByHandler(handler, 0));
}
BENCHMARK(BM_CallHandlerIdBuildingTableInLua);

// Arg: functions that passed through the bridge before the one called (0
// and 999: one and 1,000 ids registered).
void BM_CallBridgeIdWithTable(benchmark::State& state)
{
    Engine lua;
    lua_State* L = lua.state();
    for (int i = 0; i < state.range(0); ++i) {
        luaL_dostring(L, "return function() end");
        KTLuaBridge::retainLuaFunction(L, -1, nullptr);
        lua_settop(L, 0);
    }
    luaL_dostring(L, "return function(t) return t.obj.code end");
    const int id = KTLuaBridge::retainLuaFunction(L, -1, nullptr);
    lua_settop(L, 0);
    const KTLuaValueDict table = report();
    const long before = bench::allocationCount();
    for (auto _ : state) {
        KTLuaBridge::pushLuaFunctionById(id);
        lua.stack()->pushKTLuaValueDict(table);
        benchmark::DoNotOptimize(lua.stack()->executeFunction(1));
        lua.stack()->clean();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_CallBridgeIdWithTable)->Arg(0)->Arg(100)->Arg(999);

// One iteration is one frame: every listener gets dt once.
void BM_EnterFrameListenersPerFrame(benchmark::State& state)
{
    Engine lua;
    luaL_dostring(lua.state(), "elapsed = 0");
    KTNode* node = new KTNode();
    for (int i = 0; i < state.range(0); ++i)
        node->addScriptEventListener(NODE_ENTER_FRAME_EVENT, lua.handler("function(dt) elapsed = elapsed + dt end"));
    for (auto _ : state)
        lua.engine()->executeNodeEnterFrameEvent(node, 1.0f / 30.0f);
    node->release();
}
BENCHMARK(BM_EnterFrameListenersPerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

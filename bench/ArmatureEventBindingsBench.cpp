// Armature frame events reaching a script: 1,000 events per frame queued on
// an armature's animation and delivered, when the frame's update dispatches
// them, through the Lua adapter set by setFrameEventCallFunc to one Lua
// function (bone, event name, origin and current frame index). The floor,
// in the same run: the same function called 1,000 times by a handler id
// with the same four values pushed directly. One iteration is one frame;
// reported per event as per_event. Target: within 1.5x of the floor.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/tolua_fix.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace {

using namespace kite;
using namespace kite::extension;

constexpr int kEventsPerFrame = 1000;

// The listener touches every value, as a game's handler would.
const char* const kListener = "events = 0\n"
                              "function onFrameEvent(bone, name, origin, current)\n"
                              "  if bone and name and origin <= current then events = events + 1 end\n"
                              "end";

// The engine installed for one run with the listener defined, an empty
// armature whose animation's frame events go to the listener, and a bone.
class Scene
{
public:
    Scene() : m_stack(KTLuaEngine::defaultEngine()->getLuaStack())
    {
        KTScriptEngineManager::sharedManager()->setScriptEngine(KTLuaEngine::defaultEngine());
        lua_State* L = m_stack->getLuaState();
        m_armature = KTArmature::create();
        m_armature->retain();
        m_bone = KTBone::create("hand");
        m_bone->retain();
        m_stack->pushKTObject(m_armature, "KTArmature");
        lua_setglobal(L, "armature");
        m_ok = luaL_dostring(L, kListener) == 0
               && luaL_dostring(L, "armature:getAnimation():setFrameEventCallFunc(onFrameEvent)") == 0;
        if (!m_ok)
            m_error = lua_tostring(L, -1);
        lua_getglobal(L, "onFrameEvent");
        m_handler = toluafix_ref_function(L, -1, 0);
        lua_settop(L, 0);
    }
    ~Scene()
    {
        m_bone->release();
        m_armature->release();
        KTScriptEngineManager::purgeSharedManager();
        KTPoolManager::purgePoolManager();
    }

    bool ok(benchmark::State& state) const
    {
        if (!m_ok)
            state.SkipWithError(m_error.c_str());
        return m_ok;
    }
    KTLuaStack* stack() const { return m_stack; }
    KTArmatureAnimation* animation() const { return m_armature->getAnimation(); }
    KTBone* bone() const { return m_bone; }
    int handler() const { return m_handler; }

private:
    KTLuaStack* m_stack;
    KTArmature* m_armature = nullptr;
    KTBone* m_bone = nullptr;
    int m_handler = 0;
    bool m_ok = false;
    std::string m_error;
};

void reportPerEvent(benchmark::State& state)
{
    state.counters["per_event"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kEventsPerFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The tweens queue the events as the movement passes their frames; the
// frame's update dispatches the queue.
void FrameEventsThroughAdapter(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok(state))
        return;
    KTArmatureAnimation* animation = scene.animation();
    for (auto _ : state) {
        for (int i = 0; i < kEventsPerFrame; ++i)
            animation->frameEvent(scene.bone(), "step", i, i + 1);
        animation->update(1.0f / 60);
    }
    reportPerEvent(state);
}

void FrameEventsByHandlerId(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok(state))
        return;
    KTLuaStack* stack = scene.stack();
    for (auto _ : state) {
        for (int i = 0; i < kEventsPerFrame; ++i) {
            stack->pushKTObject(scene.bone(), "KTBone");
            stack->pushString("step");
            stack->pushInt(i);
            stack->pushInt(i + 1);
            stack->executeFunctionByHandler(scene.handler(), 4);
            stack->clean();
        }
    }
    reportPerEvent(state);
}

BENCHMARK(FrameEventsThroughAdapter)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameEventsByHandlerId)->Unit(benchmark::kMicrosecond);

} // namespace

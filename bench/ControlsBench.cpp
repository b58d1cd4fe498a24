// The extension controls' hot paths: sending one event to a control with
// one native binding and one Lua handler, against calling the same Lua
// handler by its id (the floor: what the send adds is the binding walk and
// the lookup), and the switch's cost per drag move (each move renders the
// switch's picture into a new texture of the mask's size).

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/gui/KTControl.h"
#include "kite/gui/KTControlSwitch.h"
#include "kite/gui/KTControlSwitchSprite.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/tolua_fix.h"
#include "support/FakeGLView.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

using namespace kite;
using namespace kite::extension;
using namespace kite::bench;

namespace {

/// A native binding's target: counts its calls.
class Counter : public KTObject
{
public:
    void hit(KTObject*, KTControlEvent) { ++count; }
    long count = 0;
};

/// The Lua engine installed for one run, with a handler that counts calls.
class Engine
{
public:
    Engine() : m_engine(KTLuaEngine::defaultEngine())
    {
        KTScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
        lua_State* L = m_engine->getLuaStack()->getLuaState();
        luaL_dostring(L, "calls = 0 return function(name, sender) calls = calls + 1 end");
        handler = toluafix_ref_function(L, -1, 0);
        lua_settop(L, 0);
    }
    ~Engine()
    {
        KTScriptEngineManager::purgeSharedManager();
        KTPoolManager::purgePoolManager();
    }
    KTLuaEngine* engine() const { return m_engine; }
    int handler = 0;

private:
    KTLuaEngine* m_engine;
};

void BM_SendOneEventToANativeBindingAndALuaHandler(benchmark::State& state)
{
    Engine lua;
    KTControl* control = KTControl::create();
    control->retain();
    auto* counter = new Counter();
    control->addTargetWithActionForControlEvents(counter, kt_cctrl_selector(Counter::hit), KTControlEventTouchUpInside);
    control->addHandleOfControlEvent(lua.handler, KTControlEventTouchUpInside);
    for (auto _ : state)
        control->sendActionsForControlEvents(KTControlEventTouchUpInside);
    benchmark::DoNotOptimize(counter->count);
    control->release();
    counter->release();
}
BENCHMARK(BM_SendOneEventToANativeBindingAndALuaHandler);

void BM_CallTheLuaHandlerById(benchmark::State& state)
{
    Engine lua;
    KTControl* control = KTControl::create();
    control->retain();
    for (auto _ : state)
        lua.engine()->executeEvent(lua.handler, "", control, "KTObject");
    control->release();
}
BENCHMARK(BM_CallTheLuaHandlerById);

KTSprite* spriteOf(KTTexture2D* texture)
{
    return KTSprite::createWithTexture(texture);
}

void BM_SwitchDragMove(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    // The render textures take the director's window for their projection.
    test::FakeGLView view(kViewW, kViewH);
    KTDirector::sharedDirector()->setOpenGLView(&view);
    KTTexture2D* texture = newBunnyTexture();
    KTControlSwitch* control = KTControlSwitch::create(spriteOf(texture), spriteOf(texture), spriteOf(texture),
                                                       spriteOf(texture));
    control->retain();
    KTControlSwitchSprite* picture = control->getSwitchSprite();
    const float off = picture->getOffPosition();
    float x = 0;
    for (auto _ : state) {
        // A finger moving back and forth across the whole travel.
        x = x <= off ? 0 : x - 1;
        picture->setSliderXPosition(x);
        KTPoolManager::sharedPoolManager()->pop();
    }
    glFinish();
    control->release();
    texture->release();
    KTDirector::sharedDirector()->end();
    KTDirector::sharedDirector()->mainLoop();
}
BENCHMARK(BM_SwitchDragMove)->Unit(benchmark::kMicrosecond);

} // namespace

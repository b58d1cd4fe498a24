/*
 * Turns armature and loader events into calls of one Lua function. Each callback supplies a lambda
 * that pushes its own values, and callHandler does the rest: it checks the id, keeps the wrapper
 * alive, runs the function and cleans the stack.
 */
#include "kite/scripting/lua/bindings/LuaArmatureWrapper.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

namespace kite {

LuaArmatureWrapper* LuaArmatureWrapper::create(int handler)
{
    // The autorelease pool takes over the reference from new, so whoever keeps the wrapper must
    // retain it.
    auto* wrapper = new LuaArmatureWrapper(handler);
    wrapper->autorelease();
    return wrapper;
}

// The push order is the order of the Lua function's parameters, and count must equal the number of
// values push leaves on the stack. With id 0 push never runs, so nothing is left behind.
template <typename Push> void LuaArmatureWrapper::callHandler(int count, Push push)
{
    if (m_handler == 0)
        return;
    // The handler may replace this listener or purge the loader, either of
    // which releases this wrapper.
    KTObjectHold hold(this);
    const KTScriptCallKind kind("an armature event handler");
    KTLuaStack* stack = KTLuaEngine::defaultEngine()->getLuaStack();
    push(stack);
    stack->executeFunctionByHandler(m_handler, count);
    stack->clean();
}

void LuaArmatureWrapper::movementEventCallback(extension::KTArmature* armature,
                                               extension::MovementEventType movementType, const char* movementID)
{
    // The lambda runs before callHandler returns, so capturing the arguments by reference is
    // enough.
    callHandler(3, [&](KTLuaStack* stack) {
        stack->pushKTObject(armature, "KTArmature");
        stack->pushInt(movementType);
        stack->pushString(movementID);
    });
}

void LuaArmatureWrapper::frameEventCallback(extension::KTBone* bone, const char* frameEventName,
                                            int originFrameIndex, int currentFrameIndex)
{
    callHandler(4, [&](KTLuaStack* stack) {
        stack->pushKTObject(bone, "KTBone");
        stack->pushString(frameEventName);
        stack->pushInt(originFrameIndex);
        stack->pushInt(currentFrameIndex);
    });
}

void LuaArmatureWrapper::addArmatureFileInfoAsyncCallback(float percent)
{
    callHandler(1, [&](KTLuaStack* stack) { stack->pushFloat(percent); });
}

} // namespace kite

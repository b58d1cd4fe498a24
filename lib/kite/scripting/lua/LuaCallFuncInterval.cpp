/*
 * Runs a Lua function over the length of an interval action, once at the start and again on each
 * update. Both entry points push their own first argument and leave the target, the call and the
 * stack cleanup to callWith.
 */
#include "kite/scripting/lua/LuaCallFuncInterval.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <lua.hpp>

namespace kite {

LuaCallFuncInterval* LuaCallFuncInterval::create(float duration, int handler)
{
    auto* action = new LuaCallFuncInterval();
    action->m_nHandler = handler;
    return ktAutoreleasedIf(action, action->initWithDuration(duration));
}

void LuaCallFuncInterval::callWith(int numArgs)
{
    const KTScriptCallKind kind("a call-func interval action");
    KTLuaStack* stack = KTLuaEngine::defaultEngine()->getLuaStack();
    // The function may stop the action and so release it.
    KTObjectHold hold(this);
    stack->pushKTObject(m_pTarget, "KTNode");
    // The added one counts the target pushed above. Only a successful call leaves a result, so
    // only then is there one to pop.
    if (stack->executeFunctionKeepingResult(m_nHandler, numArgs + 1))
        lua_pop(stack->getLuaState(), 1);
}

void LuaCallFuncInterval::startWithTarget(KTNode* pTarget)
{
    // callWith reads m_pTarget, so the base class takes the target first.
    KTActionInterval::startWithTarget(pTarget);
    if (m_nHandler == 0)
        return;
    KTLuaEngine::defaultEngine()->getLuaStack()->pushString("start");
    callWith(1);
}

void LuaCallFuncInterval::update(float time)
{
    if (m_nHandler == 0)
        return;
    KTLuaEngine::defaultEngine()->getLuaStack()->pushFloat(time);
    callWith(1);
}

} // namespace kite

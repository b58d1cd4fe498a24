/*
 * Forwards a timeline's frame event to a Lua function: the handler id stored by create is later
 * called with the frame as its one argument, after which the script stack is cleaned.
 */
#include "kite/scripting/lua/bindings/LuaActionTimelineWrapper.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/editor-support/studio/timeline/Frame.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

namespace kite {

LuaActionTimelineWrapper* LuaActionTimelineWrapper::create(int handler)
{
    auto* wrapper = new LuaActionTimelineWrapper(handler);
    wrapper->autorelease();
    return wrapper;
}

void LuaActionTimelineWrapper::frameEventCallback(studio::timeline::Frame* frame)
{
    if (m_handler == 0)
        return;
    // The handler may clear the callback, which releases this wrapper.
    KTObjectHold hold(this);
    const KTScriptCallKind kind("an action timeline frame handler");
    KTLuaStack* stack = KTLuaEngine::defaultEngine()->getLuaStack();
    stack->pushKTObject(frame, "Frame");
    // The 1 must equal the number of values pushed above.
    stack->executeFunctionByHandler(m_handler, 1);
    stack->clean();
}

} // namespace kite

/*
 * Forwards a widget event to a Lua function, passing the sender and the event type as its two
 * arguments. The listener is kept alive for the whole call, since the handler may replace it.
 */
#include "kite/scripting/lua/bindings/LuaKiteStudioEventListener.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

namespace kite {

LuaKiteStudioEventListener* LuaKiteStudioEventListener::create()
{
    LuaKiteStudioEventListener* listener = new LuaKiteStudioEventListener();
    // The caller must retain the listener to keep it beyond the current autorelease pool.
    listener->autorelease();
    return listener;
}

void LuaKiteStudioEventListener::eventCallbackFunc(KTObject* sender, int eventType)
{
    // Zero stands for no handler.
    if (m_handler == 0)
        return;
    // The handler may register a new listener, which releases this one.
    KTObjectHold hold(this);
    const KTScriptCallKind kind("a Kite Studio event listener");
    KTLuaStack* stack = KTLuaEngine::defaultEngine()->getLuaStack();
    stack->pushKTObject(sender, "KTObject");
    stack->pushInt(eventType);
    // The 2 must match the number of values pushed above.
    stack->executeFunctionByHandler(m_handler, 2);
    stack->clean();
}

} // namespace kite

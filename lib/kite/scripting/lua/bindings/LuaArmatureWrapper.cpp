#include "kite/scripting/lua/bindings/LuaArmatureWrapper.h"

#include "kite/core/objects/KTObjectHold.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

namespace kite {

LuaArmatureWrapper* LuaArmatureWrapper::create(int handler)
{
    auto* wrapper = new LuaArmatureWrapper(handler);
    wrapper->autorelease();
    return wrapper;
}

void LuaArmatureWrapper::addArmatureFileInfoAsyncCallback(float percent)
{
    if (m_handler == 0)
        return;
    // The handler may purge the data manager, and the loader with it.
    KTObjectHold hold(this);
    KTLuaStack* stack = KTLuaEngine::defaultEngine()->getLuaStack();
    stack->pushFloat(percent);
    stack->executeFunctionByHandler(m_handler, 1);
    stack->clean();
}

} // namespace kite

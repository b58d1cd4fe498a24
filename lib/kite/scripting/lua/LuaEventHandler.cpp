/*
 * Binds one Lua function to native events of menus, controls, keypad, animations, and table and
 * scroll views. handle takes over a handler id and keeps a second registry reference to its
 * function until unbind gives up both. The event methods push their arguments on the engine's Lua
 * stack; executeHandler calls the function and either converts the result or leaves it for the
 * method to read. Control and keypad registrations are tracked apart from the binding, so detach
 * can end them while the function stays bound.
 */
#include "kite/scripting/lua/LuaEventHandler.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/editor-support/builder/KTBAnimationManager.h"
#include "kite/gui/KTTableViewCell.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"

#include <lua.hpp>

#include <utility>

namespace kite {

namespace {

KTLuaStack* engineStack()
{
    return KTLuaEngine::defaultEngine()->getLuaStack();
}

/// The result rule of handler calls: a number truncated (saturated to int),
/// a boolean 1 or 0, anything else 1.
int resultRule(lua_State* L, int index)
{
    // The call asks for one result, so a function that returns nothing shows up here as nil and
    // gives 1.
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        return bindings::numberAs<int>(lua_tonumber(L, index));
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? 1 : 0;
    default:
        return 1;
    }
}

} // namespace

LuaEventHandler* LuaEventHandler::create()
{
    auto* handler = new LuaEventHandler();
    return ktAutoreleasedIf(handler, handler->init());
}

LuaEventHandler* LuaEventHandler::createAppHandler(lua_State* L, int handler)
{
    // Lives for the whole process: the application's events may come at any time.
    static LuaEventHandler* s_appHandler = [] {
        auto* appHandler = new LuaEventHandler();
        appHandler->init();
        return appHandler;
    }();
    // All calls share the one handler, so binding a new function here releases the one bound
    // before.
    return s_appHandler->handle(L, handler);
}

LuaEventHandler::~LuaEventHandler()
{
    detachFromKeypad();
    leaveControls();
    unbind();
}

void LuaEventHandler::attachToControl(extension::KTControl* control, extension::KTControlEvent events)
{
    // Retained so that the pointer kept in m_controls stays valid until leaveControls has removed
    // the action; the event mask is kept because the removal passes the same one.
    control->retain();
    m_controls.emplace_back(control, events);
    control->addTargetWithActionForControlEvents(this, kt_cctrl_selector(LuaEventHandler::controlAction), events);
}

void LuaEventHandler::attachToKeypad()
{
    // Leaving first keeps a repeated call from registering twice or losing track of a retained
    // dispatcher.
    detachFromKeypad();
    m_pKeypad = KTDirector::sharedDirector()->getKeypadDispatcher();
    m_pKeypad->retain();
    m_pKeypad->addDelegate(this);
}

void LuaEventHandler::detach()
{
    // Removing the last binding or registration may release this handler.
    KTObjectHold hold(this);
    // The key methods test this flag, so a key event that still arrives after the detach is
    // ignored. The function itself stays bound.
    m_bDetached = true;
    detachFromKeypad();
    leaveControls();
}

void LuaEventHandler::detachFromKeypad()
{
    if (m_pKeypad == nullptr)
        return;
    // The member is cleared before the dispatcher is called, so a nested detachFromKeypad finds
    // nothing to do. The retain from attachToKeypad is given back last, as the dispatcher must
    // outlive the removal.
    KTKeypadDispatcher* dispatcher = m_pKeypad;
    m_pKeypad = nullptr;
    dispatcher->removeDelegate(this);
    dispatcher->release();
}

void LuaEventHandler::leaveControls()
{
    // With the list taken out first, a nested call sees it empty and no control is released twice.
    // Each control is released only after its action is removed, since this may be its last
    // reference.
    auto controls = std::move(m_controls);
    m_controls.clear();
    for (const auto& [control, events] : controls) {
        control->removeTargetWithActionForControlEvents(this, kt_cctrl_selector(LuaEventHandler::controlAction),
                                                        events);
        control->release();
    }
}

LuaEventHandler* LuaEventHandler::handle(lua_State* L, int handler)
{
    // luaL_error jumps out to the enclosing protected call and does not return, so a zero id
    // leaves the current binding untouched.
    if (handler == 0)
        luaL_error(L, "unlocked references are obsolete");
    // Releasing the id it already holds would drop the very function.
    if (handler == m_nHandler)
        return this;
    unbind();
    m_nHandler = handler;
    // Taken in the engine's state, where the handler calls and where the
    // lock is dropped again (a script's coroutine shares its registry).
    KTLuaStack* stack = engineStack();
    // luaL_ref pops the pushed function and stores it under a new registry key. When the id holds
    // no function nothing is pushed, and m_nLock stays at the 0 that unbind left.
    if (stack->pushFunctionByHandler(handler))
        m_nLock = luaL_ref(stack->getLuaState(), LUA_REGISTRYINDEX);
    return this;
}

void LuaEventHandler::unbind()
{
    // Both members are zeroed before the engine is called, so a second unbind, also a nested one,
    // has nothing left to release.
    const int handler = std::exchange(m_nHandler, 0);
    const int lock = std::exchange(m_nLock, 0);
    // The engine may already be gone at process end, its state with it.
    auto* engine = dynamic_cast<KTLuaEngine*>(KTScriptEngineManager::sharedManager()->getScriptEngine());
    if (handler == 0 || engine == nullptr)
        return;
    engine->removeScriptHandler(handler);
    if (lock != 0)
        luaL_unref(engine->getLuaStack()->getLuaState(), LUA_REGISTRYINDEX, lock);
}

// Consumes the numArgs values on top of the stack in every case. Without wantResult, 1 means that
// the raw result is still on the stack for the caller to pop, and 0 that nothing was left. With
// wantResult the result is converted and popped, so 0 can be the function's own answer as well as
// a missing handler or a failed call.
int LuaEventHandler::executeHandler(int numArgs, bool wantResult)
{
    const KTScriptCallKind kind("a LuaEventHandler function");
    KTLuaStack* stack = engineStack();
    lua_State* L = stack->getLuaState();
    if (m_nHandler == 0) {
        lua_pop(L, numArgs);
        return 0;
    }
    // The function may release this handler.
    KTObjectHold hold(this);
    if (!stack->executeFunctionKeepingResult(m_nHandler, numArgs))
        return 0;
    if (!wantResult)
        return 1;
    const int result = resultRule(L, -1);
    lua_pop(L, 1);
    return result;
}

void LuaEventHandler::menuAction(KTObject* sender)
{
    if (m_nHandler == 0)
        return;
    KTLuaStack* stack = engineStack();
    stack->pushKTObject(sender, m_typeName.empty() ? "KTObject" : m_typeName.c_str());
    executeHandler(1, true);
}

void LuaEventHandler::controlAction(KTObject* sender, extension::KTControlEvent event)
{
    if (m_nHandler == 0)
        return;
    KTLuaStack* stack = engineStack();
    stack->pushKTObject(sender, m_typeName.empty() ? "KTControl" : m_typeName.c_str());
    stack->pushInt(static_cast<int>(event));
    executeHandler(2, true);
}

void LuaEventHandler::keyBackClicked()
{
    if (m_nHandler == 0 || m_bDetached)
        return;
    engineStack()->pushInt(1);
    executeHandler(1, true);
}

void LuaEventHandler::keyMenuClicked()
{
    if (m_nHandler == 0 || m_bDetached)
        return;
    engineStack()->pushInt(2);
    executeHandler(1, true);
}

void LuaEventHandler::completedAnimationSequenceNamed(const char* name)
{
    if (m_nHandler == 0)
        return;
    KTLuaStack* stack = engineStack();
    stack->pushKTObject(m_pAnimationManager, "KTBAnimationManager");
    stack->pushString(name != nullptr ? name : "");
    // The handler passes itself as third argument, after the animation manager and the sequence
    // name.
    stack->pushKTObject(this, "LuaEventHandler");
    executeHandler(3, true);
}

KTSize LuaEventHandler::tableCellSizeForIndex(extension::KTTableView* table, unsigned int idx)
{
    if (m_nHandler == 0)
        return KTSize(0, 0);
    KTLuaStack* stack = engineStack();
    lua_State* L = stack->getLuaState();
    stack->pushString("cellSize");
    stack->pushKTObject(table, "KTTableView");
    // The index as the script sees it: -1 asks for the size of every row.
    stack->pushInt(static_cast<int>(idx));
    if (executeHandler(3, false) == 0)
        return KTSize(0, 0);
    // tolua's checks take the result by its absolute index.
    const int result = lua_gettop(L);
    KTSize size(0, 0);
    tolua_Error err;
    // Nil is ruled out first, so only a value that passed the KTSize check is dereferenced;
    // anything else leaves the size at zero.
    if (!lua_isnil(L, result) && bindings::isValue(L, result, "KTSize", 0, &err))
        size = *bindings::toValue<KTSize>(L, result, nullptr);
    // The size is copied by now; once popped, the userdata may be collected by Lua.
    lua_pop(L, 1);
    return size;
}

KTSize LuaEventHandler::cellSizeForTable(extension::KTTableView* table)
{
    return tableCellSizeForIndex(table, KT_INVALID_INDEX);
}

extension::KTTableViewCell* LuaEventHandler::tableCellAtIndex(extension::KTTableView* table, unsigned int idx)
{
    // Dequeued before the handler test, because this cell is also the fallback: it is returned
    // when no function is bound, when the call fails, or when the answer is neither nil nor a
    // cell. An answer of 5, for example, gives the reused cell if there is one, while nil gives
    // none.
    extension::KTTableViewCell* reused = table != nullptr ? table->dequeueCell() : nullptr;
    if (m_nHandler == 0)
        return reused;
    KTLuaStack* stack = engineStack();
    lua_State* L = stack->getLuaState();
    stack->pushString("cellAtIndex");
    stack->pushKTObject(table, "KTTableView");
    stack->pushInt(static_cast<int>(idx));
    int numArgs = 3;
    if (reused != nullptr) {
        stack->pushKTObject(reused, "KTTableViewCell");
        ++numArgs;
    }
    if (executeHandler(numArgs, false) == 0)
        return reused;
    extension::KTTableViewCell* cell = reused;
    const int result = lua_gettop(L);
    if (lua_isnil(L, result)) {
        // No cell: the row stays empty until the next scroll asks again.
        cell = nullptr;
    } else if (lua_isuserdata(L, result)) {
        tolua_Error err;
        // The value is first checked and read as KTObject, because tolua_tousertype returns an
        // untyped pointer; dynamic_cast then finds out whether the object is a cell.
        auto* object = tolua_isusertype(L, result, "KTObject", 0, &err)
            ? static_cast<KTObject*>(tolua_tousertype(L, result, nullptr))
            : nullptr;
        if (object != nullptr)
            if (auto* answer = dynamic_cast<extension::KTTableViewCell*>(object))
                cell = answer;
    }
    lua_pop(L, 1);
    return cell;
}

unsigned int LuaEventHandler::numberOfCellsInTableView(extension::KTTableView* table)
{
    if (m_nHandler == 0)
        return 0;
    KTLuaStack* stack = engineStack();
    stack->pushString("numberOfCells");
    stack->pushKTObject(table, "KTTableView");
    const int count = executeHandler(2, true);
    // Through the result rule 12.9 gives 12 rows, -3 gives none and true gives 1; a failed call
    // returns 0 and so no rows.
    return count > 0 ? static_cast<unsigned int>(count) : 0;
}

void LuaEventHandler::cellEvent(const char* name, extension::KTTableView* table, extension::KTTableViewCell* cell,
                                KTTouch* touch)
{
    if (m_nHandler == 0)
        return;
    KTLuaStack* stack = engineStack();
    stack->pushString(name);
    stack->pushKTObject(table, "KTTableView");
    // Missing objects are sent as nil, which keeps the count at four and the touch in fourth place
    // even without a cell.
    if (cell != nullptr)
        stack->pushKTObject(cell, "KTTableViewCell");
    else
        stack->pushNil();
    if (touch != nullptr)
        stack->pushKTObject(touch, "KTTouch");
    else
        stack->pushNil();
    executeHandler(4, true);
}

void LuaEventHandler::tableCellTouched(extension::KTTableView* table, extension::KTTableViewCell* cell)
{
    tableCellTouched(table, cell, nullptr);
}

void LuaEventHandler::tableCellTouched(extension::KTTableView* table, extension::KTTableViewCell* cell,
                                       KTTouch* touch)
{
    cellEvent("cellTouched", table, cell, touch);
}

void LuaEventHandler::tableCellTouchBegan(extension::KTTableView* table, extension::KTTableViewCell* cell,
                                          KTTouch* touch)
{
    cellEvent("cellTouchBegan", table, cell, touch);
}

void LuaEventHandler::tableCellTouchEnded(extension::KTTableView* table, extension::KTTableViewCell* cell,
                                          KTTouch* touch)
{
    cellEvent("cellTouchEnded", table, cell, touch);
}

void LuaEventHandler::tableCellHighlight(extension::KTTableView* table, extension::KTTableViewCell* cell)
{
    cellEvent("cellHighlight", table, cell, nullptr);
}

void LuaEventHandler::tableCellUnhighlight(extension::KTTableView* table, extension::KTTableViewCell* cell)
{
    cellEvent("cellUnhighlight", table, cell, nullptr);
}

void LuaEventHandler::tableCellWillRecycle(extension::KTTableView* table, extension::KTTableViewCell* cell)
{
    cellEvent("cellWillRecycle", table, cell, nullptr);
}

void LuaEventHandler::viewEvent(const char* name, extension::KTScrollView* view)
{
    if (m_nHandler == 0)
        return;
    KTLuaStack* stack = engineStack();
    stack->pushString(name);
    // pushKTObject uses the most derived registered class, so a table view can reach the script as
    // its own type.
    stack->pushKTObject(view, "KTScrollView");
    executeHandler(2, true);
}

void LuaEventHandler::scrollViewDidScroll(extension::KTScrollView* view)
{
    viewEvent("scroll", view);
}

void LuaEventHandler::scrollViewDidZoom(extension::KTScrollView* view)
{
    viewEvent("zoom", view);
}

} // namespace kite

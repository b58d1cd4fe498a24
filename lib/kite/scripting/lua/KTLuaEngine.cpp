/*
 * Turns native events into Lua calls on one retained stack. Events of a node walk its listener
 * records through forEachListener, while events that carry a handler id push their arguments and
 * call that id directly. Either way the result is copied to a local before the stack is emptied.
 * callListenersWithTable and executeNodeTouchEvent clean the stack first as well, because they
 * rely on their shared event table standing at index 1. executeBridgeFunction is the exception: it
 * can run inside a script's native call, so it restores the earlier stack height instead of
 * emptying it.
 */
#include "kite/scripting/lua/KTLuaEngine.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEventDispatcher.h"
#include "kite/core/director/KTScriptHandlePair.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/menu_nodes/KTMenuItem.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/objects/KTString.h"
#include "kite/gui/KTTableView.h"
#include "kite/gui/KTTableViewCell.h"
#include "kite/core/platform/ios/KTAccelerometerDelegate.h"
#include "kite/scripting/lua/KTLuaBridge.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <lua.hpp>

#include <string>

namespace kite {

namespace {

// Indexed directly by the nAction of executeNodeEvent, so the order is part of the contract: 0
// gives "enter" and 4 gives "cleanup". The range test there takes its limit from the array's size.
const char* const kNodeEventNames[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart",
                                       "cleanup"};

// Indexed by the kKTScriptTouch constants, so the order here has to follow theirs. Single-touch
// events stop at "cancelled"; only the all-touches event goes on to "added" and "removed".
const char* const kTouchEventNames[] = {"began", "moved", "ended", "cancelled", "added", "removed"};

const char* phaseName(int phase)
{
    switch (phase) {
    case kKTScriptTouchPhaseCapturing:
        return "capturing";
    case kKTScriptTouchPhaseTargeting:
        return "targeting";
    default:
        return "unknown";
    }
}

// x, y, prevX, prevY of the touch in GL coordinates.
KTLuaValueDict touchPoint(KTTouch* touch)
{
    KTDirector* director = KTDirector::sharedDirector();
    const KTPoint location = director->convertToGL(touch->getLocationInView());
    const KTPoint previous = director->convertToGL(touch->getPreviousLocationInView());
    KTLuaValueDict point;
    point["x"] = KTLuaValue::floatValue(location.x);
    point["y"] = KTLuaValue::floatValue(location.y);
    point["prevX"] = KTLuaValue::floatValue(previous.x);
    point["prevY"] = KTLuaValue::floatValue(previous.y);
    return point;
}

// All touches: {name, mode = 0, phase, points = {["<id>"] = {id = "<id>",
// x, y, prevX, prevY}}}.
KTLuaValueDict touchesTable(int eventType, KTSet* touches, int phase)
{
    // Stays empty when the set is null, so the script still receives a points table it can loop
    // over. Members of the set that are not touches are skipped.
    KTLuaValueDict points;
    if (touches != nullptr) {
        for (KTObject* object : *touches) {
            auto* touch = dynamic_cast<KTTouch*>(object);
            if (touch == nullptr)
                continue;
            // The id is turned into text because it serves as a dictionary key as well as a field:
            // touch 3 is found at points["3"], not at points[3].
            const std::string id = std::to_string(touch->getID());
            KTLuaValueDict point = touchPoint(touch);
            point["id"] = KTLuaValue::stringValue(id);
            points[id] = KTLuaValue::dictValue(point);
        }
    }
    KTLuaValueDict table;
    table["name"] = KTLuaValue::stringValue(kTouchEventNames[eventType]);
    table["mode"] = KTLuaValue::intValue(0);
    table["phase"] = KTLuaValue::stringValue(phaseName(phase));
    table["points"] = KTLuaValue::dictValue(points);
    return table;
}

// Calls visit(record) for every listener record of the kind that is not
// removed, from the last to the first. Records added during the walk are
// not visited; records removed during it are skipped when reached. The owner
// is kept alive while its handlers run (a handler may remove the node).
template <typename Visit>
void forEachListener(KTScriptEventDispatcher* owner, int kind, Visit visit)
{
    if (owner == nullptr || owner->getScriptEventListeners() == nullptr)
        return;
    // Pairs with the release after the loop. Visit must not leave by an exception or the owner
    // would keep this extra reference.
    owner->retain();
    KTArray* listeners = owner->getScriptEventListeners();
    // The count is read once and the unsigned index is tested before it is decremented, so an
    // empty list ends at once without wrapping. With three records the indexes visited are 2, 1
    // and 0.
    for (unsigned int i = listeners->count(); i-- > 0;) {
        auto* record = static_cast<KTScriptHandlePair*>(listeners->objectAtIndex(i));
        if (!record->isRemoved() && record->getEvent() == kind)
            visit(record);
    }
    owner->release();
}

// Whether the owner has a listener of the kind that is not removed.
bool hasListener(KTScriptEventDispatcher* owner, int kind)
{
    // The walk has no early exit, so it goes through the whole list even after a match. That costs
    // little, since the visit runs no script code.
    bool found = false;
    forEachListener(owner, kind, [&found](KTScriptHandlePair*) { found = true; });
    return found;
}

// The event table (made by build(), only when a listener of the kind is
// there to take it) goes first on the emptied stack; each listener gets a
// copy.
template <typename Build>
void callListenersWithTable(KTLuaStack* stack, KTScriptEventDispatcher* owner, int kind, Build build)
{
    // Emptying the stack puts the event table at index 1, which copyValue(1) and settop(1) below
    // depend on. It also happens when no listener is found, so leftovers are dropped in either
    // case.
    stack->clean();
    if (!hasListener(owner, kind))
        return;
    stack->pushKTLuaValueDict(build());
    forEachListener(owner, kind, [stack](KTScriptHandlePair* record) {
        stack->copyValue(1);
        stack->executeFunctionByHandler(record->getListener(), 1);
        // Drops whatever the call left above the event table, so the next listener starts from the
        // same stack. The handlers' results are not looked at.
        stack->settop(1);
    });
    stack->clean();
}

// Pushes one element of executeEventWithArgs by its boxed type.
void pushArgument(KTLuaStack* stack, KTObject* argument)
{
    // The boxed types are tried one after the other, and an object of none of them goes to Lua as
    // a plain KTObject. A KTDouble is narrowed to float on the way, so 0.1 arrives as the nearest
    // single-precision number.
    if (auto* integer = dynamic_cast<KTInteger*>(argument))
        stack->pushInt(integer->getValue());
    else if (auto* text = dynamic_cast<KTString*>(argument))
        stack->pushString(text->getCString());
    else if (auto* number = dynamic_cast<KTDouble*>(argument))
        stack->pushFloat(static_cast<float>(number->getValue()));
    else if (auto* single = dynamic_cast<KTFloat*>(argument))
        stack->pushFloat(single->getValue());
    else if (auto* boolean = dynamic_cast<KTBool*>(argument))
        stack->pushBoolean(boolean->getValue());
    else
        stack->pushKTObject(argument, "KTObject");
}

} // namespace

KTLuaEngine* KTLuaEngine::s_defaultEngine = nullptr;

KTLuaEngine* KTLuaEngine::defaultEngine()
{
    if (s_defaultEngine == nullptr)
        s_defaultEngine = new KTLuaEngine();
    return s_defaultEngine;
}

KTLuaEngine::KTLuaEngine() : m_luaStack(KTLuaStack::create())
{
    // Holds the stack beyond its creation; the destructor's release is the counterpart.
    m_luaStack->retain();
}

KTLuaEngine::~KTLuaEngine()
{
    m_luaStack->release();
    // Cleared only when this is the shared engine, so that a later defaultEngine() call builds a
    // new one instead of returning a dangling pointer.
    if (s_defaultEngine == this)
        s_defaultEngine = nullptr;
}

void KTLuaEngine::removeScriptObjectByKTObject(KTObject* pObject)
{
    m_luaStack->removeScriptObjectByKTObject(pObject);
}

void KTLuaEngine::removeScriptHandler(int nHandler)
{
    m_luaStack->removeScriptHandler(nHandler);
}

int KTLuaEngine::reallocateScriptHandler(int nHandler)
{
    const int handler = m_luaStack->reallocateScriptHandler(nHandler);
    m_luaStack->clean();
    return handler;
}

int KTLuaEngine::executeString(const char* codes)
{
    const int result = m_luaStack->executeString(codes);
    m_luaStack->clean();
    return result;
}

int KTLuaEngine::executeScriptFile(const char* filename)
{
    const int result = m_luaStack->executeScriptFile(filename);
    m_luaStack->clean();
    return result;
}

// The caller has to push the numArgs arguments beforehand. For that reason the stack is not
// emptied at the start, only after the call.
int KTLuaEngine::executeGlobalFunction(const char* functionName, int numArgs)
{
    const KTScriptCallKind kind("a global function");
    const int result = m_luaStack->executeGlobalFunction(functionName, numArgs);
    m_luaStack->clean();
    return result;
}

int KTLuaEngine::executeNotificationEvent(KTNotificationCenter* pNotificationCenter, const char* pszName,
                                          KTObject* pObject)
{
    const KTScriptCallKind kind("a notification handler");
    // A missing notification center is treated like a name without an observer: handler 0, nothing
    // pushed and 0 returned.
    const int handler = pNotificationCenter != nullptr ? pNotificationCenter->getObserverHandlerByName(pszName) : 0;
    if (handler <= 0)
        return 0;
    m_luaStack->pushString(pszName);
    m_luaStack->pushKTObject(pObject, "KTObject");
    const int result = m_luaStack->executeFunctionByHandler(handler, 2);
    m_luaStack->clean();
    return result;
}

int KTLuaEngine::executeMenuItemEvent(KTMenuItem* pMenuItem)
{
    const KTScriptCallKind kind("a menu item handler");
    KTLuaStack* stack = m_luaStack;
    // Tag and item are pushed anew for each listener, because the clean after the previous call
    // emptied the stack. A null item is caught inside forEachListener before the lambda can read
    // its tag.
    forEachListener(pMenuItem, MENU_ITEM_CLICKED_EVENT, [stack, pMenuItem](KTScriptHandlePair* record) {
        stack->pushInt(pMenuItem->getTag());
        stack->pushKTObject(pMenuItem, "KTMenuItem");
        stack->executeFunctionByHandler(record->getListener(), 2);
        stack->clean();
    });
    return 0;
}

int KTLuaEngine::executeCallFuncActionEvent(KTCallFunc* pAction, KTObject* pTarget)
{
    const KTScriptCallKind kind("a call-func action");
    const int handler = pAction != nullptr ? pAction->getScriptHandler() : 0;
    if (handler == 0)
        return 0;
    int numArgs = 0;
    // Without a target the handler still runs, but with no argument at all rather than with a nil
    // that would count as one.
    if (pTarget != nullptr) {
        m_luaStack->pushKTObject(pTarget, "KTNode");
        numArgs = 1;
    }
    const int result = m_luaStack->executeFunctionByHandler(handler, numArgs);
    m_luaStack->clean();
    return result;
}

int KTLuaEngine::executeNodeEvent(KTNode* pNode, int nAction)
{
    const KTScriptCallKind kind("a node event handler");
    if (nAction < 0 || nAction >= static_cast<int>(sizeof kNodeEventNames / sizeof kNodeEventNames[0]))
        return 0;
    callListenersWithTable(m_luaStack, pNode, NODE_EVENT, [nAction] {
        KTLuaValueDict table;
        table["name"] = KTLuaValue::stringValue(kNodeEventNames[nAction]);
        return table;
    });
    return 0;
}

int KTLuaEngine::executeNodeEnterFrameEvent(KTNode* pNode, float dt)
{
    const KTScriptCallKind kind("an enter-frame handler");
    KTLuaStack* stack = m_luaStack;
    // The number is pushed again for each listener since no table is shared here. This path runs
    // without building a dictionary, unlike the other node events.
    forEachListener(pNode, NODE_ENTER_FRAME_EVENT, [stack, dt](KTScriptHandlePair* record) {
        stack->pushFloat(dt);
        stack->executeFunctionByHandler(record->getListener(), 1);
        stack->clean();
    });
    return 0;
}

int KTLuaEngine::executeNodeKeypadEvent(KTNode* pNode, int eventType)
{
    const KTScriptCallKind kind("a keypad handler");
    m_luaStack->clean();
    // Only 1 ("back") and 2 ("menu") are known keys. Another value ends the event with 0 before
    // the listeners are searched.
    const char* key = eventType == 1 ? "back" : eventType == 2 ? "menu" : nullptr;
    if (key == nullptr)
        return 0;
    callListenersWithTable(m_luaStack, pNode, KEYPAD_EVENT, [key] {
        KTLuaValueDict table;
        table["name"] = KTLuaValue::stringValue("clicked");
        table["key"] = KTLuaValue::stringValue(key);
        return table;
    });
    return 0;
}

int KTLuaEngine::executeNodeAccelerometerEvent(KTNode* pNode, KTAcceleration* pAccelerationValue)
{
    const KTScriptCallKind kind("an accelerometer handler");
    m_luaStack->clean();
    if (pAccelerationValue == nullptr)
        return 0;
    // The sample is captured as a pointer, which is enough because the table is built before
    // callListenersWithTable returns.
    callListenersWithTable(m_luaStack, pNode, ACCELERATE_EVENT, [pAccelerationValue] {
        // The sample's doubles reach Lua in single precision.
        KTLuaValueDict table;
        table["name"] = KTLuaValue::stringValue("changed");
        table["x"] = KTLuaValue::floatValue(static_cast<float>(pAccelerationValue->x));
        table["y"] = KTLuaValue::floatValue(static_cast<float>(pAccelerationValue->y));
        table["z"] = KTLuaValue::floatValue(static_cast<float>(pAccelerationValue->z));
        table["timestamp"] = KTLuaValue::floatValue(static_cast<float>(pAccelerationValue->timestamp));
        return table;
    });
    return 0;
}

int KTLuaEngine::executeNodeTouchEvent(KTNode* pNode, int eventType, KTTouch* pTouch, int phase)
{
    const KTScriptCallKind kind("a touch handler");
    m_luaStack->clean();
    if (eventType < kKTScriptTouchBegan || eventType > kKTScriptTouchCancelled || pTouch == nullptr)
        return 0;
    const bool capturing = phase == kKTScriptTouchPhaseCapturing;
    const int listenerKind = capturing ? NODE_TOUCH_CAPTURE_EVENT : NODE_TOUCH_EVENT;
    // With no listener nobody can refuse, so the answer is the same 1 as for an accepted touch.
    // Invalid input above gives 0 instead, which a caller cannot tell from a refusal.
    if (!hasListener(pNode, listenerKind))
        return 1;
    KTLuaValueDict table = touchPoint(pTouch);
    table["name"] = KTLuaValue::stringValue(kTouchEventNames[eventType]);
    table["mode"] = KTLuaValue::intValue(1);
    table["phase"] = KTLuaValue::stringValue(phaseName(phase));

    const bool began = eventType == kKTScriptTouchBegan;
    int result = 1;
    KTLuaStack* stack = m_luaStack;
    stack->pushKTLuaValueDict(table);
    // Listeners A and B on the target phase show the flow. On "began" both are claimed and called;
    // if A returns false, A loses its claim and the result is 0. The following "moved" then
    // reaches B alone, and gives 1 whatever B answers.
    forEachListener(pNode, listenerKind,
                    [&](KTScriptHandlePair* record) {
                        // The claim is set before the handler runs, so it replaces whatever an
                        // earlier touch left in the record. The claim belongs to the record, not
                        // to a touch id.
                        if (began)
                            record->setClaimed(true);
                        else if (!record->isClaimed())
                            return;
                        stack->copyValue(1);
                        // A handler result of 0 counts as a refusal. The result is read before
                        // settop(1) cuts the stack back to the event table.
                        const bool refused = stack->executeFunctionByHandler(record->getListener(), 1) == 0;
                        stack->settop(1);
                        if (!refused)
                            return;
                        // A capture listener that refuses keeps its claim and goes on receiving
                        // later events; only the returned answer changes. Refusals of "ended" and
                        // "cancelled" have no effect. The remaining listeners are still called
                        // after a refusal, and none of them can set the result back to 1.
                        if (capturing && (began || eventType == kKTScriptTouchMoved)) {
                            result = 0;
                        } else if (!capturing && began) {
                            result = 0;
                            record->setClaimed(false);
                        }
                    });
    stack->clean();
    return result;
}

int KTLuaEngine::executeNodeTouchesEvent(KTNode* pNode, int eventType, KTSet* pTouches, int phase)
{
    const KTScriptCallKind kind("a touch handler");
    m_luaStack->clean();
    if (eventType < kKTScriptTouchBegan || eventType > kKTScriptTouchRemoved)
        return 0;
    // The touches table is built inside the lambda, so coordinates are converted only when a
    // listener is there. The handlers' answers are ignored, which is why the method returns 1 for
    // any known event.
    callListenersWithTable(m_luaStack, pNode,
                           phase == kKTScriptTouchPhaseCapturing ? NODE_TOUCH_CAPTURE_EVENT : NODE_TOUCH_EVENT,
                           [=] { return touchesTable(eventType, pTouches, phase); });
    return 1;
}

int KTLuaEngine::executeSchedule(int nHandler, float dt)
{
    const KTScriptCallKind kind("a scheduled function");
    if (nHandler == 0)
        return 0;
    m_luaStack->pushFloat(dt);
    const int result = m_luaStack->executeFunctionByHandler(nHandler, 1);
    m_luaStack->clean();
    return result;
}

int KTLuaEngine::executeEvent(int nHandler, const char* pEventName, KTObject* pEventSource,
                              const char* pEventSourceClassName)
{
    const KTScriptCallKind kind("an event handler");
    m_luaStack->pushString(pEventName);
    // Counts the event name, which is pushed in any case; the source adds a second argument only
    // when it exists, with "KTObject" as its type when no class name is given.
    int numArgs = 1;
    if (pEventSource != nullptr) {
        m_luaStack->pushKTObject(pEventSource,
                                 pEventSourceClassName != nullptr ? pEventSourceClassName : "KTObject");
        ++numArgs;
    }
    const int result = m_luaStack->executeFunctionByHandler(nHandler, numArgs);
    m_luaStack->clean();
    return result;
}

int KTLuaEngine::executeTableViewEvent(int nEventType, extension::KTTableView* pTableView, void* pValue,
                                       KTArray* pResultArray)
{
    using extension::KTTableView;
    if (pTableView == nullptr)
        return 0;
    // Each event kind has its own handler on the table view, so a kind without one ends here with
    // nothing pushed.
    const int handler = pTableView->getScriptHandler(nEventType);
    if (handler == 0)
        return 0;
    const KTScriptCallKind kind("a table view handler");
    int result = 0;
    switch (nEventType) {
    case KTTableView::kTableViewScroll:
    case KTTableView::kTableViewZoom:
        m_luaStack->pushKTObject(pTableView, "KTTableView");
        result = m_luaStack->executeFunctionByHandler(handler, 1);
        break;
    case KTTableView::kTableCellTouched:
    case KTTableView::kTableCellHighLight:
    case KTTableView::kTableCellUnhighLight:
    case KTTableView::kTableCellWillRecycle:
        m_luaStack->pushKTObject(pTableView, "KTTableView");
        // The void pointer must have been made from a KTTableViewCell pointer. One made from a
        // pointer to another base class could hold a different address, and this cast would not
        // adjust it.
        m_luaStack->pushKTObject(static_cast<extension::KTTableViewCell*>(pValue), "KTTableViewCell");
        result = m_luaStack->executeFunctionByHandler(handler, 2);
        break;
    case KTTableView::kTableCellSizeForIndex:
    case KTTableView::kTableCellSizeAtIndex: {
        m_luaStack->pushKTObject(pTableView, "KTTableView");
        // pValue points at the index rather than holding it, and a null pointer is read as index
        // 0.
        m_luaStack->pushInt(pValue != nullptr ? static_cast<int>(*static_cast<unsigned int*>(pValue)) : 0);
        const int results = nEventType == KTTableView::kTableCellSizeForIndex ? 2 : 1;
        // For the size and count kinds the return value only tells whether the call succeeded. The
        // numbers themselves reach the caller through pResultArray.
        result = m_luaStack->executeFunctionReturnArray(handler, 2, results, pResultArray) ? 1 : 0;
        break;
    }
    case KTTableView::kNumberOfCellsInTableView:
        m_luaStack->pushKTObject(pTableView, "KTTableView");
        result = m_luaStack->executeFunctionReturnArray(handler, 1, 1, pResultArray) ? 1 : 0;
        break;
    default:
        break;
    }
    m_luaStack->clean();
    return result;
}

int KTLuaEngine::executeEventWithArgs(int nHandler, KTArray* pArgs)
{
    const KTScriptCallKind kind("an event handler");
    if (pArgs == nullptr)
        return 0;
    int numArgs = 0;
    for (unsigned int i = 0; i < pArgs->count(); ++i) {
        // Null elements are left out and not passed as nil, so later arguments move up: an array
        // of 5, null and 7 calls the handler with 5 and 7. An empty array still calls it, with no
        // arguments.
        if (KTObject* argument = pArgs->objectAtIndex(i)) {
            pushArgument(m_luaStack, argument);
            ++numArgs;
        }
    }
    const int result = m_luaStack->executeFunctionByHandler(nHandler, numArgs);
    m_luaStack->clean();
    return result;
}

int KTLuaEngine::executeTableEvent(int nHandler, const KTScriptTableEntry* entries, int count)
{
    const KTScriptCallKind kind("an event handler");
    m_luaStack->clean();
    lua_State* L = m_luaStack->getLuaState();
    // Reserves room for count named fields, which saves growing the table while it is filled.
    lua_createtable(L, 0, count);
    for (int i = 0; i < count; ++i) {
        const KTScriptTableEntry& entry = entries[i];
        // Each case pushes exactly one value. lua_setfield below takes that value off again and
        // needs the table directly beneath it, so a new kind has to keep to this.
        switch (entry.kind) {
        case KTScriptTableEntry::kNumber:
            lua_pushnumber(L, entry.number);
            break;
        case KTScriptTableEntry::kText:
            // Null text becomes an empty string, so the field is present in the table; a pushed
            // nil would leave it out.
            lua_pushstring(L, entry.text != nullptr ? entry.text : "");
            break;
        case KTScriptTableEntry::kObject:
            m_luaStack->pushKTObject(entry.object, entry.typeName);
            break;
        }
        lua_setfield(L, -2, entry.key);
    }
    const int result = m_luaStack->executeFunctionByHandler(nHandler, 1);
    m_luaStack->clean();
    return result;
}

int KTLuaEngine::executeBridgeFunction(int functionId, const KTLuaValueDict& table)
{
    const KTScriptCallKind kind("a native bridge callback");
    lua_State* L = m_luaStack->getLuaState();
    // Function ids belong to the state the bridge serves. In another state the same number would
    // not name the same function, so nothing is called.
    if (KTLuaBridge::getLuaState() != L)
        return 0;
    // Reports may come while a script's native call runs: the stack below
    // is put back as it was, not emptied.
    const int top = lua_gettop(L);
    // On success two values are added, the id table and the function. Only the function is
    // consumed by the call, and lua_settop below removes the rest.
    if (KTLuaBridge::pushLuaFunctionById(functionId) == 0)
        return 0;
    m_luaStack->pushKTLuaValueDict(table);
    const int result = m_luaStack->executeFunction(1);
    lua_settop(L, top);
    return result;
}

int KTLuaEngine::executeTableHandler(int nHandler, const KTLuaValueDict& table)
{
    const KTScriptCallKind kind("an event handler");
    // The function goes on the stack before its argument, as executeFunction(1) expects, and a
    // handler that cannot be pushed ends the event with 0.
    m_luaStack->clean();
    // No table is built for a handler that is gone.
    if (!m_luaStack->pushFunctionByHandler(nHandler))
        return 0;
    m_luaStack->pushKTLuaValueDict(table);
    const int result = m_luaStack->executeFunction(1);
    m_luaStack->clean();
    return result;
}

bool KTLuaEngine::handleAssert(const char* msg)
{
    const bool handled = m_luaStack->handleAssert(msg);
    m_luaStack->clean();
    return handled;
}

bool KTLuaEngine::parseConfig(int type, const std::string& str)
{
    const KTScriptCallKind kind("the configuration parser");
    lua_State* L = m_luaStack->getLuaState();
    lua_getglobal(L, "__onParseConfig");
    // The missing parser leaves a nil behind, or some other value under that name. It is popped
    // here so the stack keeps its height on this path.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    m_luaStack->pushInt(type);
    // The length is passed as an int, so the text has to be shorter than INT_MAX bytes.
    m_luaStack->pushString(str.c_str(), static_cast<int>(str.size()));
    const int result = m_luaStack->executeFunction(2);
    m_luaStack->clean();
    // Any nonzero result counts as handled, so a parser that returns false gives the same answer
    // as having no parser.
    return result != 0;
}

void KTLuaEngine::addSearchPath(const char* path)
{
    m_luaStack->addSearchPath(path);
}

void KTLuaEngine::addLuaLoader(lua_CFunction func)
{
    m_luaStack->addLuaLoader(func);
}

} // namespace kite

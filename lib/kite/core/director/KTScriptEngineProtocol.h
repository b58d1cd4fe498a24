#pragma once
// The one way native code calls scripts: an abstract script engine, reached
// through KTScriptEngineManager. Script functions are known to native code
// only as integer handler ids (0 = none) that the engine hands out.

#include "kite/core/director/KTLuaValue.h"

#include <string>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace kite {

class KTAcceleration;
class KTArray;
class KTCallFunc;
class KTMenuItem;
class KTNode;
class KTNotificationCenter;
class KTObject;
class KTSet;
class KTTouch;

/// Kinds of engine answered by getScriptType.
enum KTScriptType
{
    kKTScriptTypeNone = 0,
    kKTScriptTypeLua = 1,
    /// Any other engine; it hears about every dying object.
    kKTScriptTypeOther = 2,
};

/// Kinds of node event listener (script constants of the same names).
enum
{
    NODE_EVENT = 0,
    NODE_ENTER_FRAME_EVENT = 1,
    NODE_TOUCH_EVENT = 2,
    NODE_TOUCH_CAPTURE_EVENT = 3,
    MENU_ITEM_CLICKED_EVENT = 4,
    ACCELERATE_EVENT = 5,
    KEYPAD_EVENT = 6,
};

/// Codes of executeNodeEvent ("enter", "exit", "enterTransitionFinish",
/// "exitTransitionStart", "cleanup" on the script side).
enum
{
    kKTNodeEventEnter = 0,
    kKTNodeEventExit = 1,
    kKTNodeEventEnterTransitionFinish = 2,
    kKTNodeEventExitTransitionStart = 3,
    kKTNodeEventCleanup = 4,
};

/// Touch event codes of the touch events ("began" .. "removed").
enum
{
    kKTScriptTouchBegan = 0,
    kKTScriptTouchMoved = 1,
    kKTScriptTouchEnded = 2,
    kKTScriptTouchCancelled = 3,
    kKTScriptTouchAdded = 4,
    kKTScriptTouchRemoved = 5,
};

/// Touch phases: capture-phase calls go to NODE_TOUCH_CAPTURE_EVENT
/// listeners, target-phase calls to NODE_TOUCH_EVENT listeners.
enum
{
    kKTScriptTouchPhaseCapturing = 0,
    kKTScriptTouchPhaseTargeting = 1,
};

/// One entry of an event table (executeTableEvent): a string key with a
/// number, a text, or an engine object pushed under a Lua class name.
struct KTScriptTableEntry
{
    enum Kind { kNumber, kText, kObject };

    const char* key;
    Kind kind;
    double number;
    const char* text;
    KTObject* object;
    const char* typeName;

    static KTScriptTableEntry numberEntry(const char* key, double number)
    {
        return {key, kNumber, number, nullptr, nullptr, nullptr};
    }
    static KTScriptTableEntry textEntry(const char* key, const char* text)
    {
        return {key, kText, 0, text, nullptr, nullptr};
    }
    static KTScriptTableEntry objectEntry(const char* key, KTObject* object, const char* typeName)
    {
        return {key, kObject, 0, nullptr, object, typeName};
    }
};

class KTScriptEngineProtocol
{
public:
    virtual ~KTScriptEngineProtocol() = default;

    /// kKTScriptTypeLua for the Lua engine.
    virtual int getScriptType() = 0;
    /// Called from a dying object's destructor: drop its script wrapper.
    virtual void removeScriptObjectByKTObject(KTObject* pObject) = 0;
    /// Drops the engine's reference to the handler's function.
    virtual void removeScriptHandler(int nHandler) = 0;
    /// A new handler id for the same function.
    virtual int reallocateScriptHandler(int nHandler) = 0;
    virtual int executeString(const char* codes) = 0;
    virtual int executeScriptFile(const char* filename) = 0;
    /// Calls the named global function with the numArgs values pushed before.
    virtual int executeGlobalFunction(const char* functionName, int numArgs) = 0;
    /// nAction: one of the kKTNodeEvent codes.
    virtual int executeNodeEvent(KTNode* pNode, int nAction) = 0;
    /// dt in seconds.
    virtual int executeNodeEnterFrameEvent(KTNode* pNode, float dt) = 0;
    virtual int executeMenuItemEvent(KTMenuItem* pMenuItem) = 0;
    /// pObject: the posted object, or null.
    virtual int executeNotificationEvent(KTNotificationCenter* pNotificationCenter, const char* pszName,
                                         KTObject* pObject) = 0;
    /// pTarget: the action's target node, or null.
    virtual int executeCallFuncActionEvent(KTCallFunc* pAction, KTObject* pTarget) = 0;
    /// dt: elapsed seconds since the timer last fired.
    virtual int executeSchedule(int nHandler, float dt) = 0;
    /// All touches of an event; pTouches is a set of KTTouch.
    virtual int executeNodeTouchesEvent(KTNode* pNode, int eventType, KTSet* pTouches, int phase) = 0;
    /// One touch; a true (non-zero) result means the node claims the touch.
    virtual int executeNodeTouchEvent(KTNode* pNode, int eventType, KTTouch* pTouch, int phase) = 0;
    /// Key codes: 1 back, 2 menu.
    virtual int executeNodeKeypadEvent(KTNode* pNode, int eventType) = 0;
    virtual int executeNodeAccelerometerEvent(KTNode* pNode, KTAcceleration* pAccelerationValue) = 0;
    /// pEventSource and pEventSourceClassName may be null.
    virtual int executeEvent(int nHandler, const char* pEventName, KTObject* pEventSource,
                             const char* pEventSourceClassName) = 0;
    virtual int executeEventWithArgs(int nHandler, KTArray* pArgs) = 0;
    /// Calls the handler with one table of the count entries (numbers at full
    /// precision); the handler's result as int.
    virtual int executeTableEvent(int nHandler, const KTScriptTableEntry* entries, int count) = 0;
    /// Calls the function that the native class-method bridge gave
    /// functionId (not a handler id) with one argument, a table made of the
    /// dictionary: how native services report to scripts. 0 when no function
    /// has the id.
    virtual int executeBridgeFunction(int functionId, const KTLuaValueDict& table) = 0;
    /// Calls the handler with one argument, a table made of the dictionary
    /// (nested tables, numbers at their own precision); the handler's result
    /// as int. An engine without tables answers 0.
    virtual int executeTableHandler(int /*nHandler*/, const KTLuaValueDict& /*table*/) { return 0; }
    virtual bool handleAssert(const char* msg) = 0;
    virtual bool parseConfig(int type, const std::string& str) = 0;
    virtual void addSearchPath(const char* path) = 0;
    virtual void addLuaLoader(lua_CFunction func) = 0;
};

} // namespace kite

#pragma once
// The process's script engine: turns each native event into a Lua call on
// its one Lua stack. It builds the arguments (often one event table, made
// only when the node has a listener of the event's kind), calls the handler
// ids of the node's listeners (last added first) and turns the handler's
// result into the answer the native caller needs. The Lua stack is emptied
// after every event. Main thread only.

#include "kite/core/director/KTScriptEngineProtocol.h"

namespace kite {

class KTLuaStack;
namespace extension {
class KTTableView;
} // namespace extension

class KTLuaEngine : public KTScriptEngineProtocol
{
public:
    /// The engine, created with its fully opened stack on the first call
    /// (again after the previous engine was deleted).
    static KTLuaEngine* defaultEngine();

    /// Releases the stack (closing its state) and clears the singleton.
    ~KTLuaEngine() override;

    KTLuaStack* getLuaStack() const { return m_luaStack; }

    int getScriptType() override { return kKTScriptTypeLua; }
    void removeScriptObjectByKTObject(KTObject* pObject) override;
    void removeScriptHandler(int nHandler) override;
    int reallocateScriptHandler(int nHandler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName, int numArgs) override;
    /// {name = "enter" | "exit" | "enterTransitionFinish" |
    /// "exitTransitionStart" | "cleanup"} to NODE_EVENT listeners; 0.
    int executeNodeEvent(KTNode* pNode, int nAction) override;
    /// dt to NODE_ENTER_FRAME_EVENT listeners; 0.
    int executeNodeEnterFrameEvent(KTNode* pNode, float dt) override;
    int executeMenuItemEvent(KTMenuItem* pMenuItem) override;
    int executeNotificationEvent(KTNotificationCenter* pNotificationCenter, const char* pszName,
                                 KTObject* pObject) override;
    int executeCallFuncActionEvent(KTCallFunc* pAction, KTObject* pTarget) override;
    /// Calls the handler with dt; the node takes no part.
    int executeSchedule(int nHandler, float dt) override;
    /// All touches: {name, mode = 0, phase, points = {["<id>"] = {id = "<id>",
    /// x, y, prevX, prevY}}} to the phase's listeners; 1 (0 for an unknown event).
    int executeNodeTouchesEvent(KTNode* pNode, int eventType, KTSet* pTouches, int phase) override;
    /// One touch: {name, mode = 1, phase, x, y, prevX, prevY} (GL coordinates)
    /// to the phase's listeners (capture: NODE_TOUCH_CAPTURE_EVENT, target:
    /// NODE_TOUCH_EVENT). On "began" every listener follows the touch; later
    /// events reach only listeners still following it. Returns 1, or 0 when
    /// a capture listener refuses "began" or "moved" (the touch stops) or a
    /// target listener refuses "began" (it then stops following the touch).
    int executeNodeTouchEvent(KTNode* pNode, int eventType, KTTouch* pTouch, int phase) override;
    /// {name = "clicked", key = "back" | "menu"} to KEYPAD_EVENT listeners; 0.
    int executeNodeKeypadEvent(KTNode* pNode, int eventType) override;
    /// {name = "changed", x, y, z, timestamp} (single precision) to
    /// ACCELERATE_EVENT listeners; 0.
    int executeNodeAccelerometerEvent(KTNode* pNode, KTAcceleration* pAccelerationValue) override;
    int executeEvent(int nHandler, const char* pEventName, KTObject* pEventSource,
                     const char* pEventSourceClassName) override;
    int executeEventWithArgs(int nHandler, KTArray* pArgs) override;
    int executeTableEvent(int nHandler, const KTScriptTableEntry* entries, int count) override;
    int executeBridgeFunction(int functionId, const KTLuaValueDict& table) override;
    int executeTableHandler(int nHandler, const KTLuaValueDict& table) override;
    bool handleAssert(const char* msg) override;
    /// Calls the table's script handler of that kind (KTTableView constants):
    /// kinds 0-1 with (table), 2-5 with (table, cell) where pValue is the
    /// cell, 6-7 with (table, index) where pValue points at the unsigned
    /// index, 8 with (table). Kinds 6-8 append the handler's results to
    /// pResultArray, last result first (2 results for 6, 1 for 7 and 8).
    /// 0 without a table, a handler or a known kind.
    int executeTableViewEvent(int nEventType, extension::KTTableView* pTableView, void* pValue = nullptr,
                              KTArray* pResultArray = nullptr);
    /// Calls the script's __onParseConfig(type, text); false when it has none.
    bool parseConfig(int type, const std::string& str) override;
    void addSearchPath(const char* path) override;
    void addLuaLoader(lua_CFunction func) override;

private:
    KTLuaEngine();

    /// Retained for the engine's life.
    KTLuaStack* m_luaStack;

    static KTLuaEngine* s_defaultEngine;
};

} // namespace kite

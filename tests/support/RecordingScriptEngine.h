#pragma once
// A script engine for tests: records every call made through the script
// engine protocol, in order, and answers with configurable results.

#include "kite/core/director/KTScriptEngineProtocol.h"

#include <functional>
#include <string>
#include <vector>

namespace kite::test {

class RecordingScriptEngine : public KTScriptEngineProtocol
{
public:
    /// One protocol call: the operation's name and its arguments by kind, in
    /// the order the operation takes them.
    struct Call
    {
        std::string name;
        std::vector<const void*> objects;  ///< pointer arguments (null kept)
        std::vector<double> numbers;       ///< handler ids, codes, times
        std::vector<std::string> texts;    ///< text arguments (null → "<null>")
    };

    /// deletions, when given, is incremented by the destructor.
    explicit RecordingScriptEngine(int* deletions = nullptr);
    ~RecordingScriptEngine() override;

    /// The calls so far, oldest first.
    const std::vector<Call>& calls() const { return m_calls; }
    /// The calls of one operation.
    std::vector<Call> callsNamed(const std::string& name) const;
    /// The number of calls of one operation.
    size_t count(const std::string& name) const;
    void clear() { m_calls.clear(); }

    /// What getScriptType answers (Lua by default).
    int scriptType = kKTScriptTypeLua;
    /// Answer of every operation with an int or bool result (the call is
    /// already recorded); 0 / false when unset. reallocateScriptHandler
    /// answers its argument when unset.
    std::function<int(const Call&)> answer;

    int getScriptType() override;
    void removeScriptObjectByKTObject(KTObject* pObject) override;
    void removeScriptHandler(int nHandler) override;
    int reallocateScriptHandler(int nHandler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName, int numArgs) override;
    int executeNodeEvent(KTNode* pNode, int nAction) override;
    int executeNodeEnterFrameEvent(KTNode* pNode, float dt) override;
    int executeMenuItemEvent(KTMenuItem* pMenuItem) override;
    int executeNotificationEvent(KTNotificationCenter* pNotificationCenter, const char* pszName,
                                 KTObject* pObject) override;
    int executeCallFuncActionEvent(KTCallFunc* pAction, KTObject* pTarget) override;
    int executeSchedule(int nHandler, float dt) override;
    int executeNodeTouchesEvent(KTNode* pNode, int eventType, KTSet* pTouches, int phase) override;
    int executeNodeTouchEvent(KTNode* pNode, int eventType, KTTouch* pTouch, int phase) override;
    int executeNodeKeypadEvent(KTNode* pNode, int eventType) override;
    int executeNodeAccelerometerEvent(KTNode* pNode, KTAcceleration* pAccelerationValue) override;
    int executeEvent(int nHandler, const char* pEventName, KTObject* pEventSource,
                     const char* pEventSourceClassName) override;
    int executeEventWithArgs(int nHandler, KTArray* pArgs) override;
    /// Records the handler and each entry: its key in texts, then its value
    /// (a number in numbers, a text in texts, an object in objects).
    int executeTableEvent(int nHandler, const KTScriptTableEntry* entries, int count) override;
    /// Recorded with the table's keys as texts, in key order.
    int executeBridgeFunction(int functionId, const KTLuaValueDict& table) override;
    bool handleAssert(const char* msg) override;
    bool parseConfig(int type, const std::string& str) override;
    void addSearchPath(const char* path) override;
    void addLuaLoader(lua_CFunction func) override;

private:
    int record(Call call, int unanswered = 0);

    std::vector<Call> m_calls;
    int* m_pDeletions;
};

} // namespace kite::test

/*
 * Turns each script engine call into a Call entry appended to one list, which tests then read
 * whole or filtered by operation name. Operations with an int or bool result go through record(),
 * which stores the call and then asks the test's answer function for the result. Operations
 * returning nothing append directly and never reach that function, and getScriptType is not
 * recorded at all. Arguments are sorted by kind into pointers, numbers and texts, so positions
 * count within a kind, not across the whole argument list.
 */
#include "support/RecordingScriptEngine.h"

#include <algorithm>

namespace kite::test {

namespace {

// Building a std::string from a null pointer is undefined, so null becomes a visible marker that
// tests can compare.
std::string textOf(const char* text)
{
    return text != nullptr ? text : "<null>";
}

} // namespace

RecordingScriptEngine::RecordingScriptEngine(int* deletions) : m_pDeletions(deletions)
{
}

RecordingScriptEngine::~RecordingScriptEngine()
{
    if (m_pDeletions != nullptr)
        ++*m_pDeletions;
}

std::vector<RecordingScriptEngine::Call> RecordingScriptEngine::callsNamed(const std::string& name) const
{
    // The result holds copies, so it stays usable after clear() or further calls.
    std::vector<Call> named;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(named),
                 [&](const Call& call) { return call.name == name; });
    return named;
}

size_t RecordingScriptEngine::count(const std::string& name) const
{
    return static_cast<size_t>(std::count_if(m_calls.begin(), m_calls.end(),
                                             [&](const Call& call) { return call.name == name; }));
}

// The call is stored before answer runs, so the function already finds it in calls(). It receives
// a reference into m_calls, which holds only until the list next grows or is cleared.
int RecordingScriptEngine::record(Call call, int unanswered)
{
    m_calls.push_back(std::move(call));
    return answer ? answer(m_calls.back()) : unanswered;
}

int RecordingScriptEngine::getScriptType()
{
    return scriptType;
}

void RecordingScriptEngine::removeScriptObjectByKTObject(KTObject* pObject)
{
    // Only the address is kept; recording does not retain the object, so the entry is for
    // comparing, not for dereferencing.
    m_calls.push_back({"removeScriptObjectByKTObject", {pObject}, {}, {}});
}

void RecordingScriptEngine::removeScriptHandler(int nHandler)
{
    // The conversion is spelled out because int to double inside braces is a narrowing conversion,
    // which does not compile.
    m_calls.push_back({"removeScriptHandler", {}, {double(nHandler)}, {}});
}

int RecordingScriptEngine::reallocateScriptHandler(int nHandler)
{
    // Without an answer function the handler id itself comes back, so callers get the same id
    // rather than 0.
    return record({"reallocateScriptHandler", {}, {double(nHandler)}, {}}, nHandler);
}

int RecordingScriptEngine::executeString(const char* codes)
{
    return record({"executeString", {}, {}, {textOf(codes)}});
}

int RecordingScriptEngine::executeScriptFile(const char* filename)
{
    return record({"executeScriptFile", {}, {}, {textOf(filename)}});
}

int RecordingScriptEngine::executeGlobalFunction(const char* functionName, int numArgs)
{
    return record({"executeGlobalFunction", {}, {double(numArgs)}, {textOf(functionName)}});
}

int RecordingScriptEngine::executeNodeEvent(KTNode* pNode, int nAction)
{
    return record({"executeNodeEvent", {pNode}, {double(nAction)}, {}});
}

int RecordingScriptEngine::executeNodeEnterFrameEvent(KTNode* pNode, float dt)
{
    // A float widens to double without a cast, but keeps its float rounding: a dt of 0.1f is
    // recorded as double(0.1f), which differs from 0.1.
    return record({"executeNodeEnterFrameEvent", {pNode}, {dt}, {}});
}

int RecordingScriptEngine::executeMenuItemEvent(KTMenuItem* pMenuItem)
{
    return record({"executeMenuItemEvent", {pMenuItem}, {}, {}});
}

int RecordingScriptEngine::executeNotificationEvent(KTNotificationCenter* pNotificationCenter, const char* pszName,
                                                    KTObject* pObject)
{
    // The center comes first in objects and the posted object second; a null object still takes
    // its place.
    return record({"executeNotificationEvent", {pNotificationCenter, pObject}, {}, {textOf(pszName)}});
}

int RecordingScriptEngine::executeCallFuncActionEvent(KTCallFunc* pAction, KTObject* pTarget)
{
    return record({"executeCallFuncActionEvent", {pAction, pTarget}, {}, {}});
}

int RecordingScriptEngine::executeSchedule(int nHandler, float dt)
{
    // Handler 7 with a dt of 0.5 is recorded as numbers {7, 0.5}.
    return record({"executeSchedule", {}, {double(nHandler), dt}, {}});
}

int RecordingScriptEngine::executeNodeTouchesEvent(KTNode* pNode, int eventType, KTSet* pTouches, int phase)
{
    return record({"executeNodeTouchesEvent", {pNode, pTouches}, {double(eventType), double(phase)}, {}});
}

int RecordingScriptEngine::executeNodeTouchEvent(KTNode* pNode, int eventType, KTTouch* pTouch, int phase)
{
    return record({"executeNodeTouchEvent", {pNode, pTouch}, {double(eventType), double(phase)}, {}});
}

int RecordingScriptEngine::executeNodeKeypadEvent(KTNode* pNode, int eventType)
{
    return record({"executeNodeKeypadEvent", {pNode}, {double(eventType)}, {}});
}

int RecordingScriptEngine::executeNodeAccelerometerEvent(KTNode* pNode, KTAcceleration* pAccelerationValue)
{
    return record({"executeNodeAccelerometerEvent", {pNode, pAccelerationValue}, {}, {}});
}

int RecordingScriptEngine::executeEvent(int nHandler, const char* pEventName, KTObject* pEventSource,
                                        const char* pEventSourceClassName)
{
    // Both texts are always present, so the class name is at index 1 even when the event name is
    // null.
    return record({"executeEvent", {pEventSource}, {double(nHandler)},
                   {textOf(pEventName), textOf(pEventSourceClassName)}});
}

int RecordingScriptEngine::executeEventWithArgs(int nHandler, KTArray* pArgs)
{
    return record({"executeEventWithArgs", {pArgs}, {double(nHandler)}, {}});
}

int RecordingScriptEngine::executeTableEvent(int nHandler, const KTScriptTableEntry* entries, int count)
{
    // The handler is always numbers[0]; number values from the entries follow it. For handler 5
    // with x = 3 and name = "a", numbers is {5, 3} and texts is {"x", "name", "a"}.
    Call call{"executeTableEvent", {}, {double(nHandler)}, {}};
    for (int i = 0; i < count; ++i) {
        const KTScriptTableEntry& entry = entries[i];
        call.texts.push_back(textOf(entry.key));
        // Any kind other than number or text is recorded through its object pointer.
        if (entry.kind == KTScriptTableEntry::kNumber)
            call.numbers.push_back(entry.number);
        else if (entry.kind == KTScriptTableEntry::kText)
            call.texts.push_back(textOf(entry.text));
        else
            call.objects.push_back(entry.object);
    }
    return record(std::move(call));
}

int RecordingScriptEngine::executeBridgeFunction(int functionId, const KTLuaValueDict& table)
{
    // Only the keys are kept; the values of the table are not recorded.
    std::vector<std::string> keys;
    for (const auto& entry : table)
        keys.push_back(entry.first);
    return record({"executeBridgeFunction", {}, {double(functionId)}, keys});
}

bool RecordingScriptEngine::handleAssert(const char* msg)
{
    // The int answer becomes a bool: any nonzero value means true, and without an answer function
    // the result is false.
    return record({"handleAssert", {}, {}, {textOf(msg)}}) != 0;
}

bool RecordingScriptEngine::parseConfig(int type, const std::string& str)
{
    return record({"parseConfig", {}, {double(type)}, {str}}) != 0;
}

void RecordingScriptEngine::addSearchPath(const char* path)
{
    m_calls.push_back({"addSearchPath", {}, {}, {textOf(path)}});
}

void RecordingScriptEngine::addLuaLoader(lua_CFunction func)
{
    // A function pointer does not convert to const void* implicitly, hence the cast.
    m_calls.push_back({"addLuaLoader", {reinterpret_cast<const void*>(func)}, {}, {}});
}

} // namespace kite::test

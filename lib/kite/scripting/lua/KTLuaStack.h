#pragma once
// Owns the one Lua 5.1 state of the process: opens the standard libraries,
// the handler registry, the binding and preloaded modules, the replacement
// print and the module loader. Afterwards it is the only way native code
// loads and runs Lua: source strings, script files, global functions and
// handler ids, all through protected calls with the script's
// __G__TRACKBACK__ as message handler. When the script defines no such
// handler, the stack logs each error itself as "[LUA ERROR]" lines with Lua's
// traceback and the kind of callback that raised it (KTScriptCallKind).
// Main thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/core/director/KTLuaValue.h"

#include <functional>
#include <memory>
#include <string>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace kite {

class KTArray;
class KTLuaAllocator;

class KTLuaStack : public KTObject
{
public:
    /// A stack with its state fully opened, autoreleased.
    static KTLuaStack* create();
    /// Loads and calls that failed since the process started, over every
    /// stack, also those the script's __G__TRACKBACK__ handled.
    static unsigned getErrorCount();
    /// The stack that owns the state, or null.
    static KTLuaStack* stackForState(lua_State* L);
    /// Sees every error as it is counted: the kind of callback (null when
    /// unnamed) and the error's text with its traceback (what the script's
    /// __G__TRACKBACK__ returned, when it has one). Empty: none.
    using ErrorObserver = std::function<void(const char* kind, const std::string& message)>;
    static void setErrorObserver(ErrorObserver observer);
    /// Sees every stack's state: those open now at once, each new one when
    /// it is fully opened (a run's watchdog hooks them). Empty: none.
    using StateObserver = std::function<void(lua_State* L)>;
    static void setStateObserver(StateObserver observer);

    /// Closes the state; the last stack also forgets the packed-file keys.
    ~KTLuaStack() override;

    lua_State* getLuaState() const { return m_luaState; }

    /// Type 1 attaches the script-supplied module "ldt_debugger", only while
    /// the debugger setting allows it; other types are only recorded.
    virtual void connectDebugger(int debuggerType, const char* host, int port, const char* debugKey,
                                 const char* workDir);
    /// package.path gets ";<path>/?.lua" appended.
    virtual void addSearchPath(const char* path);
    /// Becomes package.loaders[2]: after the preload searcher, before Lua's own.
    virtual void addLuaLoader(lua_CFunction func);
    virtual void removeScriptObjectByKTObject(KTObject* pObj);
    virtual void removeScriptHandler(int nHandler);
    /// A new handler id for the same function; -1 when the id holds none.
    /// The function stays on the Lua stack for the caller to clean.
    virtual int reallocateScriptHandler(int nHandler);
    /// Runs the source (packed text is deciphered); the call's result as int.
    virtual int executeString(const char* codes);
    /// Runs the file found through the search paths; 0 when it cannot be read
    /// or does not load (reported like every error).
    virtual int executeScriptFile(const char* filename);
    /// Runs the file as executeScriptFile does, leaving the Lua stack as it
    /// was. True when the file was read and loaded and its chunk ran to its
    /// end: errors raised in callbacks that the chunk set off, caught and
    /// reported on the way, do not make it fail.
    bool runScriptFile(const char* filename);
    /// Calls the global with the numArgs values pushed before; 0 when it is
    /// not a function (the arguments stay).
    virtual int executeGlobalFunction(const char* functionName, int numArgs);

    virtual void clean();
    virtual void settop(int top);
    virtual void copyValue(int index);
    virtual void pushInt(int intValue);
    virtual void pushFloat(float floatValue);
    virtual void pushBoolean(bool boolValue);
    virtual void pushString(const char* stringValue);
    /// Exactly length bytes, zero bytes included.
    virtual void pushString(const char* stringValue, int length);
    virtual void pushNil();
    /// The object as typed userdata under its most derived registered class;
    /// always one value: nil for a null object or an unregistered class.
    virtual void pushKTObject(KTObject* objectValue, const char* typeName);
    virtual void pushKTLuaValue(const KTLuaValue& value);
    virtual void pushKTLuaValueDict(const KTLuaValueDict& dict);
    virtual void pushKTLuaValueArray(const KTLuaValueArray& array);
    /// Pushes the handler's function; false (nothing pushed) when it has none.
    virtual bool pushFunctionByHandler(int nHandler);
    /// Calls the value below the numArgs arguments. The result converts to an
    /// int: a number truncated toward zero, a boolean 1 or 0, else 0 (also on
    /// error). The function and arguments are popped.
    virtual int executeFunction(int numArgs);
    virtual int executeFunctionByHandler(int nHandler, int numArgs);
    /// Calls the handler for numResults results and appends them to the array
    /// last result first (KTBool, KTDouble, KTString or the engine object).
    /// False on error or with fewer than one result asked; the Lua stack is
    /// emptied.
    virtual bool executeFunctionReturnArray(int nHandler, int numArgs, int numResults,
                                            KTArray* pResultArray);
    /// Calls the handler with the numArgs arguments on top of the stack for
    /// one result, which stays on the stack (true). False, with the
    /// arguments gone and nothing left, when the id holds no function (a
    /// logged line) or the call failed (reported like every call).
    bool executeFunctionKeepingResult(int nHandler, int numArgs);
    /// Puts every chunk of the zip archive into package.preload; false when
    /// the archive cannot be read.
    virtual bool loadChunksFromZIP(const char* zipFilePath);
    /// Key and sign of packed chunks and files (kept in the core's decipher
    /// settings, which the file readers share). Both non-empty enable
    /// deciphering; otherwise it is off.
    virtual void setXXTEAKeyAndSign(const char* key, int keyLen, const char* sign, int signLen);
    /// Forgets key and sign; deciphering is off afterwards.
    virtual void cleanupXXTEAKeyAndSign();
    /// Inside a call from native code raises the Lua error "ASSERT FAILED ON
    /// LUA EXECUTE: <msg>" (does not return); otherwise returns false.
    virtual bool handleAssert(const char* msg);

    /// Allows connectDebugger to attach the script debugger, with the key it
    /// uses when the caller gives none. Off until set.
    void setDebuggerSettings(bool enabled, const char* defaultDebugKey);
    int getDebuggerType() const { return m_debuggerType; }

private:
    KTLuaStack() = default;
    bool init();
    void openModules();
    /// Moves the function at the top below the numArgs arguments under it.
    void moveFunctionBelowArguments(int numArgs);

    /// Calls the function under the numArgs arguments on top of the stack, with
    /// the message handler inserted below it; the handler stays below the
    /// numResults results, or below the reported error when the call failed
    /// (false).
    bool protectedCall(int numArgs, int numResults);
    /// Pushes the script's __G__TRACKBACK__, or the stack's own handler when
    /// the script defines none (true: the error is the stack's to log).
    bool pushMessageHandler();
    /// Pushes the file's chunk; false when it cannot be read or does not load
    /// (the error, reported, is pushed instead).
    bool loadScriptFile(const char* filename);
    /// Logs the error at the top of the stack (without popping it), naming
    /// the kind of callback when there is one, and counts it.
    void reportError(bool logged, const char* kind);

    /// Outlives the state (members die after the destructor closed it).
    std::unique_ptr<KTLuaAllocator> m_allocator;
    lua_State* m_luaState = nullptr;
    /// Registry references of the interned name "__G__TRACKBACK__" and of the
    /// stack's own message handler.
    int m_tracebackNameRef = 0;
    int m_defaultHandlerRef = 0;
    /// Registry reference of the table of handler ids, read on every call by
    /// id.
    int m_functionTableRef = 0;
    /// Native-to-Lua calls now under way (nested calls count up).
    int m_callDepth = 0;
    int m_debuggerType = 0;
    bool m_debuggerEnabled = false;
    std::string m_defaultDebugKey;
};

} // namespace kite

#include "kite/scripting/lua/KTLuaStack.h"

#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/objects/KTTime.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/scripting/lua/KTLuaAllocator.h"
#include "kite/scripting/lua/KTLuaBridge.h"
#include "kite/scripting/lua/KTLuaCheckedLibrary.h"
#include "kite/scripting/lua/KTLuaObjcBridge.h"
#include "kite/scripting/lua/LuaWebSocket.h"
#include "kite/scripting/lua/bindings/LuaKite.h"
#include "kite/scripting/lua/bindings/LuaKiteBuilder.h"
#include "kite/scripting/lua/bindings/LuaExtensionsManual.h"
#include "kite/scripting/lua/bindings/LuaKiteManual.h"
#include "kite/scripting/lua/bindings/LuaKiteStudio.h"
#include "kite/scripting/lua/bindings/LuaKiteStudioManual.h"
#include "kite/scripting/lua/bindings/LuaProxy.h"
#include "kite/scripting/lua/bindings/LuaServices.h"
#include "kite/scripting/lua/bindings/LuaSkeletonGlue.h"
#include "kite/scripting/lua/kite_lua_loader.h"
#include "kite/scripting/lua/lua_extensions/KTLuaExtensions.h"
#include "kite/scripting/lua/lua_extensions/KTLuaStackSnapshot.h"
#include "kite/scripting/lua/tolua_fix.h"

#include <lua.hpp>
#include <tolua++.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace kite {

namespace {

// State → the stack that owns it; the chunk loader finds its stack here.
std::map<lua_State*, KTLuaStack*>& stateMap()
{
    static std::map<lua_State*, KTLuaStack*> map;
    return map;
}

// Time base of the replacement print, taken when a stack opens its state.
kt_timeval s_startTime;

constexpr const char* kTracebackGlobal = "__G__TRACKBACK__";
constexpr const char* kDefaultDebuggerHost = "127.0.0.1";
constexpr int kDefaultDebuggerPort = 10000;

float secondsSinceStart()
{
    kt_timeval now;
    KTTime::gettimeofdayKite(&now, nullptr);
    if (s_startTime.tv_sec == 0 && s_startTime.tv_usec == 0) {
        s_startTime = now;
        return 0.0f;
    }
    return static_cast<float>(now.tv_sec - s_startTime.tv_sec)
           + static_cast<float>(now.tv_usec - s_startTime.tv_usec) / 1000000.0f;
}

// The replacement print: "[<seconds since start>] " and the arguments by
// type, two blanks apart, to the engine's Lua log; no __tostring.
int lua_print(lua_State* L)
{
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "[%.4f] ", secondsSinceStart());
    std::string text = prefix;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        const int type = lua_type(L, i);
        switch (type) {
        case LUA_TBOOLEAN:
            text += lua_toboolean(L, i) ? "true" : "false";
            break;
        case LUA_TNUMBER:
        case LUA_TSTRING: {
            size_t length = 0;
            const char* value = lua_tolstring(L, i, &length);
            text.append(value, length);
            break;
        }
        default:
            text += lua_typename(L, type);
            break;
        }
        if (i != count)
            text += "  ";
    }
    KTLuaLog(text.c_str());
    return 0;
}

// A call's single result as the engine reads it: a number truncated toward
// zero (saturated to 32 bits, NaN 0), a boolean 1 or 0, anything else 0.
int resultToInt(lua_State* L, int index)
{
    if (lua_isnumber(L, index)) {
        const double number = lua_tonumber(L, index);
        if (std::isnan(number))
            return 0;
        if (number <= -2147483648.0)
            return INT32_MIN;
        if (number >= 2147483647.0)
            return INT32_MAX;
        return static_cast<int>(number);
    }
    if (lua_isboolean(L, index))
        return lua_toboolean(L, index);
    return 0;
}

// Every failed load and call since the process started.
unsigned s_errorCount = 0;
KTLuaStack::ErrorObserver s_errorObserver;
KTLuaStack::StateObserver s_stateObserver;

// The message handler used when the script defines no __G__TRACKBACK__:
// the message with Lua's traceback (when the script left the debug library).
int tracebackHandler(lua_State* L)
{
    if (!lua_isstring(L, 1))
        return 1;
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushinteger(L, 2);
            if (lua_pcall(L, 2, 1, 0) == 0 && lua_isstring(L, -1))
                return 1;
        }
    }
    lua_settop(L, 1);
    return 1;
}

// The engine object held by a userdata result, or null. The binding
// runtime's checks need an absolute index.
KTObject* userdataObject(lua_State* L, int index)
{
    tolua_Error error;
    if (!tolua_isusertype(L, index, "KTObject", 0, &error))
        return nullptr;
    return static_cast<KTObject*>(tolua_tousertype(L, index, nullptr));
}

// One result of executeFunctionReturnArray as an engine object, or null for
// values that have none (nil, tables, functions, dead objects).
KTObject* resultObject(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return KTBool::create(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
        return KTDouble::create(lua_tonumber(L, index));
    case LUA_TSTRING:
        return KTString::create(lua_tostring(L, index));
    case LUA_TUSERDATA:
        return userdataObject(L, index);
    default:
        return nullptr;
    }
}

} // namespace

KTLuaStack* KTLuaStack::create()
{
    KTLuaStack* stack = new KTLuaStack();
    if (!stack->init()) {
        stack->release();
        return nullptr;
    }
    stack->autorelease();
    return stack;
}

KTLuaStack* KTLuaStack::stackForState(lua_State* L)
{
    const auto found = stateMap().find(L);
    return found != stateMap().end() ? found->second : nullptr;
}

KTLuaStack::~KTLuaStack()
{
    if (m_luaState == nullptr)
        return;
    stateMap().erase(m_luaState);
    // A reloaded engine's stack may already hold the keys (the old stack
    // dies when the autorelease pool drains): they go with the last stack.
    if (stateMap().empty())
        cleanupXXTEAKeyAndSign();
    if (KTLuaBridge::getLuaState() == m_luaState)
        KTLuaBridge::setLuaState(nullptr);
    toluafix_close(m_luaState);
}

bool KTLuaStack::init()
{
    KTTime::gettimeofdayKite(&s_startTime, nullptr);
    m_allocator = std::make_unique<KTLuaAllocator>();
    m_luaState = m_allocator->newState();
    if (m_luaState == nullptr) {
        KTLog("Lua state cannot be created (out of memory)");
        return false;
    }
    stateMap()[m_luaState] = this;
    luaL_openlibs(m_luaState);
    KTLuaCheckedLibrary::open(m_luaState);
    // Both stay in the registry for the state's life: the name is never
    // collected (so never hashed again) and the handler is made once.
    lua_pushstring(m_luaState, kTracebackGlobal);
    m_tracebackNameRef = luaL_ref(m_luaState, LUA_REGISTRYINDEX);
    lua_pushcfunction(m_luaState, tracebackHandler);
    m_defaultHandlerRef = luaL_ref(m_luaState, LUA_REGISTRYINDEX);
    toluafix_open(m_luaState);
    m_functionTableRef = toluafix_ref_function_table(m_luaState);
    openModules();
    addLuaLoader(kite_lua_loader);
    if (s_stateObserver)
        s_stateObserver(m_luaState);
    return true;
}

// Fixed order: the binding modules of the engine's classes open first, each
// in its place (core, builder reader, manual additions, studio, extension
// delegates, studio callbacks, script proxies, filters, skeletons) and the
// class-method bridge after them; then print and the archive loader; then
// the heap snapshot and the service modules (physics, extra services,
// helper functions, store, assets manager, HTTP, WebSocket); last the
// preloaded native modules and pb. Last, tolua++'s stock events found in
// the state are guarded (toluafix_guard_stock_events).
void KTLuaStack::openModules()
{
    lua_State* L = m_luaState;
    tolua_Kite_open(L);
    tolua_KiteBuilder_open(L);
    tolua_KiteManual_open(L);
    tolua_KiteStudio_open(L);
    tolua_ExtensionsManual_open(L);
    tolua_KiteStudioManual_open(L);
    tolua_LuaProxy_open(L);
    luaopen_Filters_luabinding(L);
    lua_settop(L, 0);
    luaopen_Skeleton_luabinding(L);
    KTLuaObjcBridge::luaopen_luaoc(L);

    lua_register(L, "print", lua_print);
    lua_register(L, "KTLuaLoadChunksFromZIP", KTLuaLoadChunksFromZIP);

    luaopen_KTLuaStackSnapshot(L);
    lua_settop(L, 0);
    luaopen_KTPhysics_luabinding(L);
    luaopen_kite_extra_luabinding(L);
    luaopen_CZHelperFunc_luabinding(L);
    luaopen_KTStore_luabinding(L);
    luaopen_AssetsManager_luabinding(L);
    luaopen_KTHTTPRequest_luabinding(L);
    tolua_WebSocket_open(L);
    lua_settop(L, 0);

    luaopen_lua_extensions(L);
    lua_settop(L, 0);
    toluafix_guard_stock_events(L);
}

void KTLuaStack::connectDebugger(int debuggerType, const char* host, int port, const char* debugKey,
                                 const char* workDir)
{
    m_debuggerType = debuggerType;
    if (debuggerType != 1)
        return;
    if (!m_debuggerEnabled) {
        KTLog("Lua debugger is not enabled in this build's settings");
        return;
    }
    lua_State* L = m_luaState;
    lua_pushboolean(L, 1);
    lua_setglobal(L, "DEBUG_DISABLE_QUICK_LUA_LOADER");

    lua_getglobal(L, "require");
    lua_pushstring(L, "ldt_debugger");
    if (lua_pcall(L, 1, 1, 0) != 0) {
        reportError(true, KTScriptCallKind::current());
        lua_pop(L, 1);
        return;
    }
    // Host, key and folder are passed as values, never spliced into source.
    lua_pushstring(L, host != nullptr ? host : kDefaultDebuggerHost);
    lua_pushinteger(L, port > 0 ? port : kDefaultDebuggerPort);
    lua_pushstring(L, debugKey != nullptr ? debugKey : m_defaultDebugKey.c_str());
    lua_pushnil(L);
    lua_pushnil(L);
    lua_pushstring(L, workDir != nullptr ? workDir : "");
    executeFunction(6);
}

void KTLuaStack::setDebuggerSettings(bool enabled, const char* defaultDebugKey)
{
    m_debuggerEnabled = enabled;
    m_defaultDebugKey = defaultDebugKey != nullptr ? defaultDebugKey : "";
}

void KTLuaStack::addSearchPath(const char* path)
{
    if (path == nullptr)
        return;
    lua_State* L = m_luaState;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const char* current = lua_tostring(L, -1);
    lua_pushfstring(L, "%s;%s/?.lua", current != nullptr ? current : "", path);
    lua_setfield(L, -3, "path");
    lua_pop(L, 2);
}

void KTLuaStack::addLuaLoader(lua_CFunction func)
{
    if (func == nullptr)
        return;
    lua_State* L = m_luaState;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    const int count = static_cast<int>(lua_objlen(L, -1));
    for (int i = count; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, func);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

void KTLuaStack::removeScriptObjectByKTObject(KTObject* pObj)
{
    if (pObj != nullptr)
        toluafix_remove_ccobject_by_refid(m_luaState, pObj->m_nLuaID);
}

void KTLuaStack::removeScriptHandler(int nHandler)
{
    toluafix_remove_function_by_refid(m_luaState, nHandler);
}

int KTLuaStack::reallocateScriptHandler(int nHandler)
{
    if (!pushFunctionByHandler(nHandler))
        return -1;
    return toluafix_ref_function(m_luaState, lua_gettop(m_luaState), 0);
}

int KTLuaStack::executeString(const char* codes)
{
    if (codes == nullptr)
        return 0;
    if (luaLoadBuffer(m_luaState, codes, std::strlen(codes), "") != 0)
        reportError(true, KTScriptCallKind::current());
    return executeFunction(0);
}

bool KTLuaStack::loadScriptFile(const char* filename)
{
    KTFileUtils* fileUtils = KTFileUtils::sharedFileUtils();
    const std::string fullPath = fileUtils->fullPathForFilename(filename);
    unsigned long size = 0;
    unsigned char* data = fileUtils->getFileData(fullPath.c_str(), "rb", &size);
    if (data == nullptr) {
        lua_pushfstring(m_luaState, "cannot read script file %s", fullPath.c_str());
        reportError(true, KTScriptCallKind::current());
        return false;
    }
    const int status = luaLoadBuffer(m_luaState, reinterpret_cast<const char*>(data), size, fullPath.c_str());
    std::free(data);
    if (status != 0) {
        reportError(true, KTScriptCallKind::current());
        return false;
    }
    return true;
}

int KTLuaStack::executeScriptFile(const char* filename)
{
    if (filename == nullptr)
        return 0;
    if (loadScriptFile(filename))
        return executeFunction(0);
    lua_pop(m_luaState, 1);
    return 0;
}

bool KTLuaStack::runScriptFile(const char* filename)
{
    lua_State* L = m_luaState;
    const int top = lua_gettop(L);
    const bool ran = filename != nullptr && loadScriptFile(filename) && protectedCall(0, 0);
    lua_settop(L, top);
    return ran;
}

int KTLuaStack::executeGlobalFunction(const char* functionName, int numArgs)
{
    lua_getglobal(m_luaState, functionName);
    if (!lua_isfunction(m_luaState, -1)) {
        lua_pop(m_luaState, 1);
        return 0;
    }
    moveFunctionBelowArguments(numArgs);
    return executeFunction(numArgs);
}

void KTLuaStack::clean()
{
    lua_settop(m_luaState, 0);
}

void KTLuaStack::settop(int top)
{
    lua_settop(m_luaState, top);
}

void KTLuaStack::copyValue(int index)
{
    lua_pushvalue(m_luaState, index);
}

void KTLuaStack::pushInt(int intValue)
{
    lua_pushinteger(m_luaState, intValue);
}

void KTLuaStack::pushFloat(float floatValue)
{
    lua_pushnumber(m_luaState, floatValue);
}

void KTLuaStack::pushBoolean(bool boolValue)
{
    lua_pushboolean(m_luaState, boolValue);
}

void KTLuaStack::pushString(const char* stringValue)
{
    lua_pushstring(m_luaState, stringValue);
}

void KTLuaStack::pushString(const char* stringValue, int length)
{
    lua_pushlstring(m_luaState, stringValue, length > 0 ? static_cast<size_t>(length) : 0);
}

void KTLuaStack::pushNil()
{
    lua_pushnil(m_luaState);
}

void KTLuaStack::pushKTObject(KTObject* objectValue, const char* typeName)
{
    const int top = lua_gettop(m_luaState);
    if (objectValue != nullptr) {
        toluafix_pushusertype_ccobject(m_luaState, static_cast<int>(objectValue->m_uID), &objectValue->m_nLuaID,
                                       objectValue, typeName);
    }
    // Callers count their arguments: a class the bindings do not register
    // still takes its place, as nil.
    if (lua_gettop(m_luaState) == top)
        lua_pushnil(m_luaState);
}

void KTLuaStack::pushKTLuaValue(const KTLuaValue& value)
{
    // Straight to the Lua API: values of an event table are pushed on every
    // call, and the stack's own push functions are virtual.
    lua_State* L = m_luaState;
    switch (value.getType()) {
    case KTLuaValueTypeInt:
        lua_pushinteger(L, value.asInt());
        break;
    case KTLuaValueTypeFloat:
        lua_pushnumber(L, value.asFloat());
        break;
    case KTLuaValueTypeDouble:
        lua_pushnumber(L, value.asDouble());
        break;
    case KTLuaValueTypeBoolean:
        lua_pushboolean(L, value.asBoolean());
        break;
    case KTLuaValueTypeString: {
        // Whole: native texts may hold zero bytes (receipts).
        const std::string& text = value.asString();
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case KTLuaValueTypeDict:
        pushKTLuaValueDict(value.asDict());
        break;
    case KTLuaValueTypeArray:
        pushKTLuaValueArray(value.asArray());
        break;
    case KTLuaValueTypeObject:
        pushKTObject(value.asObject(), value.getObjectTypename().c_str());
        break;
    }
}

void KTLuaStack::pushKTLuaValueDict(const KTLuaValueDict& dict)
{
    lua_State* L = m_luaState;
    // Sized up front: no rehash while the entries go in.
    lua_createtable(L, 0, static_cast<int>(dict.size()));
    for (const auto& [key, value] : dict) {
        lua_pushlstring(L, key.data(), key.size());
        pushKTLuaValue(value);
        lua_rawset(L, -3);
    }
}

void KTLuaStack::pushKTLuaValueArray(const KTLuaValueArray& array)
{
    lua_State* L = m_luaState;
    lua_createtable(L, static_cast<int>(array.size()), 0);
    int index = 1;
    for (const KTLuaValue& value : array) {
        pushKTLuaValue(value);
        lua_rawseti(L, -2, index++);
    }
}

bool KTLuaStack::pushFunctionByHandler(int nHandler)
{
    lua_State* L = m_luaState;
    // Two integer-keyed lookups; scripts reach the registry through the
    // debug library, so the table is checked.
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_functionTableRef);
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, nHandler);
        lua_replace(L, -2);
    }
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

int KTLuaStack::executeFunction(int numArgs)
{
    lua_State* L = m_luaState;
    const int functionIndex = lua_gettop(L) - numArgs;
    if (functionIndex < 1 || !lua_isfunction(L, functionIndex)) {
        lua_settop(L, functionIndex > 0 ? functionIndex - 1 : 0);
        return 0;
    }
    if (!protectedCall(numArgs, 1)) {
        lua_pop(L, 2);
        return 0;
    }
    const int result = resultToInt(L, -1);
    lua_pop(L, 2);
    return result;
}

int KTLuaStack::executeFunctionByHandler(int nHandler, int numArgs)
{
    if (!pushFunctionByHandler(nHandler))
        return 0;
    moveFunctionBelowArguments(numArgs);
    return executeFunction(numArgs);
}

bool KTLuaStack::executeFunctionReturnArray(int nHandler, int numArgs, int numResults, KTArray* pResultArray)
{
    if (pResultArray == nullptr)
        return false;
    lua_State* L = m_luaState;
    if (!pushFunctionByHandler(nHandler) || numArgs < 1) {
        lua_settop(L, 0);
        return true;
    }
    moveFunctionBelowArguments(numArgs);
    if (!protectedCall(numArgs, numResults)) {
        lua_settop(L, 0);
        return false;
    }
    if (numResults < 1) {
        lua_settop(L, 0);
        return false;
    }
    // The last result first.
    for (int i = 0; i < numResults; ++i) {
        if (KTObject* result = resultObject(L, lua_gettop(L)))
            pResultArray->addObject(result);
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
    return true;
}

bool KTLuaStack::executeFunctionKeepingResult(int nHandler, int numArgs)
{
    lua_State* L = m_luaState;
    if (!pushFunctionByHandler(nHandler)) {
        KTLog("[LUA ERROR] function refid '%d' does not reference a Lua function", nHandler);
        lua_pop(L, numArgs);
        return false;
    }
    moveFunctionBelowArguments(numArgs);
    if (!protectedCall(numArgs, 1)) {
        lua_pop(L, 2);
        return false;
    }
    lua_remove(L, -2);
    return true;
}

bool KTLuaStack::loadChunksFromZIP(const char* zipFilePath)
{
    if (zipFilePath == nullptr)
        return false;
    lua_State* L = m_luaState;
    lua_pushcfunction(L, KTLuaLoadChunksFromZIP);
    lua_pushstring(L, zipFilePath);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        reportError(true, KTScriptCallKind::current());
        lua_pop(L, 1);
        return false;
    }
    const bool loaded = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return loaded;
}

void KTLuaStack::setXXTEAKeyAndSign(const char* key, int keyLen, const char* sign, int signLen)
{
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(key, keyLen, sign, signLen);
}

void KTLuaStack::cleanupXXTEAKeyAndSign()
{
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(nullptr, 0, nullptr, 0);
}

bool KTLuaStack::handleAssert(const char* msg)
{
    if (m_callDepth == 0)
        return false;
    // Unwinds to the protected call that native code made.
    return luaL_error(m_luaState, "ASSERT FAILED ON LUA EXECUTE: %s", msg != nullptr ? msg : "unknown") != 0;
}

void KTLuaStack::setErrorObserver(ErrorObserver observer)
{
    s_errorObserver = std::move(observer);
}

void KTLuaStack::setStateObserver(StateObserver observer)
{
    s_stateObserver = std::move(observer);
    if (!s_stateObserver)
        return;
    for (const auto& entry : stateMap())
        s_stateObserver(entry.first);
}

void KTLuaStack::reportError(bool logged, const char* kind)
{
    ++s_errorCount;
    const char* message = lua_tostring(m_luaState, -1);
    const std::string text = message != nullptr ? message : "(error object is not a string)";
    if (s_errorObserver)
        s_errorObserver(kind, text);
    if (!logged)
        return;
    // One log line per line of the traceback, so each carries the log prefix.
    size_t start = 0;
    size_t end = text.find('\n');
    const std::string first = text.substr(0, end);
    if (kind != nullptr)
        KTLog("[LUA ERROR] in %s: %s", kind, first.c_str());
    else
        KTLog("[LUA ERROR] %s", first.c_str());
    while (end != std::string::npos) {
        start = end + 1;
        end = text.find('\n', start);
        KTLog("%s", text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
    }
}

unsigned KTLuaStack::getErrorCount()
{
    return s_errorCount;
}

bool KTLuaStack::pushMessageHandler()
{
    lua_State* L = m_luaState;
    // A plain global read (the globals' metatable applies), keyed by the
    // interned name.
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_tracebackNameRef);
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1))
        return false;
    lua_pop(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_defaultHandlerRef);
    return true;
}

bool KTLuaStack::protectedCall(int numArgs, int numResults)
{
    lua_State* L = m_luaState;
    const int functionIndex = lua_gettop(L) - numArgs;
    const bool ours = pushMessageHandler();
    lua_insert(L, functionIndex);
    const KTScriptCallKind::Call call;
    ++m_callDepth;
    const int status = lua_pcall(L, numArgs, numResults, functionIndex);
    --m_callDepth;
    if (status == 0)
        return true;
    reportError(ours, call.kind());
    return false;
}

void KTLuaStack::moveFunctionBelowArguments(int numArgs)
{
    lua_insert(m_luaState, -(numArgs + 1));
}

} // namespace kite

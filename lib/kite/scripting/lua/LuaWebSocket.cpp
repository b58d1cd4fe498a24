/*
 * Connects a web socket client to Lua in both directions. Incoming events look up the function id
 * registered for their kind and call that function; an event without one is dropped. Outgoing, the
 * bound functions check the arguments on the Lua stack, convert them and call the socket, and
 * tolua_WebSocket_open publishes them to scripts. The create functions make a socket that is its
 * own delegate and hand it to the Lua collector, whose callback deletes it. The ids live in the
 * object's map, so a script registers its functions after creating the socket.
 */
#include "kite/scripting/lua/LuaWebSocket.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/objects/KTStringHash.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/bindings/LuaServicesGlue.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"
#include "kite/scripting/lua/tolua_fix.h"

#include <lua.hpp>
#include <tolua++.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace kite {

namespace {

using extension::WebSocket;

KTLuaStack* luaStack()
{
    return KTLuaEngine::defaultEngine()->getLuaStack();
}

} // namespace

LuaWebSocket::~LuaWebSocket()
{
    for (const auto& entry : m_scriptHandlers)
        KTLuaEngine::defaultEngine()->removeScriptHandler(entry.second);
    m_scriptHandlers.clear();
    // Closing in this body, and not leaving it to the base destructor, means that an event raised
    // by the close still meets a whole object, with an empty handler map.
    close();
}

int LuaWebSocket::handlerOf(int kind) const
{
    const auto found = m_scriptHandlers.find(kind);
    // Callers take 0 as no handler, so a stored id of 0 acts like an absent kind.
    return found != m_scriptHandlers.end() ? found->second : 0;
}

void LuaWebSocket::registerScriptHandler(int handler, int kind)
{
    // Overwriting the entry alone would leave the old function referenced with no id left to
    // release it by. The kind is not checked: a value outside the four constants is stored, but no
    // event looks it up.
    unregisterScriptHandler(kind);
    m_scriptHandlers[kind] = handler;
}

void LuaWebSocket::unregisterScriptHandler(int kind)
{
    const auto found = m_scriptHandlers.find(kind);
    if (found == m_scriptHandlers.end())
        return;
    KTLuaEngine::defaultEngine()->removeScriptHandler(found->second);
    m_scriptHandlers.erase(found);
}

void LuaWebSocket::callWithText(int kind, const char* text)
{
    // A named object, so that it lives until the script call has returned; a temporary would end
    // on this line.
    const KTScriptCallKind callKind("a web socket handler");
    if (const int handler = handlerOf(kind))
        KTLuaEngine::defaultEngine()->executeEvent(handler, text, nullptr, nullptr);
}

void LuaWebSocket::onOpen(WebSocket* ws)
{
    // ws is only tested for being a script socket; the handler called is the one registered on
    // this object.
    if (dynamic_cast<LuaWebSocket*>(ws) != nullptr)
        callWithText(kWebSocketScriptHandlerOpen, "");
}

void LuaWebSocket::onMessage(WebSocket* ws, const WebSocket::Data& data)
{
    if (dynamic_cast<LuaWebSocket*>(ws) == nullptr)
        return;
    if (!data.isBinary) {
        callWithText(kWebSocketScriptHandlerMessage, data.bytes.data());
        return;
    }
    const KTScriptCallKind kind("a web socket handler");
    const int handler = handlerOf(kWebSocketScriptHandlerMessage);
    KTLuaStack* stack = luaStack();
    // The function is pushed before its arguments, since a Lua call expects it below them on the
    // stack.
    if (handler == 0 || !stack->pushFunctionByHandler(handler))
        return;
    // Bytes and length as size_t all the way: no int between them and Lua.
    lua_State* L = stack->getLuaState();
    // lua_pushlstring copies the bytes, zero bytes included, so the script's string does not
    // depend on the message buffer.
    lua_pushlstring(L, data.bytes.data(), data.len);
    glue::pushLength(L, data.len);
    // The 2 must match the values pushed above, the bytes and the length; another count would take
    // the wrong stack slot for the function.
    stack->executeFunction(2);
    stack->clean();
}

void LuaWebSocket::onClose(WebSocket* ws)
{
    if (dynamic_cast<LuaWebSocket*>(ws) != nullptr)
        callWithText(kWebSocketScriptHandlerClose, "");
}

void LuaWebSocket::onError(WebSocket* ws, int error)
{
    if (dynamic_cast<LuaWebSocket*>(ws) == nullptr)
        return;
    // A code other than the two named ones still gives the script a text.
    const char* text = error == kErrorTimeout ? "timeout" : error == kErrorConnectionFailure ? "connection" : "unknown";
    callWithText(kWebSocketScriptHandlerError, text);
}

} // namespace kite

namespace {

using kite::LuaWebSocket;

// The largest message sendBinaryMsg builds from a table: a script's count
// is taken as given, so it is bounded.
constexpr int kMaxTableMessage = 16 * 1024 * 1024;

// Each bound function: check, convert, call, push. A missing self is no
// error: the method does nothing.

LuaWebSocket* selfOf(lua_State* L)
{
    // The pointer passes through void*, so this cast has to name the type that pushNewSocket
    // pushed. LuaWebSocket has two base classes, and a pointer to one of them may hold a different
    // address.
    return static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
}

// The message lives on the Lua stack: tolua_error does not return, so no
// C++ object may hold it.
int raise(lua_State* L, const char* function, tolua_Error* error)
{
    // The leading "#f" tells tolua that a function argument was wrong, and it adds the expected
    // and the actual type from error.
    const char* message = lua_pushfstring(L, "#ferror in function '%s'.", function);
    tolua_error(L, message, error);
    return 0;
}

int truncated(lua_State* L, int index)
{
    return kite::bindings::numberAs<int>(lua_tonumber(L, index));
}

// A string argument's text; nil gives the empty text (a nil URL is one the
// client cannot open, which the script sees in the ready state).
std::string textOf(lua_State* L, int index)
{
    return kite::bindings::orEmpty(kite::bindings::toString(L, index, nullptr));
}

// A new socket owned by the Lua value it is pushed as.
int pushNewSocket(lua_State* L, const std::string& url, const std::vector<std::string>* protocols)
{
    // Events that arrive before the script registers a function find no handler and are dropped.
    auto* socket = new LuaWebSocket();
    socket->init(*socket, url, protocols);
    // The socket is pushed whatever came of init; the script learns the outcome from getReadyState
    // and the events.
    toluafix_pushusertype(L, socket, "WebSocket");
    // The new value is on top of the stack. Registering that slot makes the collector call collect
    // for it; without this the socket would not be deleted with its Lua value.
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int collect(lua_State* L)
{
    // The object is deleted as the class it was created as, so the handlers are released as well.
    // A null pointer is harmless to delete.
    delete static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

int create(lua_State* L)
{
    // Slot 1 is the class table of a WebSocket:create(url) call, so the script's own arguments
    // start at 2. As in the other bound functions, the checks come before a string or vector is
    // built: raise leaves the function without running destructors.
    tolua_Error error;
    if (!tolua_isusertable(L, 1, "WebSocket", 0, &error) || !tolua_isstring(L, 2, 0, &error)
        || !tolua_isnoobj(L, 3, &error))
        return raise(L, "create", &error);
    return pushNewSocket(L, textOf(L, 2), nullptr);
}

int createByAProtocol(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertable(L, 1, "WebSocket", 0, &error) || !tolua_isstring(L, 2, 0, &error)
        || !tolua_isstring(L, 3, 0, &error) || !tolua_isnoobj(L, 4, &error))
        return raise(L, "createByAProtocol", &error);
    const std::vector<std::string> protocols = {textOf(L, 3)};
    return pushNewSocket(L, textOf(L, 2), &protocols);
}

int createByProtocolArray(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertable(L, 1, "WebSocket", 0, &error) || !tolua_isstring(L, 2, 0, &error)
        || !tolua_isusertype(L, 3, "KTArray", 0, &error) || !tolua_isnoobj(L, 4, &error))
        return raise(L, "createByProtocolArray", &error);
    std::vector<std::string> protocols;
    if (auto* array = kite::bindings::toObject<kite::KTArray>(L, 3, nullptr)) {
        for (unsigned int i = 0; i < array->count(); ++i) {
            auto* name = dynamic_cast<kite::KTString*>(array->objectAtIndex(i));
            // The list ends at the first entry that is not a KTString: "chat", a sprite, "log"
            // gives only "chat". A null or empty array gives an empty list, not a null one.
            if (name == nullptr)
                break;
            protocols.push_back(name->getCString());
        }
    }
    return pushNewSocket(L, textOf(L, 2), &protocols);
}

int getReadyState(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "WebSocket", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return raise(L, "getReadyState", &error);
    LuaWebSocket* self = selfOf(L);
    // A missing self reads as -1.
    tolua_pushnumber(L, self != nullptr ? self->getReadyState() : -1);
    return 1;
}

int sendTextMsg(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "WebSocket", 0, &error) || !tolua_isstring(L, 2, 0, &error)
        || !tolua_isnoobj(L, 3, &error))
        return raise(L, "sendStrMsg", &error);
    // A nil argument passes the string check and gives a null text, hence the test below. The
    // explicit length keeps zero bytes inside the message; an empty message is not sent.
    size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    if (LuaWebSocket* self = selfOf(L); self != nullptr && text != nullptr && length > 0)
        self->send(std::string(text, length));
    return 0;
}

int sendBinaryStringMsg(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "WebSocket", 0, &error) || !tolua_isstring(L, 2, 0, &error)
        || !tolua_isnoobj(L, 3, &error))
        return raise(L, "sendBinaryStringMsg", &error);
    size_t length = 0;
    const char* bytes = lua_tolstring(L, 2, &length);
    // The cast to unsigned bytes picks the overload of send that takes a pointer and a length,
    // where sendTextMsg uses the one for strings.
    if (LuaWebSocket* self = selfOf(L); self != nullptr && bytes != nullptr && length > 0)
        self->send(reinterpret_cast<const unsigned char*>(bytes), static_cast<unsigned int>(length));
    return 0;
}

int close(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "WebSocket", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return raise(L, "close", &error);
    // The handlers stay registered, unlike in the destructor, so the script can still hear the
    // close event.
    if (LuaWebSocket* self = selfOf(L))
        self->close();
    return 0;
}

int registerScriptHandler(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "WebSocket", 0, &error) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &error)
        || !tolua_isnumber(L, 3, 0, &error) || !tolua_isnoobj(L, 4, &error))
        return raise(L, "registerScriptHandler", &error);
    // The function is referenced only when there is a socket to keep the id; otherwise nothing
    // would release that reference.
    if (LuaWebSocket* self = selfOf(L))
        self->registerScriptHandler(toluafix_ref_function(L, 2, 0), truncated(L, 3));
    return 0;
}

int unregisterScriptHandler(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "WebSocket", 0, &error) || !tolua_isnumber(L, 2, 0, &error)
        || !tolua_isnoobj(L, 3, &error))
        return raise(L, "unregisterScriptHandler", &error);
    if (LuaWebSocket* self = selfOf(L))
        self->unregisterScriptHandler(truncated(L, 2));
    return 0;
}

int sendBinaryMsg(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "WebSocket", 0, &error) || !tolua_istable(L, 2, 0, &error)
        || !tolua_isnumber(L, 3, 0, &error) || !tolua_isnoobj(L, 4, &error))
        return raise(L, "sendBinaryMsg", &error);
    LuaWebSocket* self = selfOf(L);
    const int length = truncated(L, 3);
    // Checked before the buffer is built, so a socket that is not open costs no table walk.
    if (self == nullptr || length <= 0 || self->getReadyState() != LuaWebSocket::kStateOpen)
        return 0;
    // A message over the limit is refused whole, not cut; exactly 16777216 bytes still pass.
    if (length > kMaxTableMessage) {
        kite::KTLog("WebSocket:sendBinaryMsg: %d bytes is over the limit of %d", length, kMaxTableMessage);
        return 0;
    }
    // The vector starts out as zeros, and an entry that is missing or not a number leaves its
    // zero: {65, "x", 67} with a count of 4 sends 65, 0, 67, 0.
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        // Lua arrays start at 1. The raw read runs no metamethod, so no script code can raise an
        // error past the vector.
        lua_rawgeti(L, 2, i + 1);
        if (lua_type(L, -1) == LUA_TNUMBER)
            bytes[static_cast<size_t>(i)] = kite::bindings::numberAs<unsigned char>(lua_tonumber(L, -1));
        // Pops the entry on every pass; up to 16 million left behind would overrun the Lua stack.
        lua_pop(L, 1);
    }
    self->send(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return 0;
}

} // namespace

int tolua_WebSocket_open(lua_State* tolua_S)
{
    lua_State* L = tolua_S;
    tolua_open(L);
    tolua_usertype(L, "WebSocket");
    // Ties the C++ type's name hash to the Lua class name. The hash is that of the base class
    // WebSocket, not of LuaWebSocket.
    toluafix_add_type_mapping(kite::getHashCodeByString(typeid(kite::extension::WebSocket).name()), "WebSocket");
    // A null module name means the global table, so the constants below are globals, while the
    // functions go into the class table.
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_constant(L, "kWebSocketScriptHandlerOpen", kite::kWebSocketScriptHandlerOpen);
    tolua_constant(L, "kWebSocketScriptHandlerMessage", kite::kWebSocketScriptHandlerMessage);
    tolua_constant(L, "kWebSocketScriptHandlerClose", kite::kWebSocketScriptHandlerClose);
    tolua_constant(L, "kWebSocketScriptHandlerError", kite::kWebSocketScriptHandlerError);
    tolua_constant(L, "kStateConnecting", LuaWebSocket::kStateConnecting);
    tolua_constant(L, "kStateOpen", LuaWebSocket::kStateOpen);
    tolua_constant(L, "kStateClosing", LuaWebSocket::kStateClosing);
    tolua_constant(L, "kStateClosed", LuaWebSocket::kStateClosed);
    // Names collect as the class's collector, the function that frees the sockets registered in
    // pushNewSocket.
    tolua_cclass(L, "WebSocket", "WebSocket", "", collect);
    tolua_beginmodule(L, "WebSocket");
    tolua_function(L, "create", create);
    tolua_function(L, "createByAProtocol", createByAProtocol);
    tolua_function(L, "createByProtocolArray", createByProtocolArray);
    tolua_function(L, "getReadyState", getReadyState);
    tolua_function(L, "sendTextMsg", sendTextMsg);
    tolua_function(L, "sendBinaryStringMsg", sendBinaryStringMsg);
    tolua_function(L, "close", close);
    tolua_function(L, "registerScriptHandler", registerScriptHandler);
    tolua_function(L, "unregisterScriptHandler", unregisterScriptHandler);
    tolua_function(L, "sendBinaryMsg", sendBinaryMsg);
    // Closes the class, and the next call the global module; each tolua_beginmodule needs its own
    // end, or the Lua stack stays unbalanced.
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}

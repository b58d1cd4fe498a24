#pragma once
// The script class WebSocket: the engine's WebSocket client that is its own
// delegate and turns each event into a call of the Lua function a script
// registered for that kind (open, message, close, error). The Lua value
// owns the object: its collector destroys it, which first forgets the
// handlers, so a socket collected by Lua closes without calling any script.

#include "kite/network/WebSocket.h"

#include <map>

struct lua_State;

namespace kite {

/// Handler kinds (script constants of the same names).
enum {
    kWebSocketScriptHandlerOpen = 0,
    kWebSocketScriptHandlerMessage = 1,
    kWebSocketScriptHandlerClose = 2,
    kWebSocketScriptHandlerError = 3,
};

class LuaWebSocket : public extension::WebSocket::Delegate, public extension::WebSocket
{
public:
    /// Forgets the handlers (releasing their ids), then closes.
    ~LuaWebSocket() override;

    void onOpen(extension::WebSocket* ws) override;
    /// Binary: (bytes as a string of their exact length, length); text: the
    /// text up to its first zero byte.
    void onMessage(extension::WebSocket* ws, const extension::WebSocket::Data& data) override;
    void onClose(extension::WebSocket* ws) override;
    /// "timeout", "connection" or "unknown".
    void onError(extension::WebSocket* ws, int error) override;

    /// The kind's previous handler id is released.
    void registerScriptHandler(int handler, int kind);
    void unregisterScriptHandler(int kind);

private:
    /// The kind's handler id, or 0.
    int handlerOf(int kind) const;
    void callWithText(int kind, const char* text);

    std::map<int, int> m_scriptHandlers;
};

} // namespace kite

/// Registers the class WebSocket and its constants; returns 1.
int tolua_WebSocket_open(lua_State* tolua_S);

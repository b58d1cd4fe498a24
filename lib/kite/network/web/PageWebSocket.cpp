/*
 * Puts small C++ functions over JavaScript that works on the browser's own socket object, found by
 * its handle in Emscripten's WS.sockets table. The size guard wraps the message handler installed
 * at that moment, so a message callback set later would replace the guard.
 */
#include "kite/network/web/PageWebSocket.h"

#include <emscripten/em_js.h>

namespace kite {

namespace {

// Text is counted as the UTF-8 the callback would copy.
EM_JS(void, kite_guard_websocket_message_size, (int socketId, double limit, WebSocketOverLimit overLimit, void* user), {
    var socket = WS.sockets[socketId];
    var deliver = socket.onmessage;
    socket.onmessage = function(event) {
        // "hé" counts as 3 bytes here, though its JavaScript length is 2.
        var size = typeof event.data == "string" ? lengthBytesUTF8(event.data) : event.data.byteLength;
        // A message of exactly limit bytes is still delivered.
        if (size > limit)
            wasmTable.get(overLimit)(user, size);
        else
            deliver(event);
    };
});

EM_JS(void, kite_send_websocket_text, (int socketId, const char* bytes, size_t length), {
    var socket = WS.sockets[socketId];
    if (socket)
        socket.send(new TextDecoder().decode(HEAPU8.subarray(bytes, bytes + length)));
});

EM_JS(int, kite_page_is_secure, (), { return location.protocol == "https:" ? 1 : 0; });

} // namespace

void guardWebSocketMessageSize(EMSCRIPTEN_WEBSOCKET_T socket, double limit, WebSocketOverLimit overLimit, void* user)
{
    kite_guard_websocket_message_size(socket, limit, overLimit, user);
}

void sendWebSocketText(EMSCRIPTEN_WEBSOCKET_T socket, const char* bytes, size_t length)
{
    kite_send_websocket_text(socket, bytes, length);
}

bool pageIsSecure()
{
    return kite_page_is_secure() != 0;
}

void closeWebSocket(EMSCRIPTEN_WEBSOCKET_T& socket)
{
    if (socket <= 0)
        return;
    // Close needs a live handle, so it comes before delete; zeroing the caller's handle makes a
    // second call do nothing.
    emscripten_websocket_close(socket, kWebSocketCloseNormal, nullptr);
    emscripten_websocket_delete(socket);
    socket = 0;
}

} // namespace kite

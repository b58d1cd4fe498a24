#pragma once
// What Emscripten's WebSocket API lacks for a page's WebSocket:
// - its message callback copies every message into the heap before the
//   engine sees its size, and does not check that allocation (a failed one
//   writes the message at address 0): the size guard stops a message of
//   more than limit bytes in the page, before that copy; the socket's
//   message callback never hears it, and overLimit(user, its size in
//   bytes) is called instead;
// - its text send takes a zero-terminated string: sendWebSocketText sends
//   the bytes given, zero bytes and all, as the desktop does;
// - what the browser throws for (which would end the program) is to be
//   known before a socket is made: pageIsSecure;
// - closing and deleting go together: closeWebSocket.
// Main thread only.

#include <emscripten/websocket.h>

#include <cstddef>

namespace kite {

using WebSocketOverLimit = void (*)(void* user, double size);

/// The close status a page may always send (the browser throws for most
/// others, 1009 included).
constexpr unsigned short kWebSocketCloseNormal = 1000;

/// Set after the socket's message callback; it stays until the socket is
/// deleted.
void guardWebSocketMessageSize(EMSCRIPTEN_WEBSOCKET_T socket, double limit, WebSocketOverLimit overLimit, void* user);

/// The UTF-8 bytes as one text message (a byte that is not UTF-8 goes as
/// U+FFFD).
void sendWebSocketText(EMSCRIPTEN_WEBSOCKET_T socket, const char* bytes, size_t length);

/// Closes the socket normally and deletes it; the handle becomes 0.
/// Nothing for a handle of 0 or less.
void closeWebSocket(EMSCRIPTEN_WEBSOCKET_T& socket);

/// The page came over https: a browser throws for a plain ws:// socket
/// opened from it.
bool pageIsSecure();

} // namespace kite

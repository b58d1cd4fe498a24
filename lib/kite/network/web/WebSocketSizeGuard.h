#pragma once
// Emscripten's message callback copies every message of a page's WebSocket
// into the heap before the engine sees its size, and does not check that
// allocation (a failed one writes the message at address 0). The guard
// stops a message of more than limit bytes in the page, before that copy:
// the socket's message callback never hears it, and overLimit(user, its
// size in bytes) is called instead. Main thread only.

#include <emscripten/websocket.h>

namespace kite {

using WebSocketOverLimit = void (*)(void* user, double size);

/// Set after the socket's message callback; it stays until the socket is
/// deleted.
void guardWebSocketMessageSize(EMSCRIPTEN_WEBSOCKET_T socket, double limit, WebSocketOverLimit overLimit, void* user);

} // namespace kite

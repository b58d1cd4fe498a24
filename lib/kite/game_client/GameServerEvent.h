#pragma once
// What a game-server connection hands to the client's thread: a failed
// connect, a message read from the stream, the connection's end, or a
// packet announced over the size limit (the connection is then closed).

#include "kite/game_client/GSObject.h"

#include <string>

namespace kite {

struct GameServerEvent
{
    enum Kind
    {
        kConnectFailed,
        kMessage,
        kLost,
        /// A packet announced over the size limit: the connection is closed.
        kOverLimit,
    };
    Kind kind;
    std::string text;
    GSObject message;
};

} // namespace kite

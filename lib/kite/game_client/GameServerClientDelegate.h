#pragma once
// What a game-server client tells its owner. Every call comes from
// GameServerClient::pumpEvents, on the thread that pumps (the main thread).

#include <string>

namespace kite {

class GSObject;

class GameServerClientDelegate
{
public:
    virtual ~GameServerClientDelegate() = default;

    /// The handshake succeeded, or the connection failed (errorMessage says why).
    virtual void onConnection(bool success, const std::string& errorMessage) = 0;
    /// The server said goodbye (its parameters, "dr" the reason) or the
    /// socket closed (no parameters). Once per connection.
    virtual void onConnectionLost(const GSObject& parameters) = 0;
    virtual void onLogin(const GSObject& parameters) = 0;
    /// parameters: "ec" error code, "ep" error texts.
    virtual void onLoginError(const GSObject& parameters) = 0;
    /// parameters: "r" the room's data, "ul" its users.
    virtual void onRoomJoin(const GSObject& parameters) = 0;
    virtual void onRoomJoinError(const GSObject& parameters) = 0;
    virtual void onExtensionResponse(const std::string& command, const GSObject& parameters) = 0;
    /// A request that could not be sent (too large, not connected...), or a
    /// packet from the server over the size limit (the lost event follows).
    virtual void onError(const std::string& message) = 0;
};

} // namespace kite

#pragma once
// Connects the game's scripts to the game server. Scripts reach it through
// the native bridge under the class name "GSClient": s_connect: opens the
// connection with every connection and login parameter and a listener
// function; the bridge then connects, logs in to the zone and joins the
// room by itself, and hands each extension response to the listener as a
// report table {cmd = the server's command, obj = its parameters}.
// s_send: sends a table as the extension request "ClientCmd" to the room
// joined last. One instance for the process; the client's events are
// pumped on every turn of the main run loop. Main thread only.
//
// The default host and client token are settings (setDefaultServer); they
// are never logged.

#include "kite/core/director/KTLuaValue.h"
#include "kite/game_client/GameServerClientDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kite {

class GameServerClient;

class GSClient : public GameServerClientDelegate
{
public:
    /// The instance, made on first use and kept for the process.
    static GSClient* getClient();

    /// The server and client token used when a script gives none.
    static void setDefaultServer(const std::string& host, const std::string& token);

    /// Keys: listener (required: without it nothing happens), debug, host,
    /// port, zoneName, L, UV, clientIP, device, roomName (optional).
    static void s_connect(const KTLuaValueDict& arguments);
    /// Key cmd: a table of numbers (sent as ints) and strings.
    static void s_send(const KTLuaValueDict& arguments);
    static void s_disconnect();

    /// The script's table as request parameters: numbers as INT (truncated;
    /// booleans 0 or 1), strings as UTF_STRING; other values left out.
    static GSObject toGSObject(const KTLuaValueDict& table);
    /// A server object as a table: numbers as integers, strings, arrays of
    /// numbers, strings and objects, nested objects; other kinds left out.
    static KTLuaValueDict toLuaDict(const GSObject& object);

    GameServerClient& getGameServerClient() { return *m_pClient; }
    /// Delivers what the connection received (the run loop calls it).
    void pump();

    void onConnection(bool success, const std::string& errorMessage) override;
    void onConnectionLost(const GSObject& parameters) override;
    void onLogin(const GSObject& parameters) override;
    void onLoginError(const GSObject& parameters) override;
    void onRoomJoin(const GSObject& parameters) override;
    void onRoomJoinError(const GSObject& parameters) override;
    void onExtensionResponse(const std::string& command, const GSObject& parameters) override;
    void onError(const std::string& message) override;

private:
    GSClient();
    ~GSClient() override;

    void connect();
    void loginZone();
    void joinRoom();
    void send(const std::string& command, const GSObject& parameters);
    void trace(const std::string& text) const;
    void callLua(const std::string& name, const KTLuaValueDict& parameters) const;

    std::unique_ptr<GameServerClient> m_pClient;
    bool m_bDebug = true;
    std::string m_sHost;
    int64_t m_nPort = 1993;
    std::string m_sZoneName = "vz";
    int64_t m_nL = 1;
    std::string m_sUV;
    std::string m_sClientIP;
    std::string m_sDevice = "iphone1.4";
    /// Bridge id of the listener; 0 = none.
    int64_t m_nLuaHandel = 0;
    std::optional<std::string> m_sRoomName;
};

} // namespace kite

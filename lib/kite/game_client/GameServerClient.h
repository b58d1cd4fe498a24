#pragma once
// Our client for the game server's protocol over one connection (TCP on
// the desktop, the page's bridge in the browser: GameServerConnection):
// handshake, zone login, room join and extension requests and responses.
//
// The connection does the socket work (connect, reads, writes, inflating
// and parsing); the owner's thread calls every operation and pumpEvents,
// which hands what arrived to the delegate. A packet that does not parse
// is dropped with a log line and the connection goes on; a header
// byte that breaks the framing closes it. Incoming packets get the limit of
// outgoing ones, the maximum message size (never above
// GSPacketReader::kDefaultMaxBodySize): a larger size field closes the
// connection with an error event, then the lost event. Log lines never show
// the session token or a password.

#include "kite/game_client/GSCodec.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kite {

class GameServerClientDelegate;
class GameServerConnection;
class GSObject;
struct GameServerEvent;

class GameServerClient
{
public:
    static constexpr const char* kApiVersion = "1.6.2";
    /// Limits before the handshake answer gives the server's own.
    static constexpr int32_t kInitialCompressionThreshold = 2000000;
    static constexpr int32_t kInitialMaxMessageSize = 10000;
    /// A server threshold at or below this fails the handshake.
    static constexpr int32_t kMinCompressionThreshold = 100;
    /// The room of extension requests before any join.
    static constexpr int32_t kNoRoom = -1;

    /// The delegate is not owned and must outlive the client.
    GameServerClient(bool debug, GameServerClientDelegate* delegate);
    ~GameServerClient();
    GameServerClient(const GameServerClient&) = delete;
    GameServerClient& operator=(const GameServerClient&) = delete;

    /// Trace lines of the protocol in the log.
    void setDebug(bool debug) { m_bDebug = debug; }
    bool isDebug() const { return m_bDebug; }

    /// Closes any open connection (without a lost event) and connects; the
    /// handshake follows. False, and nothing started, for an empty host or
    /// a port outside 0..65535.
    bool connect(const std::string& host, int64_t port);
    /// Closes the connection; the lost event follows at the next pump.
    void disconnect();
    /// The handshake succeeded and the connection is open.
    bool isConnected() const;

    /// A non-empty password goes as the MD5 of the session token and the
    /// password, in lowercase hex. parameters may be null.
    bool sendLogin(const std::string& userName, const std::string& password, const std::string& zoneName,
                   const GSObject* parameters);
    bool sendJoinRoom(const std::string& roomName);
    /// roomId: kNoRoom when there is none.
    bool sendExtensionRequest(const std::string& command, const GSObject& parameters, int32_t roomId);

    /// The room of the last successful join, kNoRoom before any.
    int32_t getLastJoinedRoomId() const { return m_nLastJoinedRoomId; }
    /// The zone of the last successful login; empty before.
    const std::string& getCurrentZone() const { return m_sCurrentZone; }
    int32_t getCompressionThreshold() const { return m_nCompressionThreshold; }
    int32_t getMaxMessageSize() const { return m_nMaxMessageSize; }

    /// Hands every event that arrived since the last call to the delegate.
    void pumpEvents();
    /// Waits until an event is ready to pump or the seconds pass; true when
    /// one is. For loops that have no frames (tests, benchmarks).
    bool waitForEvents(double timeoutSeconds);

    /// The password rule: "" for an empty password, else the lowercase hex
    /// MD5 of token followed by password.
    static std::string loginPassword(const std::string& token, const std::string& password);

private:
    bool sendMessage(uint8_t controller, int16_t action, const GSObject& parameters);
    void handleEvent(GameServerEvent& event);
    void handleMessage(const GSObject& message);
    void handleSystemMessage(int action, const GSObject& parameters);
    void handleHandshake(const GSObject& parameters);
    void closeConnection();
    /// The largest body the server may send, by the current maximum message size.
    size_t maxIncomingSize() const;
    void fail(const std::string& message);
    void resetSession();

    GameServerClientDelegate* m_pDelegate;
    bool m_bDebug;
    std::shared_ptr<GameServerConnection> m_pConnection;
    bool m_bHandshakeDone = false;
    /// A disconnect asked for by the owner, reported at the next pump.
    bool m_bLostPending = false;
    std::string m_sSessionToken;
    int32_t m_nCompressionThreshold = kInitialCompressionThreshold;
    int32_t m_nMaxMessageSize = kInitialMaxMessageSize;
    int32_t m_nLastJoinedRoomId = kNoRoom;
    std::string m_sCurrentZone;
};

} // namespace kite

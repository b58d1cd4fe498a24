#pragma once
// A game server for tests and benchmarks, on 127.0.0.1 at a port of its
// own. It reads what the client sends with a decoder of its own (not the
// engine's), records every message with its header byte and sizes, and
// answers the handshake, login, join and extension requests as a server
// would. Tests can also push messages or raw bytes, and close the client.
// One client at a time: a new connection replaces the old one.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kite::test {

/// A decoded value: the type id and whichever fields the type uses.
struct PeerValue
{
    uint8_t type = 0;
    int64_t integer = 0;                                     ///< BOOL to LONG
    double real = 0;                                         ///< FLOAT, DOUBLE
    std::string text;                                        ///< UTF_STRING, BYTE_ARRAY
    std::vector<PeerValue> elements;                         ///< every array kind
    std::vector<std::pair<std::string, PeerValue>> entries; ///< GS_OBJECT

    /// The entry under the key, or null.
    const PeerValue* get(const std::string& key) const;
    /// The entry keys in order.
    std::vector<std::string> keys() const;

    static PeerValue null();
    static PeerValue number(uint8_t type, int64_t value);
    static PeerValue string(std::string text);
    static PeerValue array(std::vector<PeerValue> elements);
    static PeerValue object(std::vector<std::pair<std::string, PeerValue>> entries);
};

struct PeerMessage
{
    uint8_t header = 0;
    /// The body's size on the wire (compressed when the header says so).
    size_t wireSize = 0;
    /// The body after inflating.
    std::vector<uint8_t> body;
    PeerValue value;

    int controller() const;
    int action() const;
    const PeerValue& parameters() const;
};

class GameServerPeer
{
public:
    struct Options
    {
        int32_t compressionThreshold = 1024;
        int32_t maxMessageSize = 1000000;
        std::string token = "tk";
        /// Answer the handshake with an "ec" entry.
        bool refuseHandshake = false;
    };
    using ExtensionHandler = std::function<void(GameServerPeer& peer, const PeerMessage& request)>;

    GameServerPeer();
    explicit GameServerPeer(Options options);
    ~GameServerPeer();

    uint16_t port() const { return m_port; }

    /// Extension requests go to the handler; by default the command and
    /// parameters are sent back as the response, from room 7.
    void setExtensionHandler(ExtensionHandler handler);

    /// Every message received so far, in order.
    std::vector<PeerMessage> messages() const;
    /// Waits until `count` messages have arrived; false after the timeout.
    bool waitForMessages(size_t count, double timeoutSeconds) const;
    /// Waits until the client closed its side; false after the timeout.
    bool waitForClientClosed(double timeoutSeconds) const;
    /// What the peer could not read (the client is dropped at the first).
    std::vector<std::string> errors() const;
    /// Connections accepted so far.
    int connectionCount() const;

    /// The packet of a message: compressed when its body is over the
    /// compression threshold.
    std::vector<uint8_t> packet(int controller, int action, const PeerValue& parameters) const;
    void send(int controller, int action, const PeerValue& parameters);
    /// Writes the bytes to the client in writes of at most `chunk` bytes.
    void sendRaw(const std::vector<uint8_t>& bytes, size_t chunk = SIZE_MAX);
    /// Closes the client's connection.
    void closeClient();

    static std::vector<uint8_t> encode(const PeerValue& value);
    /// Throws std::runtime_error on malformed bytes.
    static PeerValue decode(const std::vector<uint8_t>& bytes);

private:
    void run();
    void acceptClient();
    bool readClient();
    bool readClientSafely();
    void handle(const PeerMessage& message);
    void dropClient();

    Options m_options;
    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    uint16_t m_port = 0;
    bool m_bStopping = false;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::mutex m_writeMutex;
    int m_clientFd = -1;
    bool m_bClientClosed = false;
    int m_nConnections = 0;
    std::vector<uint8_t> m_input;
    std::vector<PeerMessage> m_messages;
    std::vector<std::string> m_errors;
    ExtensionHandler m_extensionHandler;
    std::thread m_thread;
};

} // namespace kite::test

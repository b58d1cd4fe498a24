#include "kite/game_client/GameServerClient.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/external/extra/crypto/KTCrypto.h"
#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSObject.h"
#include "kite/game_client/GSPacketReader.h"
#include "kite/game_client/GameServerClientDelegate.h"
#include "kite/host/Device.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kite {

namespace {

// Controllers and the system actions this client speaks.
constexpr uint8_t kSystemController = 0;
constexpr uint8_t kExtensionController = 1;
constexpr int16_t kHandshakeAction = 0;
constexpr int16_t kLoginAction = 1;
constexpr int16_t kJoinRoomAction = 4;
constexpr int16_t kExtensionAction = 13;
constexpr int kClientDisconnectionAction = 1005;

constexpr size_t kReadChunk = 65536;

std::string errorText(int error)
{
    return std::strerror(error);
}

// A message as it must come: "c" 0 or 1, and "a".
void checkEnvelope(const GSObject& message)
{
    const GSValue* controller = message.get("c");
    const GSValue* action = message.get("a");
    if (controller == nullptr || action == nullptr || !controller->isNumber() || !action->isNumber())
        throw GSCodecError("a message without controller or action");
    if (controller->asLong() != kSystemController && controller->asLong() != kExtensionController)
        throw GSCodecError("controller " + std::to_string(controller->asLong()));
}

const GSObject& objectOr(const GSObject& message, const char* key, const GSObject& fallback)
{
    const GSValue* value = message.get(key);
    const GSObject* object = value != nullptr && value->type() == GSType::Object ? value->asObject() : nullptr;
    return object != nullptr ? *object : fallback;
}

const GSObject kEmptyObject;

} // namespace

// What the socket thread hands to the owner's thread.
struct GameServerClient::Event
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

// One TCP connection and the thread that serves it. The owner queues bytes
// to write; the thread queues events back. Closing stops and joins the
// thread; events still queued then are dropped with the connection.
class GameServerClient::Connection
{
public:
    Connection(std::string host, int64_t port, GSBytes greeting, size_t maxIncomingSize)
        : m_host(std::move(host))
        , m_port(port)
        , m_maxIncomingSize(maxIncomingSize)
        , m_outgoing(std::move(greeting))
        , m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        m_thread = std::thread([this] { run(); });
    }

    ~Connection()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStopping = true;
        }
        wake();
        m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
    }

    void write(const GSBytes& bytes)
    {
        bool wasEmpty;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            wasEmpty = m_outgoing.empty();
            m_outgoing.insert(m_outgoing.end(), bytes.begin(), bytes.end());
        }
        // Bytes already waiting have woken the thread, which takes them all.
        if (wasEmpty)
            wake();
    }

    std::deque<Event> takeEvents()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_events, {});
    }

    /// The largest body the server may send from now on.
    void setMaxIncomingSize(size_t size) { m_maxIncomingSize = size; }

    bool waitForEvents(double timeoutSeconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_eventArrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                       [this] { return !m_events.empty(); });
    }

private:
    void wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }

    bool isStopping()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bStopping;
    }

    void post(Event event)
    {
        bool wasEmpty;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            wasEmpty = m_events.empty();
            m_events.push_back(std::move(event));
        }
        // Waiters wait only while the queue is empty.
        if (wasEmpty)
            m_eventArrived.notify_all();
    }

    void post(Event::Kind kind, std::string text) { post(Event{kind, std::move(text), {}}); }

    void run()
    {
        std::string error;
        if (!openSocket(error)) {
            if (!isStopping())
                post(Event::kConnectFailed, error);
            return;
        }
        serve();
    }

    // Waits for the socket (events) or a wake-up, at most timeoutMs (-1: no
    // limit). False when the connection is being closed.
    bool waitFor(short events, int timeoutMs, short& revents)
    {
        pollfd fds[2] = {{m_fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        int ready;
        do {
            ready = ::poll(fds, 2, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (fds[1].revents != 0) {
            uint64_t count;
            [[maybe_unused]] ssize_t got = ::read(m_wakeFd, &count, sizeof count);
        }
        revents = ready > 0 ? fds[0].revents : 0;
        return !isStopping();
    }

    bool openSocket(std::string& error)
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* addresses = nullptr;
        const int resolved = getaddrinfo(m_host.c_str(), std::to_string(m_port).c_str(), &hints, &addresses);
        if (resolved != 0) {
            error = gai_strerror(resolved);
            return false;
        }
        bool connected = false;
        for (addrinfo* address = addresses; address != nullptr && !connected; address = address->ai_next)
            connected = tryConnect(*address, error);
        freeaddrinfo(addresses);
        return connected;
    }

    bool tryConnect(const addrinfo& address, std::string& error)
    {
        m_fd = ::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd < 0) {
            error = errorText(errno);
            return false;
        }
        int status = ::connect(m_fd, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
        if (status == EINPROGRESS) {
            short revents = 0;
            if (!waitFor(POLLOUT, kConnectTimeoutSeconds * 1000, revents))
                status = ECANCELED;
            else if (revents == 0)
                status = ETIMEDOUT;
            else {
                socklen_t length = sizeof status;
                getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &status, &length);
            }
        }
        if (status != 0) {
            error = errorText(status);
            ::close(m_fd);
            m_fd = -1;
            return false;
        }
        // Requests are small and answered at once: no Nagle delay.
        const int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return true;
    }

    void serve()
    {
        GSBytes sending;
        std::vector<GSPacket> packets;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                sending.insert(sending.end(), m_outgoing.begin(), m_outgoing.end());
                m_outgoing.clear();
            }
            if (!sending.empty() && !flush(sending))
                return;
            short revents = 0;
            if (!waitFor(static_cast<short>(POLLIN | (sending.empty() ? 0 : POLLOUT)), -1, revents))
                return;
            if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !receive(packets))
                return;
        }
    }

    // Writes what the socket takes now; false (and the loss posted) on error.
    bool flush(GSBytes& sending)
    {
        // MSG_NOSIGNAL: a closed peer gives EPIPE, never SIGPIPE.
        const ssize_t sent = ::send(m_fd, sending.data(), sending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            post(Event::kLost, errorText(errno));
            return false;
        }
        if (sent > 0)
            sending.erase(sending.begin(), sending.begin() + sent);
        return true;
    }

    bool receive(std::vector<GSPacket>& packets)
    {
        uint8_t buffer[kReadChunk];
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return true;
        if (got <= 0) {
            post(Event::kLost, got == 0 ? "the server closed the connection" : errorText(errno));
            return false;
        }
        packets.clear();
        m_reader.setMaxBodySize(m_maxIncomingSize.load());
        const bool framed = m_reader.feed(buffer, static_cast<size_t>(got), packets);
        for (GSPacket& packet : packets)
            parse(packet);
        if (m_reader.isOverLimit()) {
            post(Event::kOverLimit, "a message of " + std::to_string(m_reader.getBodySize())
                                        + " bytes is over the maximum message size of "
                                        + std::to_string(m_reader.getMaxBodySize()) + " bytes: the connection is closed");
        } else if (!framed) {
            KTLog("game server: a header byte without the binary bit; closing the connection");
            post(Event::kLost, "the framing was lost");
        }
        return framed;
    }

    void parse(const GSPacket& packet)
    {
        try {
            const GSBytes inflated = packet.isCompressed()
                                         ? GSCodec::inflate(packet.body.data(), packet.body.size(), kMaxInflatedSize)
                                         : GSBytes();
            const GSBytes& body = packet.isCompressed() ? inflated : packet.body;
            GSObject message = GSCodec::readObject(body.data(), body.size());
            checkEnvelope(message);
            post(Event{Event::kMessage, {}, std::move(message)});
        } catch (const GSCodecError& error) {
            KTLog("game server: dropped a malformed packet of %zu bytes: %s", packet.body.size(), error.what());
        }
    }

    const std::string m_host;
    const int64_t m_port;
    int m_fd = -1;
    GSPacketReader m_reader;
    std::atomic<size_t> m_maxIncomingSize;

    std::mutex m_mutex;
    std::condition_variable m_eventArrived;
    GSBytes m_outgoing;
    std::deque<Event> m_events;
    bool m_bStopping = false;

    const int m_wakeFd;
    std::thread m_thread;
};

GameServerClient::GameServerClient(bool debug, GameServerClientDelegate* delegate)
    : m_pDelegate(delegate)
    , m_bDebug(debug)
{
}

GameServerClient::~GameServerClient() = default;

bool GameServerClient::connect(const std::string& host, int64_t port)
{
    closeConnection();
    m_bLostPending = false;
    if (host.empty() || port < 0 || port > 65535) {
        // The host may be a setting: never logged.
        KTLog("game server: refused to connect: %s", host.empty() ? "no host" : "a port outside 0..65535");
        return false;
    }
    resetSession();
    GSObject handshake;
    handshake.putUtfString("api", kApiVersion);
    handshake.putUtfString("cl", "IOS version: " + Device::currentDevice().getSystemVersion());
    GSBytes body;
    GSCodec::writeMessage(kSystemController, kHandshakeAction, handshake, body);
    GSBytes packet;
    GSCodec::appendPacket(body.data(), body.size(), false, packet);
    m_pConnection = std::make_shared<Connection>(host, port, std::move(packet), maxIncomingSize());
    if (m_bDebug)
        KTLog("game server: connecting");
    return true;
}

void GameServerClient::disconnect()
{
    if (m_pConnection == nullptr)
        return;
    closeConnection();
    m_bLostPending = true;
}

bool GameServerClient::isConnected() const
{
    return m_pConnection != nullptr && m_bHandshakeDone;
}

void GameServerClient::resetSession()
{
    m_bHandshakeDone = false;
    m_sSessionToken.clear();
    m_nCompressionThreshold = kInitialCompressionThreshold;
    m_nMaxMessageSize = kInitialMaxMessageSize;
    m_nLastJoinedRoomId = kNoRoom;
    m_sCurrentZone.clear();
}

size_t GameServerClient::maxIncomingSize() const
{
    // The server's own limit, under a ceiling: a hostile handshake cannot
    // lift it to gigabytes, and a missing or broken one leaves the ceiling.
    if (m_nMaxMessageSize <= 0)
        return GSPacketReader::kDefaultMaxBodySize;
    return std::min(static_cast<size_t>(m_nMaxMessageSize), GSPacketReader::kDefaultMaxBodySize);
}

void GameServerClient::closeConnection()
{
    m_pConnection.reset();
    m_bHandshakeDone = false;
}

std::string GameServerClient::loginPassword(const std::string& token, const std::string& password)
{
    if (password.empty())
        return "";
    const std::string text = token + password;
    unsigned char digest[extra::KTCrypto::kMD5Length];
    extra::KTCrypto::computeMD5(text.data(), static_cast<int>(text.size()), digest);
    return extra::KTCrypto::bin2hex(digest);
}

bool GameServerClient::sendLogin(const std::string& userName, const std::string& password,
                                 const std::string& zoneName, const GSObject* parameters)
{
    GSObject request;
    request.putUtfString("zn", zoneName);
    request.putUtfString("un", userName);
    request.putUtfString("pw", loginPassword(m_sSessionToken, password));
    if (parameters != nullptr)
        request.put("p", GSValue::object(*parameters));
    return sendMessage(kSystemController, kLoginAction, request);
}

bool GameServerClient::sendJoinRoom(const std::string& roomName)
{
    GSObject request;
    request.putUtfString("n", roomName);
    return sendMessage(kSystemController, kJoinRoomAction, request);
}

bool GameServerClient::sendExtensionRequest(const std::string& command, const GSObject& parameters, int32_t roomId)
{
    GSObject request;
    request.putUtfString("c", command);
    request.putInt("r", roomId);
    request.put("p", GSValue::object(parameters));
    return sendMessage(kExtensionController, kExtensionAction, request);
}

void GameServerClient::fail(const std::string& message)
{
    KTLog("game server: %s", message.c_str());
    m_pDelegate->onError(message);
}

bool GameServerClient::sendMessage(uint8_t controller, int16_t action, const GSObject& parameters)
{
    if (m_pConnection == nullptr) {
        fail("not connected: the request is not sent");
        return false;
    }
    GSBytes body;
    try {
        GSCodec::writeMessage(controller, action, parameters, body);
    } catch (const GSCodecError& error) {
        fail(std::string("the request cannot be written: ") + error.what());
        return false;
    }
    const bool compressed = body.size() > static_cast<size_t>(m_nCompressionThreshold);
    if (compressed)
        body = GSCodec::deflate(body.data(), body.size());
    if (body.size() > static_cast<size_t>(m_nMaxMessageSize)) {
        fail("a message of " + std::to_string(body.size()) + " bytes is over the maximum message size of "
             + std::to_string(m_nMaxMessageSize) + " bytes: not sent");
        return false;
    }
    GSBytes packet;
    packet.reserve(body.size() + 5);
    GSCodec::appendPacket(body.data(), body.size(), compressed, packet);
    m_pConnection->write(packet);
    if (m_bDebug)
        KTLog("game server: sent controller %d action %d, %zu bytes", controller, action, packet.size());
    return true;
}

bool GameServerClient::waitForEvents(double timeoutSeconds)
{
    if (m_bLostPending)
        return true;
    return m_pConnection != nullptr && m_pConnection->waitForEvents(timeoutSeconds);
}

void GameServerClient::pumpEvents()
{
    if (m_bLostPending) {
        m_bLostPending = false;
        m_pDelegate->onConnectionLost(kEmptyObject);
    }
    const std::shared_ptr<Connection> connection = m_pConnection;
    if (connection == nullptr)
        return;
    std::deque<Event> events = connection->takeEvents();
    // A delegate call may close or replace the connection: what is left of
    // the old one's events goes with it.
    for (Event& event : events) {
        if (m_pConnection != connection)
            return;
        handleEvent(event);
    }
}

void GameServerClient::handleEvent(Event& event)
{
    switch (event.kind) {
    case Event::kConnectFailed:
        closeConnection();
        m_pDelegate->onConnection(false, event.text);
        break;
    case Event::kLost:
        if (m_bDebug)
            KTLog("game server: connection lost: %s", event.text.c_str());
        closeConnection();
        m_pDelegate->onConnectionLost(kEmptyObject);
        break;
    case Event::kMessage:
        handleMessage(event.message);
        break;
    case Event::kOverLimit:
        closeConnection();
        fail(event.text);
        m_pDelegate->onConnectionLost(kEmptyObject);
        break;
    }
}

void GameServerClient::handleMessage(const GSObject& message)
{
    const int controller = message.get("c")->asInt();
    const int action = message.get("a")->asInt();
    const GSObject& parameters = objectOr(message, "p", kEmptyObject);
    if (m_bDebug)
        KTLog("game server: received controller %d action %d", controller, action);
    if (controller == kSystemController) {
        handleSystemMessage(action, parameters);
        return;
    }
    const GSValue* command = parameters.get("c");
    m_pDelegate->onExtensionResponse(command != nullptr ? command->asString() : std::string(),
                                     objectOr(parameters, "p", kEmptyObject));
}

void GameServerClient::handleSystemMessage(int action, const GSObject& parameters)
{
    switch (action) {
    case kHandshakeAction:
        handleHandshake(parameters);
        break;
    case kLoginAction:
        if (parameters.containsKey("ec")) {
            m_pDelegate->onLoginError(parameters);
            break;
        }
        if (const GSValue* zone = parameters.get("zn"))
            m_sCurrentZone = zone->asString();
        m_pDelegate->onLogin(parameters);
        break;
    case kJoinRoomAction: {
        const GSValue* room = parameters.get("r");
        const GSArray* data = room != nullptr ? room->asArray() : nullptr;
        if (parameters.containsKey("ec") || data == nullptr || data->size() == 0) {
            m_pDelegate->onRoomJoinError(parameters);
            break;
        }
        m_nLastJoinedRoomId = data->at(0).asInt();
        m_pDelegate->onRoomJoin(parameters);
        break;
    }
    case kClientDisconnectionAction:
        closeConnection();
        m_pDelegate->onConnectionLost(parameters);
        break;
    default:
        break; // system messages this client has no use for
    }
}

void GameServerClient::handleHandshake(const GSObject& parameters)
{
    const GSValue* threshold = parameters.get("ct");
    const GSValue* maxSize = parameters.get("ms");
    std::string refusal;
    if (parameters.containsKey("ec"))
        refusal = "the server refused the handshake";
    else if (threshold != nullptr && threshold->asInt() <= kMinCompressionThreshold)
        refusal = "the server's compression threshold " + std::to_string(threshold->asInt()) + " is too small";
    if (!refusal.empty()) {
        closeConnection();
        m_pDelegate->onConnection(false, refusal);
        return;
    }
    if (const GSValue* token = parameters.get("tk"))
        m_sSessionToken = token->asString();
    if (threshold != nullptr)
        m_nCompressionThreshold = threshold->asInt();
    if (maxSize != nullptr)
        m_nMaxMessageSize = maxSize->asInt();
    m_pConnection->setMaxIncomingSize(maxIncomingSize());
    m_bHandshakeDone = true;
    m_pDelegate->onConnection(true, "");
}

} // namespace kite

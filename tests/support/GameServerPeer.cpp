/*
 * Plays the server side of a binary TCP protocol on the loopback interface, for tests of a client.
 * A thread started by the constructor polls for a wake-up, a new connection and client data; it
 * cuts the byte stream into packets, decodes and records them, and answers through handle. Test
 * threads may send, wait and inspect at the same time: m_mutex guards the recorded state, and
 * m_writeMutex guards sending and the client descriptor. No code here holds both locks together.
 * One client is served at a time, and a new connection replaces the old one.
 */
#include "support/GameServerPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace kite::test {

namespace {

using Bytes = std::vector<uint8_t>;

// Handed out in the reply to controller 0, action 4, and repeated in the default extension reply.
constexpr int kRoomId = 7;

// Writes the low width bytes, highest first. Negative numbers arrive converted to uint64_t and
// keep their two's complement form: -2 in two bytes is FF FE.
void put(Bytes& out, uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putText(Bytes& out, const std::string& text)
{
    put(out, text.size(), 2);
    out.insert(out.end(), text.begin(), text.end());
}

// Width of the elements of the fixed-width array kinds 9 .. 15.
int elementWidth(uint8_t type)
{
    static const int widths[] = {1, 1, 2, 4, 8, 4, 8};
    // The type must lie in 9 .. 15, as the table is indexed without a check: 9 gives 1 byte, 12
    // gives 4, 13 gives 8.
    return widths[type - 9];
}

// Writes a type byte and then the payload, recursing for arrays (17) and objects (18). Elements of
// kinds 9 to 16 carry no type byte of their own, as the array's kind implies it, and object keys
// are bare texts. So number(3, 5) becomes 03 00 05.
void encodeInto(const PeerValue& value, Bytes& out)
{
    out.push_back(value.type);
    switch (value.type) {
    case 0: break;
    case 1: case 2: put(out, value.integer, 1); break;
    case 3: put(out, value.integer, 2); break;
    case 4: put(out, value.integer, 4); break;
    case 5: put(out, value.integer, 8); break;
    case 8: putText(out, value.text); break;
    case 10: put(out, value.text.size(), 4); out.insert(out.end(), value.text.begin(), value.text.end()); break;
    case 16:
        put(out, value.elements.size(), 2);
        for (const PeerValue& element : value.elements)
            putText(out, element.text);
        break;
    case 17:
        put(out, value.elements.size(), 2);
        for (const PeerValue& element : value.elements)
            encodeInto(element, out);
        break;
    case 18:
        put(out, value.entries.size(), 2);
        for (const auto& [key, entry] : value.entries) {
            putText(out, key);
            encodeInto(entry, out);
        }
        break;
    default: {
        // Types 6, 7 and 19 also end here: the decoder reads them, but the encoder throws.
        if (value.type < 9 || value.type > 15)
            throw std::runtime_error("the peer cannot write type " + std::to_string(value.type));
        put(out, value.elements.size(), 2);
        for (const PeerValue& element : value.elements)
            put(out, element.integer, elementWidth(value.type));
    }
    }
}

// Reads one value from the front of a byte vector and throws as soon as a length runs past its
// end. It keeps a reference, so the vector must outlive it.
class Decoder
{
public:
    explicit Decoder(const Bytes& bytes) : m_bytes(bytes) {}

    uint64_t take(int width)
    {
        if (m_at + width > m_bytes.size())
            throw std::runtime_error("short value");
        uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | m_bytes[m_at++];
        return value;
    }

    std::string text(size_t length)
    {
        if (m_at + length > m_bytes.size())
            throw std::runtime_error("short text");
        std::string result(m_bytes.begin() + m_at, m_bytes.begin() + m_at + length);
        m_at += length;
        return result;
    }

    PeerValue value()
    {
        PeerValue v;
        v.type = static_cast<uint8_t>(take(1));
        switch (v.type) {
        case 0: break;
        // The narrow signed casts here and below extend the sign: the byte FF is read as -1, not
        // 255.
        case 1: case 2: v.integer = static_cast<int8_t>(take(1)); break;
        case 3: v.integer = static_cast<int16_t>(take(2)); break;
        case 4: v.integer = static_cast<int32_t>(take(4)); break;
        case 5: v.integer = static_cast<int64_t>(take(8)); break;
        case 6: { uint32_t bits = take(4); float f; std::memcpy(&f, &bits, 4); v.real = f; break; }
        case 7: { uint64_t bits = take(8); std::memcpy(&v.real, &bits, 8); break; }
        case 8: v.text = text(take(2)); break;
        case 10: v.text = text(take(4)); break;
        case 16:
            for (uint64_t n = take(2); n > 0; --n)
                v.elements.push_back(PeerValue::string(text(take(2))));
            break;
        case 17:
            for (uint64_t n = take(2); n > 0; --n)
                v.elements.push_back(value());
            break;
        case 18: case 19:
            for (uint64_t n = take(2); n > 0; --n) {
                // Read in a statement of its own because the order in which call arguments are
                // evaluated is unspecified; the key comes before its value in the stream.
                std::string key = text(take(2));
                v.entries.emplace_back(std::move(key), value());
            }
            break;
        default:
            if (v.type > 19)
                throw std::runtime_error("unknown type " + std::to_string(v.type));
            for (uint64_t n = take(2); n > 0; --n)
                v.elements.push_back(PeerValue::number(4, static_cast<int64_t>(take(elementWidth(v.type)))));
        }
        return v;
    }

    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    const Bytes& m_bytes;
    size_t m_at = 0;
};

Bytes inflated(const uint8_t* data, size_t size)
{
    // The inflated size is not known in advance, so the buffer starts with a guess and doubles
    // while zlib reports it too small: 100 bytes of input try 1424, then 2848.
    Bytes out(size * 4 + 1024);
    for (;;) {
        uLongf length = out.size();
        const int status = uncompress(out.data(), &length, data, size);
        if (status == Z_OK) {
            out.resize(length);
            return out;
        }
        if (status != Z_BUF_ERROR)
            throw std::runtime_error("not zlib data");
        out.resize(out.size() * 2);
    }
}

} // namespace

// Searches in stream order, so the first of several equal keys wins. The pointer refers into
// entries and is valid only while they stay unchanged; a missing key gives null.
const PeerValue* PeerValue::get(const std::string& key) const
{
    for (const auto& entry : entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

std::vector<std::string> PeerValue::keys() const
{
    std::vector<std::string> result;
    for (const auto& entry : entries)
        result.push_back(entry.first);
    return result;
}

PeerValue PeerValue::null() { return {}; }

PeerValue PeerValue::number(uint8_t type, int64_t value)
{
    PeerValue v;
    v.type = type;
    v.integer = value;
    return v;
}

PeerValue PeerValue::string(std::string text)
{
    PeerValue v;
    v.type = 8;
    v.text = std::move(text);
    return v;
}

PeerValue PeerValue::array(std::vector<PeerValue> elements)
{
    PeerValue v;
    v.type = 17;
    v.elements = std::move(elements);
    return v;
}

PeerValue PeerValue::object(std::vector<std::pair<std::string, PeerValue>> entries)
{
    PeerValue v;
    v.type = 18;
    v.entries = std::move(entries);
    return v;
}

// A message without "c" gives -1, which matches no branch of handle, so it is recorded but not
// answered.
int PeerMessage::controller() const
{
    const PeerValue* c = value.get("c");
    return c != nullptr ? static_cast<int>(c->integer) : -1;
}

int PeerMessage::action() const
{
    const PeerValue* a = value.get("a");
    return a != nullptr ? static_cast<int>(a->integer) : -1;
}

const PeerValue& PeerMessage::parameters() const
{
    // Stands in when "p" is missing, so that callers can chain get without a null check.
    static const PeerValue none;
    const PeerValue* p = value.get("p");
    return p != nullptr ? *p : none;
}

Bytes GameServerPeer::encode(const PeerValue& value)
{
    Bytes out;
    encodeInto(value, out);
    return out;
}

PeerValue GameServerPeer::decode(const Bytes& bytes)
{
    Decoder decoder(bytes);
    PeerValue value = decoder.value();
    if (!decoder.atEnd())
        throw std::runtime_error("bytes after the value");
    return value;
}

GameServerPeer::GameServerPeer() : GameServerPeer(Options()) {}

GameServerPeer::GameServerPeer(Options options)
    : m_options(std::move(options))
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which lets the system pick a free one; getsockname then reads back the
    // number, so peers in parallel tests do not collide.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 4) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(m_wakeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("the peer cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // Started last, since run uses the listening socket and the pipe straight away.
    m_thread = std::thread([this] { run(); });
}

GameServerPeer::~GameServerPeer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    // Wakes the poll in run, which has no timeout. The join must come before the descriptors are
    // closed, or the thread could poll descriptors that are already gone.
    [[maybe_unused]] ssize_t written = ::write(m_wakeFds[1], "x", 1);
    m_thread.join();
    dropClient();
    for (int fd : {m_listenFd, m_wakeFds[0], m_wakeFds[1]})
        ::close(fd);
}

void GameServerPeer::setExtensionHandler(ExtensionHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_extensionHandler = std::move(handler);
}

std::vector<PeerMessage> GameServerPeer::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

// The count covers the peer's whole lifetime, as a new connection does not clear the list. Returns
// false on timeout. Called from an extension handler it can only time out if the count is not yet
// reached, because the handler blocks the thread that adds messages.
bool GameServerPeer::waitForMessages(size_t count, double timeoutSeconds) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                              [&] { return m_messages.size() >= count; });
}

// The flag is set when a client is gone or dropped after an error, and cleared by the next
// connection; a client replaced by a newer one does not set it.
bool GameServerPeer::waitForClientClosed(double timeoutSeconds) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return m_bClientClosed; });
}

int GameServerPeer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nConnections;
}

// Frames a message as header byte, body size and body. Compression is decided on the plain size,
// but the size field and its width follow the bytes really sent. A plain body of 300 bytes starts
// 80 01 2C; one of 70000 sets bit 0x08 and starts 88 00 01 11 70.
Bytes GameServerPeer::packet(int controller, int action, const PeerValue& parameters) const
{
    Bytes body = encode(PeerValue::object({{"c", PeerValue::number(2, controller)},
                                           {"a", PeerValue::number(3, action)},
                                           {"p", parameters}}));
    uint8_t header = 0x80;
    if (body.size() > static_cast<size_t>(m_options.compressionThreshold)) {
        uLongf length = compressBound(body.size());
        Bytes packed(length);
        compress(packed.data(), &length, body.data(), body.size());
        packed.resize(length);
        body.swap(packed);
        header |= 0x20;
    }
    Bytes out{header};
    if (body.size() > 0xFFFF) {
        out[0] |= 0x08;
        put(out, body.size(), 4);
    } else {
        put(out, body.size(), 2);
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void GameServerPeer::send(int controller, int action, const PeerValue& parameters)
{
    sendRaw(packet(controller, action, parameters));
}

// Holds the lock for the whole buffer, so packets from different threads do not mix and the
// descriptor cannot be closed midway. A chunk below the buffer size splits it, to exercise the
// client's reassembly. Without a client, or after a failed send, the rest is dropped silently;
// MSG_NOSIGNAL keeps a closed connection from raising SIGPIPE.
void GameServerPeer::sendRaw(const Bytes& bytes, size_t chunk)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    for (size_t at = 0; at < bytes.size() && m_clientFd >= 0;) {
        const ssize_t sent = ::send(m_clientFd, bytes.data() + at, std::min(chunk, bytes.size() - at), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        at += static_cast<size_t>(sent);
        if (chunk < bytes.size())
            std::this_thread::sleep_for(std::chrono::microseconds(200)); // separate reads, most of the time
    }
}

void GameServerPeer::closeClient()
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // Only shuts the connection down: that wakes the server thread, whose recv then ends and which
    // closes the descriptor itself. Closing it here could pull it away under poll.
    if (m_clientFd >= 0)
        ::shutdown(m_clientFd, SHUT_RDWR);
}

// While the server thread runs, only that thread calls this; the destructor does so after the
// join. That is why run and readClient may read m_clientFd without the lock.
void GameServerPeer::dropClient()
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_clientFd >= 0)
        ::close(m_clientFd);
    m_clientFd = -1;
}

void GameServerPeer::run()
{
    for (;;) {
        // The client's entry comes last so that it can be left out of the count when there is
        // none. revents starts at zero, so an interrupted poll simply goes round again.
        pollfd fds[3] = {{m_wakeFds[0], POLLIN, 0}, {m_listenFd, POLLIN, 0}, {m_clientFd, POLLIN, 0}};
        ::poll(fds, m_clientFd >= 0 ? 3 : 2, -1);
        if (fds[0].revents != 0)
            return;
        if (fds[1].revents != 0)
            acceptClient();
        else if (m_clientFd >= 0 && fds[2].revents != 0 && !readClientSafely()) {
            dropClient();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bClientClosed = true;
            m_changed.notify_all();
        }
    }
}

void GameServerPeer::acceptClient()
{
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int on = 1;
    // Sends small writes at once instead of merging them, which the chunks of sendRaw depend on.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    dropClient();
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_clientFd = fd;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Half a packet from the previous connection must not become the start of the new client's
    // stream.
    m_input.clear();
    m_bClientClosed = false;
    ++m_nConnections;
    m_changed.notify_all();
}

// Turns an exception from parsing or from an extension handler into an entry in m_errors and drops
// the client. Messages recorded before the bad packet remain.
bool GameServerPeer::readClientSafely()
{
    try {
        return readClient();
    } catch (const std::exception& error) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.push_back(error.what());
        return false;
    }
}

std::vector<std::string> GameServerPeer::errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errors;
}

// False when the client is gone.
bool GameServerPeer::readClient()
{
    uint8_t buffer[65536];
    const ssize_t got = ::recv(m_clientFd, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    m_input.insert(m_input.end(), buffer, buffer + got);
    // Complete packets are taken from the front; the rest waits.
    size_t at = 0;
    for (;;) {
        const size_t left = m_input.size() - at;
        // A header byte and the shorter size field take three bytes; with fewer, the packet waits
        // for the next read.
        if (left < 3)
            break;
        const uint8_t header = m_input[at];
        if ((header & 0x80) == 0)
            throw std::runtime_error("the client sent a header without the binary bit");
        const size_t sizeBytes = (header & 0x08) != 0 ? 4 : 2;
        if (left < 1 + sizeBytes)
            break;
        size_t size = 0;
        for (size_t i = 0; i < sizeBytes; ++i)
            size = (size << 8) | m_input[at + 1 + i];
        if (left < 1 + sizeBytes + size)
            break;
        PeerMessage message;
        message.header = header;
        // The size on the wire, before inflation and without header and size field.
        message.wireSize = size;
        const uint8_t* body = m_input.data() + at + 1 + sizeBytes;
        message.body = (header & 0x20) != 0 ? inflated(body, size) : Bytes(body, body + size);
        message.value = decode(message.body);
        at += 1 + sizeBytes + size;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(std::move(message));
            m_changed.notify_all();
        }
        // Only this thread adds messages: the last one stays in place.
        handle(m_messages.back());
    }
    // Erased once after the loop instead of after each packet. When a packet throws, this is
    // skipped, but the connection is dropped and the next one clears the buffer.
    m_input.erase(m_input.begin(), m_input.begin() + at);
    return true;
}

// Answers the handshake (0, 0), login (0, 1) and room join (0, 4) of controller 0, and the
// extension calls of controller 1. Other messages get no reply.
void GameServerPeer::handle(const PeerMessage& message)
{
    using V = PeerValue;
    const int c = message.controller();
    const int a = message.action();
    if (c == 0 && a == 0) {
        if (m_options.refuseHandshake)
            send(0, 0, V::object({{"ec", V::number(3, 1)}}));
        else
            send(0, 0, V::object({{"tk", V::string(m_options.token)},
                                  {"ct", V::number(4, m_options.compressionThreshold)},
                                  {"ms", V::number(4, m_options.maxMessageSize)}}));
    } else if (c == 0 && a == 1) {
        const V* zone = message.parameters().get("zn");
        send(0, 1, V::object({{"zn", zone != nullptr ? *zone : V::string("")}, {"un", V::string("")},
                              {"id", V::number(4, 1)}, {"pi", V::number(3, 0)}, {"rs", V::number(3, 0)},
                              {"rl", V::array({})}}));
    } else if (c == 0 && a == 4) {
        const V* name = message.parameters().get("n");
        send(0, 4, V::object({{"r", V::array({V::number(4, kRoomId), name != nullptr ? *name : V::string(""),
                                               V::string("default"), V::number(1, 0), V::number(1, 0),
                                               V::number(1, 0), V::number(3, 1), V::number(3, 10), V::array({})})},
                              {"ul", V::array({})}}));
    } else if (c == 1) {
        ExtensionHandler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            handler = m_extensionHandler;
        }
        // Runs on a copy and without the lock, so a handler may call messages() or install another
        // handler. It replaces the default reply below entirely.
        if (handler) {
            handler(*this, message);
            return;
        }
        const V* command = message.parameters().get("c");
        const V* parameters = message.parameters().get("p");
        // The default reply echoes the request's own command and parameters. The "c" here lies
        // inside "p" and is not the controller number of the outer object.
        send(1, 13, V::object({{"c", command != nullptr ? *command : V::string("")},
                               {"p", parameters != nullptr ? *parameters : V::object({})},
                               {"r", V::number(4, kRoomId)}}));
    }
}

} // namespace kite::test

/*
 * Runs one TCP connection on its own thread, which resolves the host, connects, then loops between
 * sending, polling and receiving. The owner's thread and the worker share the outgoing bytes, the
 * event queue and the stop flag under one mutex; the socket belongs to the worker until it is
 * joined. An eventfd polled beside the socket lets write and the destructor interrupt a wait.
 */
#include "kite/game_client/GameServerTcpConnection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace kite {

namespace {

constexpr size_t kReadChunk = 65536;

std::string errorText(int error)
{
    return std::strerror(error);
}

} // namespace

std::shared_ptr<GameServerConnection> GameServerConnection::open(const std::string& host, int64_t port,
                                                                 GSBytes greeting, size_t maxIncomingSize)
{
    return std::make_shared<GameServerTcpConnection>(host, port, std::move(greeting), maxIncomingSize);
}

GameServerTcpConnection::GameServerTcpConnection(std::string host, int64_t port, GSBytes greeting,
                                                 size_t maxIncomingSize)
    : m_host(std::move(host))
    , m_port(port)
    , m_receiver(maxIncomingSize)
    , m_outgoing(std::move(greeting))
    , m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Started in the constructor's body, when the members that run() uses are all initialized.
    m_thread = std::thread([this] { run(); });
}

GameServerTcpConnection::~GameServerTcpConnection()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before the wake, so the worker finds the flag when its poll returns.
        m_bStopping = true;
    }
    wake();
    // Descriptors are closed only after the join, so the worker cannot poll a closed or reused
    // number. The wake interrupts poll but not getaddrinfo, so this may block until name
    // resolution ends.
    m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void GameServerTcpConnection::write(const GSBytes& bytes)
{
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // While connecting, the unsent greeting keeps this queue non-empty, so writes do not wake
        // the worker then.
        wasEmpty = m_outgoing.empty();
        m_outgoing.insert(m_outgoing.end(), bytes.begin(), bytes.end());
    }
    // Bytes already waiting have woken the thread, which takes them all.
    if (wasEmpty)
        wake();
}

std::deque<GameServerEvent> GameServerTcpConnection::takeEvents()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_events, {});
}

bool GameServerTcpConnection::waitForEvents(double timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers events queued before the call as well as spurious wakeups.
    return m_eventArrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [this] { return !m_events.empty(); });
}

void GameServerTcpConnection::wake()
{
    const uint64_t one = 1;
    // The result can be ignored: a full eventfd counter refuses the write, but is then already
    // readable and wakes the poll.
    [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

bool GameServerTcpConnection::isStopping()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bStopping;
}

void GameServerTcpConnection::post(GameServerEvent event)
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

void GameServerTcpConnection::run()
{
    std::string error;
    if (!openSocket(error)) {
        // A connect cut short by the destructor is not reported as a failure.
        if (!isStopping())
            post(GameServerEvent{GameServerEvent::kConnectFailed, error, {}});
        return;
    }
    serve();
}

// False only when the connection is being destroyed. True with revents 0 means a timeout or a wake
// without socket activity.
bool GameServerTcpConnection::waitFor(short events, int timeoutMs, short& revents)
{
    pollfd fds[2] = {{m_fd, events, 0}, {m_wakeFd, POLLIN, 0}};
    int ready;
    do {
        ready = ::poll(fds, 2, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (fds[1].revents != 0) {
        // Reading resets the counter, so several wakes merge into one and the next poll does not
        // return at once. A write that comes after this leaves it readable again.
        uint64_t count;
        [[maybe_unused]] ssize_t got = ::read(m_wakeFd, &count, sizeof count);
    }
    revents = ready > 0 ? fds[0].revents : 0;
    return !isStopping();
}

bool GameServerTcpConnection::openSocket(std::string& error)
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
    // Addresses are tried in the resolver's order until one connects; if none does, error holds
    // the text of the last attempt.
    for (addrinfo* address = addresses; address != nullptr && !connected; address = address->ai_next)
        connected = tryConnect(*address, error);
    freeaddrinfo(addresses);
    return connected;
}

bool GameServerTcpConnection::tryConnect(const addrinfo& address, std::string& error)
{
    // Non-blocking, so that the wait for the connect happens in poll, where a timeout and a wake
    // can end it.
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
            // Writable means only that the attempt has ended; SO_ERROR tells how, with 0 for
            // success or a code such as ECONNREFUSED.
            getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &status, &length);
        }
    }
    if (status != 0) {
        error = errorText(status);
        ::close(m_fd);
        // Keeps the destructor from closing the same descriptor again.
        m_fd = -1;
        return false;
    }
    // Requests are small and answered at once: no Nagle delay.
    const int on = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
}

void GameServerTcpConnection::serve()
{
    GSBytes sending;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // New bytes go behind the unsent rest, which keeps the packet order. The send itself
            // then runs without the lock.
            sending.insert(sending.end(), m_outgoing.begin(), m_outgoing.end());
            m_outgoing.clear();
        }
        if (!sending.empty() && !flush(sending))
            return;
        short revents = 0;
        // POLLOUT is asked for only with bytes left over, since an idle socket is nearly always
        // writable and the loop would spin. If send takes 600 of 1000 bytes, the other 400 wait
        // for it.
        if (!waitFor(static_cast<short>(POLLIN | (sending.empty() ? 0 : POLLOUT)), -1, revents))
            return;
        // Hangups and errors go to receive() too, where recv reports the end or the error code.
        if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !receive())
            return;
    }
}

// True means the connection is still usable, not that everything was sent; the unsent part stays
// in sending.
bool GameServerTcpConnection::flush(GSBytes& sending)
{
    // MSG_NOSIGNAL: a closed peer gives EPIPE, never SIGPIPE.
    const ssize_t sent = ::send(m_fd, sending.data(), sending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        post(GameServerEvent{GameServerEvent::kLost, errorText(errno), {}});
        return false;
    }
    if (sent > 0)
        sending.erase(sending.begin(), sending.begin() + sent);
    return true;
}

bool GameServerTcpConnection::receive()
{
    uint8_t buffer[kReadChunk];
    const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return true;
    // Zero is the server's orderly close, a negative result an error. Each false return has a
    // closing event posted before it, here or in the receiver, so serve() can simply end.
    if (got <= 0) {
        post(GameServerEvent{GameServerEvent::kLost, got == 0 ? "the server closed the connection" : errorText(errno), {}});
        return false;
    }
    return m_receiver.receive(buffer, static_cast<size_t>(got), [this](GameServerEvent event) { post(std::move(event)); });
}

} // namespace kite

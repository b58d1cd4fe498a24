#include "LoopbackAnswerer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace kite::fuzz {

namespace {

/// A request head longer than this is cut (no client of ours sends one).
constexpr size_t kMaxHead = 64 * 1024;

void setTimeout(int fd, int option, int seconds)
{
    const timeval limit{seconds, 0};
    setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit);
}

std::string readHead(int client)
{
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        head.append(buffer, static_cast<size_t>(got));
    }
    return head;
}

void writeAll(int client, const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t sent = send(client, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        at += static_cast<size_t>(sent);
    }
}

} // namespace

LoopbackAnswerer::LoopbackAnswerer()
{
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(m_listenFd, 8) != 0 || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}


LoopbackAnswerer::~LoopbackAnswerer()
{
    // Wakes the accept with an error; the thread then ends.
    shutdown(m_listenFd, SHUT_RDWR);
    m_thread.join();
    close(m_listenFd);
}

void LoopbackAnswerer::setAnswer(Answer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = std::move(answer);
}

void LoopbackAnswerer::run()
{
    for (;;) {
        const int client = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        serve(client);
        close(client);
    }
}

void LoopbackAnswerer::serve(int client)
{
    setTimeout(client, SO_RCVTIMEO, 2);
    setTimeout(client, SO_SNDTIMEO, 2);
    const std::string head = readHead(client);
    Answer answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        answer = m_answer;
    }
    if (answer)
        writeAll(client, answer(head));
    shutdown(client, SHUT_WR);
    // Reads until the client ends, so closing does not reset the connection
    // before the client has read the answer.
    char buffer[4096];
    while (recv(client, buffer, sizeof buffer, 0) > 0) {
    }
}

LoopbackAnswerer& proxyingAnswerer()
{
    static LoopbackAnswerer answerer;
    static const bool proxied = [] {
        const std::string proxy = "http://127.0.0.1:" + std::to_string(answerer.port());
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            setenv(name, proxy.c_str(), 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
        return true;
    }();
    (void)proxied;
    return answerer;
}

} // namespace kite::fuzz

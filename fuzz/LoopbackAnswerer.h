#pragma once
// A TCP server on 127.0.0.1 for the network fuzz targets: it takes one
// connection at a time, reads the request head (up to the empty line), writes
// the answer the target made of that head and the fuzz input, ends its side
// and waits (bounded) for the client to end. Serves on a thread of its own
// from construction to destruction.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kite::fuzz {

class LoopbackAnswerer
{
public:
    /// Makes the answer to a request head.
    using Answer = std::function<std::string(const std::string& requestHead)>;

    LoopbackAnswerer();
    ~LoopbackAnswerer();
    LoopbackAnswerer(const LoopbackAnswerer&) = delete;
    LoopbackAnswerer& operator=(const LoopbackAnswerer&) = delete;

    uint16_t port() const { return m_port; }
    /// How the next connections are answered.
    void setAnswer(Answer answer);

private:
    void run();
    void serve(int client);

    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::mutex m_mutex;
    Answer m_answer;
    std::thread m_thread;
};

/// The process's answerer that is also every proxy of the process, so that
/// every connection a client makes (a redirect's too, whatever host it
/// names) reaches it and nothing leaves the machine. Made on first use.
LoopbackAnswerer& proxyingAnswerer();

} // namespace kite::fuzz

#pragma once
// Helpers of the network tests: frames driven by hand (the director's
// scheduler, then the autorelease pool, as the main loop does), bounded
// waits, and a cpp-httplib server on 127.0.0.1 on a port of its own.

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/objects/KTPoolManager.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace kite::test {

/// Frames run by runFrame so far.
inline unsigned& framesRun()
{
    static unsigned s_frames = 0;
    return s_frames;
}

/// One frame of the main loop.
inline void runFrame()
{
    KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    KTPoolManager::sharedPoolManager()->pop();
    ++framesRun();
}

/// Runs frames (2 ms apart) until done() holds or the time is up; whether
/// it held.
inline bool runFramesUntil(const std::function<bool()>& done, double seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// A server (plain or TLS) listening on 127.0.0.1 from construction to
/// destruction; the test adds its routes through server() before start().
template <typename Server>
class LoopbackServer
{
public:
    template <typename... Args>
    explicit LoopbackServer(Args&&... args) : m_server(std::forward<Args>(args)...)
    {
    }
    ~LoopbackServer()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    Server& server() { return m_server; }

    void start()
    {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop() before the loop runs would be lost and the destructor's
        // join would wait forever: start() returns once it runs (5 s at most).
        for (int i = 0; i < 5000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    int port() const { return m_port; }
    std::string url(const std::string& path, const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace kite::test

#pragma once
// The queues and the worker thread of a WebSocket: messages to the worker
// (sends) and back to the main thread (events), each behind its own mutex.
// Its per-frame update (scheduled at creation) hands the socket at most one
// event per frame; it never holds a lock while the socket's delegate runs.

#include "kite/core/objects/KTObject.h"
#include "kite/network/WebSocket.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace kite::extension {

class WsThreadHelper : public KTObject
{
public:
    enum What {
        kSendText = 0,
        kSendBinary = 1,
        kOpen = 2,
        kMessage = 3,
        kError = 4,
        kClose = 5,
    };

    /// A message: what, and the data of sends and received messages.
    using Queue = std::deque<std::pair<int, std::unique_ptr<WebSocket::Data>>>;

    explicit WsThreadHelper(WebSocket* socket);
    ~WsThreadHelper() override;

    /// Starts the worker (which runs the socket's thread operations); false
    /// when the thread cannot be made.
    bool createThread();
    /// Asks the worker to end and waits for it (nothing when none runs).
    void quitAndJoin();
    bool shouldQuit() const { return m_needQuit.load(); }
    void setQuit() { m_needQuit = true; }

    void sendMessageToWorker(int what, std::unique_ptr<WebSocket::Data> data);
    void sendMessageToMain(int what, std::unique_ptr<WebSocket::Data> data);
    /// Runs fn on the worker queue under its lock (the writable pass).
    template <typename Fn> void withWorkerQueue(Fn&& fn)
    {
        std::lock_guard<std::mutex> lock(m_workerMutex);
        fn(m_workerQueue);
    }

    /// Delivers the oldest main-thread event, if any.
    void update(float dt) override;
    /// Stops delivery: events still queued are never delivered.
    void unschedule();

private:
    void run();

    WebSocket* m_socket;
    std::mutex m_mainMutex;
    Queue m_mainQueue;
    std::mutex m_workerMutex;
    Queue m_workerQueue;
    std::thread m_thread;
    std::atomic<bool> m_needQuit{false};
};

} // namespace kite::extension

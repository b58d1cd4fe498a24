#pragma once
// The operations that load a list of sound files into the sound engine's
// buffers on the engine's loader queue, one file each (a queue served on a
// browser's main loop loads a file per turn's slice, not the whole list in
// one frame), moving the engine's load progress from 0 to 1, then post
// kCDN_AsynchLoadComplete on the main queue. The engine outlives them: its
// destructor waits for its loader queue.

#include "kite/audio/ios/CDBufferLoadRequest.h"

#include <cstddef>
#include <vector>

namespace kite {

class CDSoundEngine;
class OperationQueue;

class CDAsynchBufferLoader {
public:
    /// Queues the load on queue. Failed loads are not reported.
    static void enqueue(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* engine, OperationQueue& queue);

    CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* engine);

private:
    void start();
    void load(size_t index);
    void finish();

    std::vector<CDBufferLoadRequest> m_requests;
    CDSoundEngine* m_engine;
    float m_step;
};

} // namespace kite

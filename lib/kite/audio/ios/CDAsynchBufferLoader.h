#pragma once
// The operation that loads a list of sound files into the sound engine's
// buffers on the engine's loader thread, moving the engine's load progress
// from 0 to 1, then posts kCDN_AsynchLoadComplete on the main queue.
// The engine outlives it: its destructor waits for the loader thread.

#include "kite/audio/ios/CDBufferLoadRequest.h"

#include <vector>

namespace kite {

class CDSoundEngine;

class CDAsynchBufferLoader {
public:
    CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* engine);

    /// Runs on the loader thread. Failed loads are not reported.
    void main();

private:
    std::vector<CDBufferLoadRequest> m_requests;
    CDSoundEngine* m_engine;
};

} // namespace kite

#pragma once
// The operation that creates the shared audio manager on a worker thread
// (CDAudioManager::initAsynchronously).

namespace kite {

class CDAsynchInitialiser {
public:
    /// Runs on the worker thread.
    void main();
};

} // namespace kite

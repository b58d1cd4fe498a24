#pragma once
// Stands in for the platform's thread query: which thread is the main one
// (the thread that started the process), where the scene and Lua live, and
// whether this build may start threads at all. A browser page runs without
// threads: the work that has a thread of its own on the desktop (worker
// queues, audio queues, the run's watchdog) is served in slices by the main
// run loop there instead.

namespace kite {

class Thread
{
public:
    static bool isMainThread();
    /// False in a build without threads (the browser's).
    static constexpr bool canStartThreads()
    {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        return false;
#else
        return true;
#endif
    }
};

} // namespace kite

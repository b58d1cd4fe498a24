#include "kite/host/Thread.h"

#include <thread>

namespace kite {

namespace {

// Static initialisation runs on the thread that starts the process.
const std::thread::id s_mainThread = std::this_thread::get_id();

} // namespace

bool Thread::isMainThread()
{
    return std::this_thread::get_id() == s_mainThread;
}

} // namespace kite

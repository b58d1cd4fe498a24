/*
 * Counts plays per sound id under one mutex, so play and playCount may run on different threads.
 */
#include "kite/host/SystemSound.h"

#include <map>
#include <mutex>

namespace kite {

namespace {
std::mutex s_mutex;
std::map<int, int> s_playCounts;
} // namespace

void SystemSound::play(int soundId)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    ++s_playCounts[soundId];
}

int SystemSound::playCount(int soundId)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // find adds no entry for a sound that was never played.
    const auto found = s_playCounts.find(soundId);
    return found != s_playCounts.end() ? found->second : 0;
}

} // namespace kite

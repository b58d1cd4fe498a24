#pragma once
// Fetching an armature's per-frame fields ahead of their use: the objects of
// many armatures lie far apart in memory, and what arrives while other work
// runs costs no wait.

namespace kite::extension {

/// Asks the memory for the cache lines of the bytes from first to end.
inline void prefetchRange(const void* first, const void* end)
{
    constexpr int kCacheLine = 64;
    for (auto* line = static_cast<const char*>(first); line < static_cast<const char*>(end); line += kCacheLine)
        __builtin_prefetch(line);
}

} // namespace kite::extension

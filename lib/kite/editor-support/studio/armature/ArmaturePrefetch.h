#pragma once
// Fetching an armature's per-frame fields ahead of their use: the objects of
// many armatures lie far apart in memory, and what arrives while other work
// runs costs no wait.

#include <cstdint>

namespace kite::extension {

/// Asks the memory for every cache line that holds bytes from first to end.
inline void prefetchRange(const void* first, const void* end)
{
    constexpr std::uintptr_t kCacheLine = 64;
    // From the line that holds first: stepping from first itself would
    // miss the last line whenever first is not at a line's start.
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end);
    for (std::uintptr_t line = reinterpret_cast<std::uintptr_t>(first) & ~(kCacheLine - 1); line < last;
         line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

} // namespace kite::extension

#pragma once
// Fetching per-frame fields ahead of their use: the objects a frame walks
// (sprites of a batch, armatures and their bones) lie far apart in memory,
// and what arrives while other work runs costs no wait.

#include <cstddef>
#include <cstdint>

namespace kite {

/// The cache line of the machines we run on: the unit memory arrives in.
constexpr std::size_t kKTCacheLineBytes = 64;

/// Asks the memory for every cache line that holds bytes from first to end,
/// to be written when forWrite.
inline void prefetchRange(const void* first, const void* end, bool forWrite = false)
{
    constexpr std::uintptr_t kCacheLine = kKTCacheLineBytes;
    // From the line that holds first: stepping from first itself would
    // miss the last line whenever first is not at a line's start.
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end);
    for (std::uintptr_t line = reinterpret_cast<std::uintptr_t>(first) & ~(kCacheLine - 1); line < last;
         line += kCacheLine) {
        if (forWrite)
            __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
        else
            __builtin_prefetch(reinterpret_cast<const void*>(line), 0);
    }
}

} // namespace kite

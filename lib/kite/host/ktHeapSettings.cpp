#include "kite/host/ktHeapSettings.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace kite {

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;
/// Blocks from this size up are mappings of their own, not heap.
constexpr std::size_t kMmapThreshold = 32 * kMegabyte;
/// The heap reserved at once for huge pages: address space only, until the
/// heap hands it out.
constexpr std::size_t kHugePageHeapBytes = 256 * kMegabyte;

/// Grows the heap's free top by kHugePageHeapBytes of untouched address
/// space and asks the system to back the free top with huge pages. The frame
/// walks small blocks (child lists, update lists, containers) spread over
/// many pages: with 4 KB pages nearly each of them costs a page-table walk,
/// as the rasteriser's memory evicts the translations every frame. glibc's
/// own huge-page heap can only be chosen from the environment before the
/// process starts; this is the same advice, given from inside. Growth past
/// the reserve is not advised.
void reserveHugePageHeap()
{
    mallopt(M_TOP_PAD, int(kHugePageHeapBytes));
    // A block just larger than the free top grows the heap by the pad (a
    // block past the threshold would be mapped apart instead); freed, it
    // leaves the whole pad at the top, which the trim threshold keeps.
    // (Held in a volatile, or the compiler drops the unused pair of calls.)
    const std::size_t top = mallinfo2().keepcost;
    if (top + kMegabyte < kMmapThreshold) {
        void* volatile block = std::malloc(top + kMegabyte);
        std::free(block);
    }
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (end - mallinfo2().keepcost) & ~(page - 1);
    // Only advice: without huge pages (or without a heap of glibc's, as
    // under the address sanitizer) the heap works the same.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace

void ktKeepHeapBetweenFrames()
{
    // Only a process that has shrunk its working set by more than this gives
    // memory back: a frame's binning memory never does.
    mallopt(M_TRIM_THRESHOLD, int(1024 * kMegabyte));
    mallopt(M_MMAP_THRESHOLD, int(kMmapThreshold));
    reserveHugePageHeap();
    mallopt(M_TOP_PAD, int(16 * kMegabyte));
}

} // namespace kite

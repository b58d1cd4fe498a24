#include "kite/host/ktHeapSettings.h"

#include <malloc.h>

namespace kite {

namespace {

constexpr int kMegabyte = 1 << 20;

} // namespace

void ktKeepHeapBetweenFrames()
{
    // Only a process that has shrunk its working set by more than this gives
    // memory back: a frame's binning memory never does.
    mallopt(M_TRIM_THRESHOLD, 1024 * kMegabyte);
    mallopt(M_TOP_PAD, 16 * kMegabyte);
    mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte);
}

} // namespace kite

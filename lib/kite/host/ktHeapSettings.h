#pragma once
// The allocator settings of a process that draws frames. Mesa's software
// rasteriser takes megabytes of binning memory for each frame and frees them
// at its end, and the engine's own frame buffers grow to their size once.
// With glibc's defaults that memory goes back to the system at the end of a
// frame (a trim of the heap's top, an munmap of a large block) and faults in
// again, page by page, during the next frame's draws: a brk or mmap and
// thousands of page faults per frame, which in a virtual machine cost more
// than the drawing. Kept in the process, freed memory serves the next frame.

namespace kite {

/// Never trims the heap below what it grew to, takes heap growth in steps of
/// several megabytes, serves blocks below 32 MB from the heap instead of
/// mappings of their own, and reserves the heap's next 256 MB on huge pages
/// where the system has them. Call once, at the start, before the GL context.
void ktKeepHeapBetweenFrames();

} // namespace kite

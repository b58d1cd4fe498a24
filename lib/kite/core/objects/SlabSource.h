#pragma once
// Where every SlabAllocator's slabs come from: blocks carved from larger
// regions that the kernel is asked to back with huge pages. The objects a
// frame walks (an armature's bones, tweens, skins, the armature itself) sit
// in different slabs, one per class; in regions of their own they share a
// few address translations instead of one per page, which a walk over
// thousands of them otherwise waits on. A block given back is handed out
// again before the next region is carved; regions are kept once made.
// Main thread only, as the allocators.

#include <cstddef>
#include <vector>

namespace kite {

class SlabSource
{
public:
    /// Blocks of blockBytes (a power of two), aligned to their size, carved
    /// from regions of regionBytes (a multiple of it).
    SlabSource(std::size_t blockBytes, std::size_t regionBytes);
    ~SlabSource();
    SlabSource(const SlabSource&) = delete;
    SlabSource& operator=(const SlabSource&) = delete;

    /// A block; throws std::bad_alloc when memory runs out.
    void* take();
    /// Gives back a block take returned, for the next take.
    void giveBack(void* block) noexcept;

private:
    void carveRegion();

    std::size_t m_uBlockBytes;
    std::size_t m_uRegionBytes;
    std::vector<void*> m_regions;
    /// Blocks given back, taken again last first.
    std::vector<void*> m_freeBlocks;
    /// The next uncarved block of the newest region, and its end.
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
};

} // namespace kite

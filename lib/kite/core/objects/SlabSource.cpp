#include "kite/core/objects/SlabSource.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace kite {

SlabSource::SlabSource(std::size_t blockBytes, std::size_t regionBytes)
    : m_uBlockBytes(blockBytes), m_uRegionBytes(regionBytes)
{
}

SlabSource::~SlabSource()
{
    for (void* region : m_regions)
        std::free(region);
}

void* SlabSource::take()
{
    if (!m_freeBlocks.empty()) {
        void* block = m_freeBlocks.back();
        m_freeBlocks.pop_back();
        return block;
    }
    if (m_pNext == m_pEnd)
        carveRegion();
    void* block = m_pNext;
    m_pNext += m_uBlockBytes;
    return block;
}

void SlabSource::giveBack(void* block) noexcept
{
    // Never grows: carveRegion left room for every block there is.
    m_freeBlocks.push_back(block);
}

void SlabSource::carveRegion()
{
    // Room in both lists first, so that neither a region nor a block given
    // back is lost to a failed push.
    m_regions.reserve(m_regions.size() + 1);
    m_freeBlocks.reserve(m_regions.size() * (m_uRegionBytes / m_uBlockBytes) + m_uRegionBytes / m_uBlockBytes);
    void* region = std::aligned_alloc(m_uRegionBytes, m_uRegionBytes);
    if (region == nullptr)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    // Only advice: without huge pages the region works the same.
    madvise(region, m_uRegionBytes, MADV_HUGEPAGE);
#endif
    m_regions.push_back(region);
    m_pNext = static_cast<char*>(region);
    m_pEnd = m_pNext + m_uRegionBytes;
}

} // namespace kite

#include "kite/core/objects/SlabAllocator.h"

#include "kite/core/objects/SlabSource.h"
#include "kite/core/objects/ktPrefetch.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace kite {

namespace {
// Slabs are aligned to their size, so a slot finds its slab by masking its
// address. Large enough to hold many objects, small enough that a class
// with few live objects keeps little idle.
constexpr std::size_t kSlabBytes = 64 * 1024;
// The size of a huge page on the machines we run on: a region of exactly
// one, aligned to it, can be backed by one.
constexpr std::size_t kRegionBytes = 2 * 1024 * 1024;
constexpr std::size_t kSlotAlign = alignof(std::max_align_t);
constexpr std::size_t kMaxSlots = kSlabBytes / kSlotAlign;
constexpr std::size_t kWordBits = 64;

std::size_t alignedUp(std::size_t size, std::size_t align)
{
    return (size + align - 1) / align * align;
}

/// Every allocator's slabs, never destroyed: objects can outlive static
/// destruction at exit.
SlabSource& slabSource()
{
    static auto* source = new SlabSource(kSlabBytes, kRegionBytes);
    return *source;
}
} // namespace

/// The head of a slab; its slots follow, from the first cache line after it.
struct SlabAllocator::Slab {
    /// Bit i set: slot i is free.
    uint64_t freeBits[kMaxSlots / kWordBits];
    std::size_t freeCount;
    std::size_t index;

    static const std::size_t kSlotsOffset;

    char* slots() { return reinterpret_cast<char*>(this) + kSlotsOffset; }
};

const std::size_t SlabAllocator::Slab::kSlotsOffset = alignedUp(sizeof(Slab), kKTCacheLineBytes);

SlabAllocator::SlabAllocator(std::size_t slotSize, bool pooled)
    : m_uRequestSize(slotSize),
      // Objects of a cache line or more start on one: where a class keeps
      // the fields a frame reads side by side, they then cost the same few
      // lines in every object, not one more in those the slot size shifts
      // across a line.
      m_uSlotSize(alignedUp(std::max<std::size_t>(slotSize, 1),
                            slotSize >= kKTCacheLineBytes ? kKTCacheLineBytes : kSlotAlign)),
      m_uSlotsPerSlab((kSlabBytes - Slab::kSlotsOffset) / m_uSlotSize),
      // An object too large for a few slots a slab is left to the global heap.
      m_bPooled(pooled && m_uSlotsPerSlab >= 4)
{
}

SlabAllocator::~SlabAllocator()
{
    for (Slab* slab : m_slabs)
        slabSource().giveBack(slab);
}

void* SlabAllocator::allocate(std::size_t size)
{
    if (!takes(size))
        return ::operator new(size);
    Slab* slab = slabWithFreeSlot();
    std::size_t word = 0;
    while (slab->freeBits[word] == 0)
        ++word;
    const auto bit = static_cast<std::size_t>(__builtin_ctzll(slab->freeBits[word]));
    slab->freeBits[word] &= ~(uint64_t{1} << bit);
    --slab->freeCount;
    return slab->slots() + (word * kWordBits + bit) * m_uSlotSize;
}

void SlabAllocator::deallocate(void* p, std::size_t size) noexcept
{
    if (p == nullptr)
        return;
    if (!takes(size)) {
        ::operator delete(p);
        return;
    }
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{kSlabBytes - 1});
    const std::size_t slot = static_cast<std::size_t>(static_cast<char*>(p) - slab->slots()) / m_uSlotSize;
    slab->freeBits[slot / kWordBits] |= uint64_t{1} << (slot % kWordBits);
    ++slab->freeCount;
    m_uFirstFree = std::min(m_uFirstFree, slab->index);
}

SlabAllocator::Slab* SlabAllocator::slabWithFreeSlot()
{
    while (m_uFirstFree < m_slabs.size() && m_slabs[m_uFirstFree]->freeCount == 0)
        ++m_uFirstFree;
    if (m_uFirstFree < m_slabs.size())
        return m_slabs[m_uFirstFree];
    // The list's room first, so that a slab is never lost to a failed push.
    m_slabs.push_back(nullptr);
    Slab* slab = nullptr;
    try {
        slab = static_cast<Slab*>(slabSource().take());
    } catch (const std::bad_alloc&) {
        m_slabs.pop_back();
        throw;
    }
    std::fill(std::begin(slab->freeBits), std::end(slab->freeBits), 0);
    for (std::size_t i = 0; i < m_uSlotsPerSlab; ++i)
        slab->freeBits[i / kWordBits] |= uint64_t{1} << (i % kWordBits);
    slab->freeCount = m_uSlotsPerSlab;
    slab->index = m_slabs.size() - 1;
    m_slabs.back() = slab;
    return slab;
}

} // namespace kite

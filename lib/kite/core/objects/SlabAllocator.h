#pragma once
// Memory for the objects of one class, in fixed-size slots carved from
// aligned slabs. Objects that a frame walks by the thousand (an armature's
// bones, tweens and skins) then lie side by side in the order they were
// made, not between everything else allocated meanwhile, so the walk streams
// through memory instead of waiting on each object; objects of a cache line
// or more start on one, so each costs the walk the fewest lines. A freed
// slot is reused, but always the lowest free one first: a scene built again
// after the last one went is laid out in order again, not in the order the
// old one was taken apart. Slabs are kept once made (a game's peak of these
// objects).
// Main thread only, as the objects themselves.

#include <cstddef>
#include <vector>

namespace kite {

class SlabAllocator
{
public:
    /// Slots of slotSize bytes. Unpooled, every request goes to the global
    /// heap: the address sanitizer then still sees each object's use after
    /// free and each leak.
    explicit SlabAllocator(std::size_t slotSize, bool pooled = !kUnderAddressSanitizer);
    ~SlabAllocator();
    SlabAllocator(const SlabAllocator&) = delete;
    SlabAllocator& operator=(const SlabAllocator&) = delete;

    /// A slot when size is the slot size (a subclass's larger object goes to
    /// the global heap); throws std::bad_alloc when memory runs out.
    void* allocate(std::size_t size);
    /// Gives back what allocate(size) returned, with the same size.
    void deallocate(void* p, std::size_t size) noexcept;

    /// The shared allocator for objects of class T, never destroyed: objects
    /// can outlive static destruction at exit.
    template <typename T> static SlabAllocator& of()
    {
        static auto* slabs = new SlabAllocator(sizeof(T));
        return *slabs;
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kUnderAddressSanitizer = true;
#else
    static constexpr bool kUnderAddressSanitizer = false;
#endif
    struct Slab;

    bool takes(std::size_t size) const { return m_bPooled && size == m_uRequestSize; }
    Slab* slabWithFreeSlot();

    std::size_t m_uRequestSize;
    std::size_t m_uSlotSize;
    std::size_t m_uSlotsPerSlab;
    bool m_bPooled;
    std::vector<Slab*> m_slabs;
    /// No slab before this index has a free slot.
    std::size_t m_uFirstFree = 0;
};

} // namespace kite

/// Inside a class body: its objects (not a subclass's, whose size differs)
/// come from SlabAllocator::of<Class>().
#define KT_SLAB_ALLOCATED(Class)                                                                                    \
    static void* operator new(std::size_t size) { return ::kite::SlabAllocator::of<Class>().allocate(size); }      \
    static void operator delete(void* p, std::size_t size) noexcept                                                 \
    {                                                                                                               \
        ::kite::SlabAllocator::of<Class>().deallocate(p, size);                                                     \
    }

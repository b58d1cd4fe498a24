/*
 * Exercises a pooled allocator that serves one object size from slabs and passes other sizes to
 * the global heap. Within a slab the slots lie at a fixed stride, and the lowest free one is
 * handed out first, so memory order is predictable and repeats after everything has been freed.
 * Each block is returned with the size it was requested with. The last test reaches the same
 * machinery through operator new and delete of a class.
 */
#include "kite/core/objects/SlabAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using kite::SlabAllocator;

namespace {

constexpr std::size_t kSlot = 200; // rounded up to 256: whole cache lines
constexpr std::size_t kStride = 256;

// Returns the slots in the order they were handed out; the caller has to give each one back with
// the same size.
std::vector<char*> allocateMany(SlabAllocator& slabs, std::size_t count, std::size_t size = kSlot)
{
    std::vector<char*> slots;
    for (std::size_t i = 0; i < count; ++i)
        slots.push_back(static_cast<char*>(slabs.allocate(size)));
    return slots;
}

// Objects of a cache line or more start on one; smaller ones are packed at
// the platform's alignment.
TEST(SlabAllocatorTest, SlotsAreAlignedAndFollowEachOtherInOrder)
{
    struct Case {
        std::size_t size, stride, align;
    };
    // The three sizes cover rounding up to whole cache lines, an exact cache line, and packing
    // below one, where 40 becomes 48 at an alignment of 16.
    for (const Case& c : {Case{kSlot, kStride, 64}, Case{64, 64, 64}, Case{40, 48, alignof(std::max_align_t)}}) {
        SlabAllocator slabs(c.size, true);
        const std::vector<char*> slots = allocateMany(slabs, 600, c.size);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slots[i]) % c.align, 0u) << c.size << " " << i;
            // A different distance is accepted if the two addresses fall in different 64 KiB
            // blocks. With 256-byte slots, 600 of them need 153600 bytes and so must cross such a
            // border.
            if (i > 0 && slots[i] - slots[i - 1] != std::ptrdiff_t(c.stride)) {
                // Only where one slab ends and the next begins.
                EXPECT_NE(reinterpret_cast<std::uintptr_t>(slots[i]) / 65536,
                          reinterpret_cast<std::uintptr_t>(slots[i - 1]) / 65536)
                    << c.size << " " << i;
            }
        }
        for (char* slot : slots)
            slabs.deallocate(slot, c.size);
    }
}

TEST(SlabAllocatorTest, TheLowestFreeSlotIsReusedFirst)
{
    SlabAllocator slabs(kSlot, true);
    std::vector<char*> slots = allocateMany(slabs, 5);
    slabs.deallocate(slots[3], kSlot);
    slabs.deallocate(slots[1], kSlot);
    EXPECT_EQ(slabs.allocate(kSlot), slots[1]);
    EXPECT_EQ(slabs.allocate(kSlot), slots[3]);
    // With both gaps filled, allocation goes on right behind the highest slot in use.
    EXPECT_EQ(slabs.allocate(kSlot), slots[4] + kStride);
    for (char* slot : slots)
        slabs.deallocate(slot, kSlot);
    slabs.deallocate(slots[4] + kStride, kSlot);
}

// A scene taken apart in any order and built again is laid out as the
// first time, over several slabs.
TEST(SlabAllocatorTest, EverythingFreedInAnyOrderIsHandedOutInTheFirstOrderAgain)
{
    // At 256 bytes each, 1000 slots take 256000 bytes, more than three blocks of 64 KiB can hold.
    SlabAllocator slabs(kSlot, true);
    const std::vector<char*> first = allocateMany(slabs, 1000);
    std::vector<char*> shuffled = first;
    // The fixed seed keeps the order of freeing the same from run to run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (char* slot : shuffled)
        slabs.deallocate(slot, kSlot);
    const std::vector<char*> again = allocateMany(slabs, 1000);
    EXPECT_EQ(again, first);
    // Sorting brings equal addresses together, so std::unique would find any slot that was handed
    // out twice.
    std::vector<char*> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (char* slot : again)
        slabs.deallocate(slot, kSlot);
}

TEST(SlabAllocatorTest, OtherSizesAndAnUnpooledAllocatorUseTheGlobalHeap)
{
    SlabAllocator pooled(kSlot, true);
    SlabAllocator unpooled(kSlot, false);
    char* slot = static_cast<char*>(pooled.allocate(kSlot));
    char* larger = static_cast<char*>(pooled.allocate(kSlot + 64));
    char* plain = static_cast<char*>(unpooled.allocate(kSlot));
    // Filling both blocks to their full requested size checks that all of it can be written.
    std::fill(larger, larger + kSlot + 64, 'x');
    std::fill(plain, plain + kSlot, 'y');
    EXPECT_NE(larger, slot + kStride);
    // The next pooled slot directly follows the first, so the larger request did not use up a
    // slot.
    EXPECT_EQ(pooled.allocate(kSlot), slot + kStride);
    pooled.deallocate(slot + kStride, kSlot);
    pooled.deallocate(larger, kSlot + 64);
    pooled.deallocate(slot, kSlot);
    unpooled.deallocate(plain, kSlot);
}

// The virtual destructor matters for more than cleanup: deleting through a base pointer then
// passes the size of the actual object to operator delete.
struct Pooled {
    KT_SLAB_ALLOCATED(Pooled)
    virtual ~Pooled() = default;
    int value = 1;
};

// The extra bytes make this larger than Pooled, although it inherits the same allocation
// operators.
struct LargerChild : Pooled {
    char extra[96] = {};
};

// Deleting through the base hands back the object's own size, so a
// subclass's object goes back where it came from.
TEST(SlabAllocatorTest, ClassesAndTheirSubclassesAllocateAndDeleteThroughTheMacro)
{
    std::vector<Pooled*> objects;
    // Mixing the two types, with every third object the larger one, makes both sizes pass through
    // the same operators in turn.
    for (int i = 0; i < 100; ++i)
        objects.push_back(i % 3 == 0 ? new LargerChild() : new Pooled());
    for (Pooled* object : objects)
        EXPECT_EQ(object->value, 1);
    for (Pooled* object : objects)
        delete object;
}

} // namespace

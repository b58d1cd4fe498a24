#pragma once
// The memory of one Lua state. Scripts and the script host make and drop
// small blocks all the time (the tables of every event handed to a handler,
// strings, closures); they come from free lists by size class, carved from
// large chunks, instead of the general heap. Larger blocks go to the heap.
// Owned by the script host, it outlives its state; the chunks go back to the
// heap when the allocator dies, not before.

#include <cstddef>
#include <memory>

struct lua_State;

namespace kite {

class KTLuaAllocator
{
public:
    KTLuaAllocator();
    ~KTLuaAllocator();
    KTLuaAllocator(const KTLuaAllocator&) = delete;
    KTLuaAllocator& operator=(const KTLuaAllocator&) = delete;

    /// A new Lua state allocating through this allocator, with the standard
    /// panic function; null when out of memory.
    lua_State* newState();

private:
    struct Pools;

    /// The lua_Alloc function (ud is the allocator).
    static void* allocate(void* ud, void* block, size_t oldSize, size_t newSize);
    /// A block of size bytes from its size class or the heap; null when out
    /// of memory.
    void* obtain(size_t size);
    /// Gives back a block that obtain made for size bytes.
    void release(void* block, size_t size);
    /// A block of newSize bytes holding the first bytes of block (made for
    /// oldSize bytes), which it replaces; null, with block left as it was,
    /// when out of memory.
    void* resize(void* block, size_t oldSize, size_t newSize);

    std::unique_ptr<Pools> m_pools;
};

} // namespace kite

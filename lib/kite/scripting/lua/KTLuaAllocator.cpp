#include "kite/scripting/lua/KTLuaAllocator.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kite {

namespace {

// Every block of a class is this many bytes apart: Lua's own blocks never
// need more than a double's or a pointer's alignment, and the chunks come
// from malloc, which aligns to at least this.
constexpr size_t kGranule = 16;
// Tables of a few fields, strings of a line, closures: the blocks made and
// dropped on every call. Larger ones (big arrays, long texts) are resized in
// place by the heap where it can.
constexpr size_t kLargestPooledBlock = 512;
constexpr size_t kClassCount = kLargestPooledBlock / kGranule;
// Blocks are carved from chunks of this size; the tail too short for the
// block asked is left unused (at most one block's worth per chunk).
constexpr size_t kChunkSize = 64 * 1024;

// The size class of a pooled size (1 ... kLargestPooledBlock).
size_t classOf(size_t size)
{
    return (size - 1) / kGranule;
}

// What luaL_newstate's state does on an error outside any protected call.
int panic(lua_State* L)
{
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", lua_tostring(L, -1));
    return 0;
}

} // namespace

// One free list per size class, threaded through the free blocks. Lua gives
// the size of every block it frees, so a free is a push on its class's list:
// no search for the chunk that holds the block (which the standard pool
// resources do on every deallocation: a quarter of the instructions of a
// handler call with an event table went there).
struct KTLuaAllocator::Pools {
    struct FreeBlock {
        FreeBlock* next;
    };

    ~Pools()
    {
        for (void* chunk : chunks)
            std::free(chunk);
    }

    void* obtain(size_t size)
    {
        FreeBlock*& head = freeLists[classOf(size)];
        FreeBlock* block = head;
        if (__builtin_expect(block == nullptr, 0))
            return carve(size);
        head = block->next;
        // The collector frees blocks all over the heap; the next one of the
        // class is fetched now, while Lua fills this one, instead of
        // stalling the next allocation on a cache miss.
        __builtin_prefetch(head, 1);
        return block;
    }

    void release(void* block, size_t size)
    {
        auto* freed = static_cast<FreeBlock*>(block);
        FreeBlock*& head = freeLists[classOf(size)];
        freed->next = head;
        head = freed;
    }

    // A new block of the size's class from the current chunk (a new chunk
    // when it has no room left); null when out of memory. Out of line, so
    // the free-list paths inline into the allocation function.
    [[gnu::noinline]] void* carve(size_t size)
    {
        const size_t blockSize = (classOf(size) + 1) * kGranule;
        if (static_cast<size_t>(chunkEnd - cursor) < blockSize && !addChunk())
            return nullptr;
        void* block = cursor;
        cursor += blockSize;
        return block;
    }

    bool addChunk()
    {
        auto* chunk = static_cast<char*>(std::malloc(kChunkSize));
        if (chunk == nullptr)
            return false;
        try {
            chunks.push_back(chunk);
        } catch (...) {
            std::free(chunk);
            return false;
        }
        cursor = chunk;
        chunkEnd = chunk + kChunkSize;
        return true;
    }

    std::array<FreeBlock*, kClassCount> freeLists{};
    std::vector<void*> chunks;
    char* cursor = nullptr;
    char* chunkEnd = nullptr;
};

KTLuaAllocator::KTLuaAllocator() : m_pools(std::make_unique<Pools>()) {}

KTLuaAllocator::~KTLuaAllocator() = default;

lua_State* KTLuaAllocator::newState()
{
    lua_State* L = lua_newstate(&KTLuaAllocator::allocate, this);
    if (L != nullptr)
        lua_atpanic(L, panic);
    return L;
}

inline void* KTLuaAllocator::obtain(size_t size)
{
    return size > kLargestPooledBlock ? std::malloc(size) : m_pools->obtain(size);
}

inline void KTLuaAllocator::release(void* block, size_t size)
{
    if (size > kLargestPooledBlock)
        std::free(block);
    else
        m_pools->release(block, size);
}

void* KTLuaAllocator::allocate(void* ud, void* block, size_t oldSize, size_t newSize)
{
    auto* self = static_cast<KTLuaAllocator*>(ud);
    // Lua gives the size of every block it frees or resizes. Frees and new
    // blocks (every table, closure and string) take the short paths.
    if (newSize == 0) {
        if (block != nullptr)
            self->release(block, oldSize);
        return nullptr;
    }
    if (block == nullptr)
        return self->obtain(newSize);
    return self->resize(block, oldSize, newSize);
}

// Out of line, like carve: it keeps allocate's short paths free of the
// registers and stack the resizing needs.
[[gnu::noinline]] void* KTLuaAllocator::resize(void* block, size_t oldSize, size_t newSize)
{
    if (oldSize > kLargestPooledBlock && newSize > kLargestPooledBlock)
        return std::realloc(block, newSize);
    // A pooled block already has room for any size of its class.
    if (oldSize <= kLargestPooledBlock && newSize <= kLargestPooledBlock && classOf(oldSize) == classOf(newSize))
        return block;
    // Null leaves the old block to Lua, which raises its memory error.
    void* resized = obtain(newSize);
    if (resized != nullptr) {
        std::memcpy(resized, block, std::min(oldSize, newSize));
        release(block, oldSize);
    }
    return resized;
}

} // namespace kite

#include "kite/scripting/lua/KTLuaAllocator.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory_resource>
#include <new>

namespace kite {

namespace {

// Lua's own blocks never need more than a double's or a pointer's alignment.
constexpr size_t kAlignment = alignof(std::max_align_t);
// Tables of a few fields, strings of a line, closures: the blocks made and
// dropped on every call. Larger ones (big arrays, long texts) are resized in
// place by the heap where it can.
constexpr size_t kLargestPooledBlock = 512;

// What luaL_newstate's state does on an error outside any protected call.
int panic(lua_State* L)
{
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", lua_tostring(L, -1));
    return 0;
}

} // namespace

struct KTLuaAllocator::Pools {
    Pools() : resource(std::pmr::pool_options{0, kLargestPooledBlock}, std::pmr::new_delete_resource()) {}
    std::pmr::unsynchronized_pool_resource resource;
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

void* KTLuaAllocator::obtain(size_t size)
{
    if (size > kLargestPooledBlock)
        return std::malloc(size);
    try {
        return m_pools->resource.allocate(size, kAlignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void KTLuaAllocator::release(void* block, size_t size)
{
    if (size > kLargestPooledBlock)
        std::free(block);
    else
        m_pools->resource.deallocate(block, size, kAlignment);
}

void* KTLuaAllocator::allocate(void* ud, void* block, size_t oldSize, size_t newSize)
{
    auto* self = static_cast<KTLuaAllocator*>(ud);
    // Lua gives the size of every block it frees or resizes.
    if (newSize == 0) {
        if (block != nullptr)
            self->release(block, oldSize);
        return nullptr;
    }
    if (block == nullptr)
        return self->obtain(newSize);
    if (oldSize > kLargestPooledBlock && newSize > kLargestPooledBlock)
        return std::realloc(block, newSize);
    // Null leaves the old block to Lua, which raises its memory error.
    void* resized = self->obtain(newSize);
    if (resized != nullptr) {
        std::memcpy(resized, block, std::min(oldSize, newSize));
        self->release(block, oldSize);
    }
    return resized;
}

} // namespace kite

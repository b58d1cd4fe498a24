/*
 * Collects polygon vertices into one cpVect array that the library can read directly. Either
 * factory settles the vertex count first, then allocates and fills. The world asks isPolygon()
 * before it uses momentForPolygon() and the data for a shape, so input that ended as an array of
 * count 0 is turned down there.
 */
#include "kite/external/chipmunk/kite_support/KTPhysicsVectorArray.h"

#include "kite/core/actions/KTPointArray.h"
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include <chipmunk/chipmunk.h>
#include <lua.hpp>

#include <vector>

namespace kite {

KTPhysicsVectorArray::KTPhysicsVectorArray(int count)
    : m_vertices(count > 0 ? std::make_unique<cpVect[]>(static_cast<size_t>(count)) : nullptr), m_nCount(count)
{
}

// Defined here because the header knows cpVect by name alone, and freeing the array needs the full
// type.
KTPhysicsVectorArray::~KTPhysicsVectorArray() = default;

KTPhysicsVectorArray* KTPhysicsVectorArray::createFromKTPointArray(KTPointArray* points)
{
    const int count = points != nullptr ? static_cast<int>(points->count()) : 0;
    auto* array = new KTPhysicsVectorArray(count);
    for (int i = 0; i < count; ++i) {
        const KTPoint& point = points->getControlPoints()[static_cast<size_t>(i)];
        array->m_vertices[i] = cpv(point.x, point.y);
    }
    array->autorelease();
    return array;
}

KTPhysicsVectorArray* KTPhysicsVectorArray::createFromLuaTable(lua_State* L, int index)
{
    int entries = 0;
    // Values pushed below would move a relative index.
    if (L != nullptr && index < 0)
        index = lua_gettop(L) + index + 1;
    if (L != nullptr && index >= 1 && index <= lua_gettop(L) && lua_istable(L, index)) {
        while (true) {
            // Counting stops at the first nil, and raw reads bypass metamethods. {1, 2, 3, 4} has
            // 4 entries and so 2 vertices; {1, 2, 3} has an odd 3 and gives none.
            lua_rawgeti(L, index, entries + 1);
            const bool present = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (!present)
                break;
            ++entries;
        }
    }
    auto* array = new KTPhysicsVectorArray(entries % 2 == 0 ? entries / 2 : 0);
    for (int i = 0; i < array->m_nCount; ++i) {
        // Lua counts from 1: the vertex at i = 1 reads entries 3 and 4. A value that is no number
        // reads as 0.
        lua_rawgeti(L, index, 2 * i + 1);
        lua_rawgeti(L, index, 2 * i + 2);
        array->m_vertices[i] = cpv(static_cast<float>(lua_tonumber(L, -2)), static_cast<float>(lua_tonumber(L, -1)));
        lua_pop(L, 2);
    }
    array->autorelease();
    return array;
}

bool KTPhysicsVectorArray::isPolygon(const char* operation) const
{
    if (!ktPhysicsAccept(m_nCount >= 3, operation, "fewer than three vertices"))
        return false;
    for (int i = 0; i < m_nCount; ++i)
        if (!ktPhysicsAcceptFinite(operation, m_vertices[i].x, m_vertices[i].y))
            return false;
    return true;
}

// The library takes the convex hull of a polygon's vertices, so the moment
// is the hull's, whatever the winding or order given.
double KTPhysicsVectorArray::momentForPolygon(float mass, float offsetX, float offsetY) const
{
    if (m_nCount < 3)
        return 0;
    std::vector<cpVect> hull(static_cast<size_t>(m_nCount));
    const int hullCount = cpConvexHull(m_nCount, m_vertices.get(), hull.data(), nullptr, 0);
    // Vertices on one line leave a hull of two points; the 0 then makes the world refuse a moving
    // body.
    if (hullCount < 3)
        return 0;
    return cpMomentForPoly(mass, hullCount, hull.data(), cpv(offsetX, offsetY), 0);
}

} // namespace kite

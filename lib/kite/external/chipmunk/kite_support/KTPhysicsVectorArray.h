#pragma once
// The vertices of a polygon shape, as the physics library takes them: from a
// point array, or from a Lua table of numbers x1, y1, x2, y2... (a value
// that is not a table, or an empty or odd count, gives no vertices).

#include "kite/core/objects/KTObject.h"

#include <memory>

struct cpVect;
struct lua_State;

namespace kite {

class KTPointArray;

class KTPhysicsVectorArray : public KTObject
{
public:
    /// Autoreleased; a null array gives no vertices.
    static KTPhysicsVectorArray* createFromKTPointArray(KTPointArray* points);
    /// Reads the table at index of L, leaving the stack as it was. Each
    /// number is narrowed to a float first.
    static KTPhysicsVectorArray* createFromLuaTable(lua_State* L, int index);

    ~KTPhysicsVectorArray() override;

    int count() const { return m_nCount; }
    const cpVect* data() const { return m_vertices.get(); }

    /// True for at least three finite vertices; logs for operation otherwise.
    bool isPolygon(const char* operation) const;
    /// The moment of inertia of the solid convex hull of the vertices moved
    /// by the offset; 0 when it has no area.
    double momentForPolygon(float mass, float offsetX, float offsetY) const;

private:
    explicit KTPhysicsVectorArray(int count);

    std::unique_ptr<cpVect[]> m_vertices;
    int m_nCount;
};

} // namespace kite

// Physics vectors and the vertex reader of polygons.

#include "kite/core/actions/KTPointArray.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsVector.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsVectorArray.h"

#include "support/ObjectTest.h"

#include <chipmunk/chipmunk.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <vector>

namespace kite {
namespace {

using KTPhysicsVectorTest = test::ObjectTest;

// For (3, 4), perp turns a quarter counter-clockwise to (-y, x) and rperp clockwise to (y, -x),
// and cross(1, 0) is 3 * 0 - 4 * 1 = -4.
TEST_F(KTPhysicsVectorTest, ArithmeticOfThreeFour)
{
    KTPhysicsVector* v = KTPhysicsVector::create(3, 4);
    EXPECT_FLOAT_EQ(v->length(), 5);
    EXPECT_FLOAT_EQ(v->lengthsq(), 25);
    EXPECT_FLOAT_EQ(v->sum(), 7);
    EXPECT_TRUE(v->perp()->equal(-4, 3));
    EXPECT_TRUE(v->rperp()->equal(4, -3));
    EXPECT_TRUE(v->equal(3, 4)) << "perp and rperp make new vectors";
    EXPECT_FLOAT_EQ(v->dot(1, 1), 7);
    EXPECT_FLOAT_EQ(v->cross(1, 0), -4);
    EXPECT_FLOAT_EQ(v->dist(KTPhysicsVector::create(0, 0)), 5);
    // These four work in place, one after the other: (4, 6), (3, 5), (6, 10), then (-6, -10).
    v->add(1, 2);
    v->sub(KTPhysicsVector::create(1, 1));
    v->multi(2);
    v->negate();
    EXPECT_TRUE(v->equal(-6, -10));
    EXPECT_TRUE(KTPhysicsVector::create(0.1f, 0.2f)->equal(0.1f, 0.2f));
}

// Taken as complex numbers, 1 times i is i: x = 1 * 0 - 0 * 1 and y = 1 * 1 + 0 * 0. The receiver
// itself is changed.
TEST_F(KTPhysicsVectorTest, RotateIsComplexMultiplication)
{
    KTPhysicsVector* v = KTPhysicsVector::create(1, 0);
    v->rotate(KTPhysicsVector::create(0, 1));
    EXPECT_TRUE(v->equal(0, 1));
}

// A rotation is clockwise degrees, so 90 points down to (0, -1); an angle is counter-clockwise
// radians, so a quarter turn points up to (0, 1).
TEST_F(KTPhysicsVectorTest, AnglesAreCounterClockwiseAndRotationsClockwise)
{
    KTPhysicsVector* rotation = KTPhysicsVector::createForRotation(90);
    EXPECT_NEAR(rotation->getX(), 0, 1e-6);
    EXPECT_NEAR(rotation->getY(), -1, 1e-6);
    EXPECT_NEAR(rotation->rotation(), 90, 1e-4);
    KTPhysicsVector* angle = KTPhysicsVector::createForAngle(static_cast<float>(M_PI / 2));
    EXPECT_NEAR(angle->getY(), 1, 1e-6);
    EXPECT_NEAR(angle->angle(), M_PI / 2, 1e-6);
}

TEST_F(KTPhysicsVectorTest, LuaTablesGivePairsOfNumbersOrNothing)
{
    lua_State* L = luaL_newstate();
    struct Case {
        const char* table;
        int vertices;
    };
    // An odd number of values gives no vertices at all, not the one whole pair in {1, 2, 3}. With
    // a nil inside, the three pairs before it count and the broken pair does not. A value that is
    // no table still gives an array, an empty one.
    const Case cases[] = {
        {"return {10, 20, 30, 40}", 2}, {"return {1, 2, 3}", 0}, {"return {}", 0},
        {"return {0, 0, 0, 10, 10, 10, nil, 5}", 3}, {"return 'text'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(luaL_dostring(L, c.table), 0);
        const int top = lua_gettop(L);
        // The index -1 is relative to the top, so it stops meaning the table as soon as the reader
        // pushes a value; the absolute index 1 is tried below.
        KTPhysicsVectorArray* array = KTPhysicsVectorArray::createFromLuaTable(L, -1);
        EXPECT_EQ(array->count(), c.vertices);
        EXPECT_EQ(lua_gettop(L), top) << "the stack is left as it was";
        lua_settop(L, 0);
    }
    ASSERT_EQ(luaL_dostring(L, "return {10, 20, 30, 40}"), 0);
    KTPhysicsVectorArray* array = KTPhysicsVectorArray::createFromLuaTable(L, 1);
    ASSERT_EQ(array->count(), 2);
    EXPECT_EQ(array->data()[1].x, 30);
    EXPECT_EQ(array->data()[1].y, 40);
    EXPECT_EQ(KTPhysicsVectorArray::createFromLuaTable(L, 5)->count(), 0) << "past the top";
    lua_close(L);
}

// The 3 is only room reserved; two points were added and two are copied. A null source gives an
// empty array, so callers can use the result without a null check.
TEST_F(KTPhysicsVectorTest, PointArraysAreCopiedInOrder)
{
    KTPointArray* points = KTPointArray::create(3);
    points->add(KTPoint(1, 2));
    points->add(KTPoint(3, 4));
    KTPhysicsVectorArray* array = KTPhysicsVectorArray::createFromKTPointArray(points);
    ASSERT_EQ(array->count(), 2);
    EXPECT_EQ(array->data()[0].y, 2);
    EXPECT_EQ(KTPhysicsVectorArray::createFromKTPointArray(nullptr)->count(), 0);
}

} // namespace
} // namespace kite

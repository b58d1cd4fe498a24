/*
 * Checks that KTLuaValue owns its content, by following an object's retain count and by changing
 * originals after they were copied, and that pushed dictionaries turn into ordinary Lua tables.
 */
#include "LuaTest.h"

#include "kite/core/director/KTLuaValue.h"
#include "support/LifeProbe.h"

#include <gtest/gtest.h>

#include <utility>

namespace kite::test {
namespace {

using KTLuaValueTest = LuaTest;

TEST_F(KTLuaValueTest, ObjectValuesRetainPerCopyAndReleaseOnDestruction)
{
    int deaths = 0;
    auto* object = new LifeProbe(&deaths);
    {
        KTLuaValue value = KTLuaValue::ktobjectValue(object, "KTObject");
        EXPECT_EQ(2u, object->retainCount());
        {
            KTLuaValue copy(value);
            KTLuaValue assigned;
            assigned = copy;
            // The creator, value, copy and assigned hold one reference each. Moving then hands
            // over assigned's reference without adding one, so the count stays at 4.
            EXPECT_EQ(4u, object->retainCount());
            KTLuaValue moved(std::move(assigned));
            EXPECT_EQ(4u, object->retainCount());
            EXPECT_EQ(object, moved.asObject());
            EXPECT_EQ("KTObject", moved.getObjectTypename());
        }
        EXPECT_EQ(2u, object->retainCount());
        value = KTLuaValue::stringValue("replaced");
        EXPECT_EQ(1u, object->retainCount());
    }
    object->release();
    EXPECT_EQ(1, deaths);
}

TEST_F(KTLuaValueTest, CopiesAreDeepAndAssignmentReplacesTheOldContent)
{
    KTLuaValueDict inner;
    inner["n"] = KTLuaValue::intValue(1);
    KTLuaValueDict outer;
    outer["inner"] = KTLuaValue::dictValue(inner);
    KTLuaValue original = KTLuaValue::dictValue(outer);
    KTLuaValue copy = original;
    // Replacing the original after the copy shows that they share nothing. A null C string becomes
    // an empty string.
    original = KTLuaValue::stringValue(nullptr);

    EXPECT_EQ(KTLuaValueTypeString, original.getType());
    EXPECT_EQ("", original.asString());
    EXPECT_EQ(1, copy.asDict().at("inner").asDict().at("n").asInt());

    // A value assigned from inside itself survives the assignment.
    copy = copy.asDict().at("inner");
    // The source sits inside the dictionary that the assignment destroys, so it has to be secured
    // before the old content goes. copy is now the inner dictionary.
    EXPECT_EQ(1, copy.asDict().at("n").asInt());
    copy = copy;
    EXPECT_EQ(1, copy.asDict().at("n").asInt());
}

TEST_F(KTLuaValueTest, PushesBecomePlainLuaValues)
{
    KTLuaValueArray list;
    list.push_back(KTLuaValue::intValue(7));
    list.push_back(KTLuaValue::floatValue(0.5f));
    list.push_back(KTLuaValue::booleanValue(true));
    KTLuaValueDict dict;
    dict["b"] = KTLuaValue::stringValue(std::string("ab\0cd", 5));
    dict["a"] = KTLuaValue::arrayValue(list);
    dict["none"] = KTLuaValue::ktobjectValue(nullptr, nullptr);
    // The key has four bytes with a zero in the middle. Cut at the zero it would be found as t.k,
    // which has to be nil.
    dict[std::string("k\0ey", 4)] = KTLuaValue::intValue(5);
    m_stack->pushKTLuaValueDict(dict);
    lua_setglobal(L, "t");

    // evaluate reads its result as a C string, which ends at the first zero byte, so only "ab" of
    // the five bytes shows here.
    EXPECT_EQ("ab", evaluate("t.b"));
    EXPECT_EQ("7 0.5 true 3", evaluate("table.concat({t.a[1], t.a[2], tostring(t.a[3]), #t.a}, ' ')"));
    EXPECT_EQ("nil", evaluate("t.none"));
    // Keys keep every byte, as values do.
    EXPECT_EQ("5 nil", evaluate("tostring(t['k\\0ey']) .. ' ' .. tostring(t.k)"));
}

} // namespace
} // namespace kite::test

// Engine objects from scripts: ownership, death, strings, containers and
// boxed values.

#include "BindingTest.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTString.h"

namespace kite::test {

using ObjectsTest = BindingTest;

TEST_F(ObjectsTest, ADeadObjectIsNullAndRefusesCalls)
{
    // `create` leaves the object to the autorelease pool, while `new` and the call form
    // `KTBool(true)` give the script a reference of its own. That is why only `b` dies when the
    // pools drain.
    run("b = KTBool:create(true) kept = KTBool:new(false) called = KTBool(true)");
    EXPECT_EQ("1", eval("kept:retainCount()"));
    EXPECT_EQ("true", eval("kept:isSingleReference()"));
    drainPools();
    EXPECT_EQ("true", eval("tolua.isnull(b)"));
    EXPECT_EQ("false", eval("tolua.isnull(kept)"));
    EXPECT_EQ("invalid 'self' in function 'getValue'", errorOf("b:getValue()"));
    // Objects the script owns live until it releases them.
    run("kept:release() called:release()");
    EXPECT_EQ("true", eval("tolua.isnull(kept) and tolua.isnull(called)"));
    // The acceptance form: no position in the message.
    run("node = KTNode:create()");
    // Self counts as argument #1, so the surplus 1 is #2. `select(2, pcall(...))` picks the error
    // message.
    EXPECT_EQ("error in function 'getTag'.\n     argument #2 is 'number'; '[no object]' expected.\n",
              eval("select(2, pcall(node.getTag, node, 1))"));
    drainPools();
    EXPECT_EQ("invalid 'self' in function 'getTag'", eval("select(2, pcall(node.getTag, node))"));
}

TEST_F(ObjectsTest, StringsReadTheirText)
{
    run("s = KTString:create('-1') e = KTString:create('') t = KTString:create('abc')");
    // '-1' read as unsigned wraps to 2^32 - 1 = 4294967295. 'false' and '0' are false, but the
    // comparison is case-sensitive, so 'False' is true. The copy belongs to the script, so its
    // type is read before the release that ends it.
    const Expectation cases[] = {
        {"s:intValue()", "-1"},
        {"s:uintValue()", "4294967295"},
        {"e:boolValue()", "false"},
        {"KTString:create('false'):boolValue()", "false"},
        {"KTString:create('0'):boolValue()", "false"},
        {"KTString:create('False'):boolValue()", "true"},
        {"t:length() .. t:getCString()", "3abc"},
        {"t:compare('abd') < 0", "true"},
        {"t:isEqual(KTString:create('abc')) and not t:isEqual(nil)", "true"},
        {"local c = t:copy(); local name = tolua.type(c); c:release(); name", "KTString"},
        {"KTString:createWithContentsOfFile('/no/such/file')", "nil"},
        {"KTString:create(5):getCString()", "5"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(ObjectsTest, ArraysHoldObjectsAndCheckTheirIndices)
{
    run("a = KTArray:create() x = KTString:create('x') y = KTString:create('y')\n"
        "a:addObject(x) a:addObject(y)");
    // The cases run in order and change `a`: inserting at 2, equal to the count, is allowed and
    // gives x y z; the exchange gives z y x; removing the first leaves y x. The error cases below
    // rely on that final count of 2. Lookup goes by identity, so a new string 'x' is not found and
    // the answer is 4294967295.
    const Expectation cases[] = {
        {"a:objectAtIndex(0) == x", "true"},
        {"tolua.type(a:objectAtIndex(1))", "KTString"},
        {"a:indexOfObject(KTString:create('x'))", "4294967295"},
        {"a:containsObject(y)", "true"},
        {"a:insertObject(KTString:create('z'), 2); a:count()", "3"},
        {"a:exchangeObjectAtIndex(0, 2); a:objectAtIndex(2) == x", "true"},
        {"a:removeObjectAtIndex(0); a:count()", "2"},
        {"a:lastObject() == x", "true"},
        {"KTArray:create():lastObject()", "nil"},
        {"KTArray:createWithArray(a):count()", "2"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    // Index 2 is one past the end and is refused for reading, while `insertObject` refuses only
    // from 3 on. A negative index is reported as 0. A refused call leaves the array unchanged, so
    // the count stays 2 throughout.
    const Expectation errors[] = {
        {"a:objectAtIndex(2)", "index 2 out of range in function 'objectAtIndex' (count 2)"},
        {"KTArray:create():objectAtIndex(-1)", "index 0 out of range in function 'objectAtIndex' (count 0)"},
        {"a:insertObject(x, 3)", "index 3 out of range in function 'insertObject' (count 2)"},
        {"a:exchangeObjectAtIndex(0, 9)", "index 9 out of range in function 'exchangeObjectAtIndex' (count 2)"},
        {"a:replaceObjectAtIndex(5, x)", "index 5 out of range in function 'replaceObjectAtIndex' (count 2)"},
        {"a:fastRemoveObjectAtIndex(2)", "index 2 out of range in function 'fastRemoveObjectAtIndex' (count 2)"},
    };
    for (const Expectation& c : errors)
        EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
}

TEST_F(ObjectsTest, RemovingWithoutReleaseHandsTheReferenceToTheScript)
{
    // With false, the array takes `kept` out without releasing it, so the array's reference passes
    // to the script. The plain call releases, which leaves `gone` to the pool alone.
    run("a = KTArray:create() kept = KTString:create('kept') gone = KTString:create('gone')\n"
        "a:addObject(gone) a:addObject(kept)\n"
        "a:removeLastObject(false) a:removeLastObject()");
    drainPools();
    EXPECT_EQ("true", eval("tolua.isnull(a) and tolua.isnull(gone)"));
    EXPECT_EQ("kept", eval("kept:getCString()"));
    // Gives up the reference taken over from the array; it was the last one, so the object dies at
    // once.
    run("kept:release()");
    EXPECT_EQ("true", eval("tolua.isnull(kept)"));
    // replaceObjectAtIndex always releases what it replaces, whatever its flag.
    run("b = KTArray:create() b:retain() old = KTString:create('old') b:addObject(old)\n"
        "b:replaceObjectAtIndex(0, KTString:create('new'), false)");
    // `b` was retained so that it outlives this drain; the release at the end of the test balances
    // that.
    drainPools();
    EXPECT_EQ("true new", eval("tostring(tolua.isnull(old)) .. ' ' .. b:objectAtIndex(0):getCString()"));
    run("b:release()");
}

TEST_F(ObjectsTest, DictionariesTakeTextOrIntegerKeys)
{
    run("d = KTDictionary:create() v = KTString:create('v') d:setObject(v, 'key')\n"
        "n = KTDictionary:create() n:setObject(v, '5')");
    // A missing key gives nil from `objectForKey`'s neighbour `allKeys` only when the dictionary
    // is empty; `valueForKey` answers a string object instead. Text '5' and number 5 name the same
    // entry. The removal comes last because it empties `d`.
    const Expectation cases[] = {
        {"d:objectForKey('key') == v", "true"},
        {"d:valueForKey('missing'):getCString() == ''", "true"},
        {"d:count()", "1"},
        {"tolua.type(d:allKeys():objectAtIndex(0))", "KTString"},
        // A numeric text is an integer key.
        {"tolua.type(n:allKeys():objectAtIndex(0))", "KTInteger"},
        {"n:objectForKey(5) == v", "true"},
        {"KTDictionary:create():allKeys()", "nil"},
        {"d:removeObjectForKey('key'); d:count()", "0"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(ObjectsTest, SetsCopyWithTheirOwnReference)
{
    run("s = KTSet:create() o = KTString:create('o') s:addObject(o) c = s:copy()");
    EXPECT_EQ("1", eval("c:count()"));
    // The copy holds the same object `o`, not a duplicate of it.
    EXPECT_EQ("true", eval("c:containsObject(o) and c:anyObject() == o"));
    EXPECT_EQ("KTSet", eval("tolua.type(c)"));
    drainPools();
    // The script owns the copy, so draining the pools does not end it; the release below does.
    EXPECT_EQ("false", eval("tolua.isnull(c)"));
    run("c:release()");
}

TEST_F(ObjectsTest, BoxedValuesKeepTheirTypes)
{
    // 0.1 has no exact binary form: stored as a float and widened again it differs from Lua's
    // double 0.1, while KTDouble returns it unchanged. Objects from `new` are owned by the script,
    // so each value is read before its release.
    const Expectation cases[] = {
        {"local b = KTFloat:new(0.1); local v = b:getValue(); b:release(); v == 0.1", "false"},
        {"local b = KTDouble:new(0.1); local v = b:getValue(); b:release(); v == 0.1", "true"},
        {"KTInteger:create(7):getValue()", "7"},
        {"KTBool:create(nil):getValue()", "false"},
        {"tolua.type(KTDouble:create(1))", "KTDouble"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(ObjectsTest, ElementsArriveWithTheirDynamicClass)
{
    // Filled natively: Lua reads the element back as a KTString.
    KTArray* array = KTArray::create();
    array->addObject(KTString::create("native"));
    run("holder = KTArray:create()");
    lua_getglobal(L, "holder");
    // Adds the native array's elements to the one Lua holds, so the string enters without passing
    // through a script.
    static_cast<KTArray*>(*static_cast<void**>(lua_touserdata(L, -1)))->addObjectsFromArray(array);
    lua_settop(L, 0);
    // The type comes from the object itself, since no Lua code ever named its class.
    EXPECT_EQ("KTString native", eval("tolua.type(holder:objectAtIndex(0)) .. ' ' .. holder:objectAtIndex(0):getCString()"));
}

} // namespace kite::test

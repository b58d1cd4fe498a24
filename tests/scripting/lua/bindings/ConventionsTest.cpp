// The shape every bound function shares: argument and self errors, overload
// chains, number conversion, variables, views, class tables and constants.

#include "BindingTest.h"

#include "kite/scripting/lua/bindings/tolua_kite_support.h"

#include <cmath>
#include <limits>

namespace kite::test {

using ConventionsTest = BindingTest;

TEST_F(ConventionsTest, ArgumentErrorsNameTheFunctionAndTheFirstFailingCheck)
{
    run("node = KTNode:create() child = KTNode:create() p = KTPoint(1, 2)");
    const Expectation cases[] = {
        // An extra argument fails the end-of-arguments check.
        {"node:getTag(1)", "error in function 'getTag'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        // A dot instead of a colon: child is self, the child argument is missing.
        {"node.addChild(child)", "error in function 'addChild'.\n     argument #2 is '[no object]'; 'KTNode' expected.\n"},
        // The chain reports the first variant's failure (argument 3 of (KTNode, number, number)).
        {"node:addChild(child, 'x')", "error in function 'addChild'.\n     argument #3 is 'string'; 'number' expected.\n"},
        {"node:setPosition(1)", "error in function 'setPosition'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
        // Value arguments refuse nil with "value".
        {"ktpAdd(nil, p)", "error in function 'ktpAdd'.\n     argument #1 is 'nil'; 'value' expected.\n"},
        {"node:setPosition(nil)", "error in function 'setPosition'.\n     argument #2 is 'nil'; 'number' expected.\n"},
        // Handler arguments: nil is refused as a value, anything else as a function.
        {"node:addNodeEventListener(NODE_EVENT, nil)",
         "error in function 'addNodeEventListener'.\n     argument #3 is 'nil'; 'value' expected.\n"},
        {"node:addNodeEventListener(NODE_EVENT, 5)",
         "error in function 'addNodeEventListener'.\n     argument #3 is 'number'; '[not function]' expected.\n"},
        // A wrong self type is argument #1; a class function wants its own class table.
        {"KTNode.getTag(KTArray:create())", "error in function 'getTag'.\n     argument #1 is 'KTArray'; 'KTNode' expected.\n"},
        {"KTArray.create(KTDictionary)", "error in function 'create'.\n     argument #1 is 'class KTDictionary'; 'KTArray' expected.\n"},
        {"node:create()", "error in function 'create'.\n     argument #1 is 'KTNode'; 'KTNode' expected.\n"},
        // A constant view is refused where a writable value is expected.
        {"ktColor3B.delete(node:getColor())",
         "error in function 'delete'.\n     argument #1 is 'const ktColor3B'; 'ktColor3B' expected.\n"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, errorOf(std::string("local p = p; ") + c.expression)) << c.expression;
}

TEST_F(ConventionsTest, NullSelfRaisesTheSelfErrorNamingTheEngineOperation)
{
    run("node = KTNode:create()");
    const Expectation cases[] = {
        {"KTNode.getTag(nil)", "invalid 'self' in function 'getTag'"},
        {"node.getPositionInKTPoint(nil)", "invalid 'self' in function 'getPosition'"},
        {"node.addNodeEventListener(nil, 0, print)", "invalid 'self' in function 'addScriptEventListener'"},
        {"node.getBoundingBox(nil)", "invalid 'self' in function 'boundingBox'"},
        {"KTPoint.getLength(nil)", "invalid 'self' in function 'getLength'"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
}

TEST_F(ConventionsTest, OverloadChainsPickTheVariantByArguments)
{
    run("parent = KTNode:create() child = KTNode:create() child:setZOrder(5) child:setTag(9)");
    const Expectation cases[] = {
        // (3) keeps the child's own z-order and tag, (2) its tag, (1) sets both.
        {"parent:addChild(child); child:getZOrder() .. '/' .. child:getTag()", "5/9"},
        {"child:removeFromParent(); parent:addChild(child, 2); child:getZOrder() .. '/' .. child:getTag()", "2/9"},
        {"child:removeFromParent(); parent:addChild(child, 3, 7); child:getZOrder() .. '/' .. child:getTag()", "3/7"},
        {"parent:setPosition(KTPoint(4, 5)); parent:getPositionX() .. ',' .. parent:getPositionY()", "4,5"},
        {"parent:setPosition('6', 7); parent:getPositionX() .. ',' .. parent:getPositionY()", "6,7"},
        // Out-parameters come back in order; their initial values are overwritten.
        {"table.concat({parent:getPosition()}, ',')", "6,7"},
        {"table.concat({parent:getPosition(100, 200)}, ',')", "6,7"},
        {"KTPoint:new_local(KTSize(3, 4)).y", "4"},
        {"KTSize(KTPoint(1, 2)).width", "1"},
        {"KTRect(KTRect(1, 2, 3, 4)).size.height", "4"},
        {"KTRect().origin.x", "0"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(ConventionsTest, NumbersSaturateToTheParameterType)
{
    run("node = KTNode:create() c = ktColor4B() blend = ktBlendFunc() tv = kt_timeval()");
    const Expectation cases[] = {
        {"node:setTag(3.9); node:getTag()", "3"},
        {"node:setTag(-3.9); node:getTag()", "-3"},
        {"node:setTag(1e20); node:getTag()", "2147483647"},
        {"node:setTag(-1e20); node:getTag()", "-2147483648"},
        {"node:setTag(0/0); node:getTag()", "0"},
        {"node:setTag(1/0); node:getTag()", "2147483647"},
        {"node:setTag('12'); node:getTag()", "12"},
        // 8-bit channels keep the low 8 bits of the integer part.
        {"node:setOpacity(300); node:getOpacity()", "44"},
        {"c.a = 300; c.a", "44"},
        {"c.r = -1; c.r", "255"},
        {"local k = ktc3(256, -1, 3.7); k.r .. ',' .. k.g .. ',' .. k.b", "0,255,3"},
        // Unsigned parameters: negative gives 0.
        {"blend.src = -5; blend.src", "0"},
        {"blend.dst = 5e9; blend.dst", "4294967295"},
        // Floats round to single precision and stay finite.
        {"node:setScaleX(0.1); node:getScaleX() == 0.1", "false"},
        {"node:setScaleX(1e300); node:getScaleX() > 3e38", "true"},
        {"tv.tv_usec = 1.9; tv.tv_usec", "1"},
        {"tv.tv_sec = 2^40 + 0.5; tv.tv_sec", "1099511627776"},
        {"local b = KTInteger:new(2.9); local v = b:getValue(); b:release(); v", "2"},
        {"local b = KTInteger:new(-2.9); local v = b:getValue(); b:release(); v", "-2"},
        // An explicit nil is a present boolean: false.
        {"node:setVisible(nil); node:isVisible()", "false"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST(NumberRules, NaNReachesOnlyTheFloatsWhoseOperationsCheckIt)
{
    using bindings::NumberRule;
    using bindings::numberAs;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const float floatMax = std::numeric_limits<float>::max();
    const float floatInf = std::numeric_limits<float>::infinity();
    const float floatNaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        double number;
        float common;
        float keepsNaN;
    } cases[] = {
        {0.5, 0.5f, 0.5f},           {1e300, floatMax, floatMax}, {-1e300, -floatMax, -floatMax},
        {inf, floatInf, floatInf},   {-inf, -floatInf, -floatInf}, {nan, 0.0f, floatNaN},
    };
    for (const auto& c : cases) {
        const float common = numberAs<float>(c.number);
        const float kept = numberAs<float, NumberRule::keepsNaN>(c.number);
        EXPECT_EQ(c.common, common) << c.number;
        if (std::isnan(c.keepsNaN))
            EXPECT_TRUE(std::isnan(kept)) << c.number;
        else
            EXPECT_EQ(c.keepsNaN, kept) << c.number;
    }
    EXPECT_EQ(0.0, numberAs<double>(nan));
    EXPECT_TRUE(std::isnan(numberAs<double, NumberRule::keepsNaN>(nan)));
}

TEST_F(ConventionsTest, VariablesCheckTheirValueAndFieldsAreViewsOfTheirOwner)
{
    run("r = KTRect(1, 2, 3, 4) fd = ktFontDefinition()");
    const Expectation cases[] = {
        // A field reference writes through and keeps its own class.
        {"r.origin.x = 5; r.origin.x .. ',' .. r:getMinX()", "5,5"},
        {"local o = r.origin; o.y = 9; r:getMinY()", "9"},
        {"tolua.type(r.size) .. ',' .. tolua.type(r)", "KTSize,KTRect"},
        {"r.size = KTSize(7, 8); r:getMaxX()", "12"},
        {"r.origin = KTPoint(0, 0); r:getMinX()", "0"},
        // The definition's start values and text field.
        {"fd.m_alignment .. fd.m_vertAlignment .. fd.m_fontFillColor.r .. '[' .. fd.m_fontName .. ']'", "10255[]"},
        {"fd.m_fontName = 'Arial'; fd.m_fontName = nil; '[' .. fd.m_fontName .. ']'", "[]"},
        {"fd.m_dimensions.width = 100; fd.m_dimensions.width", "100"},
        {"fd.m_alignment = 7; fd.m_alignment", "2"},
        {"local other = ktFontDefinition(); fd.m_stroke = other.m_stroke; tolua.type(fd.m_shadow)", "ktFontShadow"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;

    EXPECT_EQ("invalid type in variable assignment.\n     value is 'nil'; 'value' expected.\n", errorOf("r.size = nil"));
    EXPECT_EQ("invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n",
              errorOf("r.origin.x = 'a'"));
}

TEST_F(ConventionsTest, ViewsOfADeadOwnerAreNullNotDangling)
{
    run("node = KTNode:create() node:retain() colour = node:getColor() cfg = ktColor3B:new()");
    EXPECT_EQ("255", eval("colour.r"));
    run("node:setColor(ktc3(1, 2, 3))");
    EXPECT_EQ("1", eval("colour.r"));
    EXPECT_EQ("true", eval("ktc3BEqual(colour, node:getDisplayedColor())"));
    run("node:release()");
    drainPools();
    EXPECT_EQ("true", eval("tolua.isnull(node)"));
    EXPECT_EQ("true", eval("tolua.isnull(colour)"));
    EXPECT_EQ("invalid 'self' in accessing variable 'r'", errorOf("return colour.r"));
    EXPECT_EQ("error in function 'ktc3BEqual'.\n     argument #1 is 'const ktColor3B'; 'const ktColor3B' expected.\n",
              errorOf("return ktc3BEqual(colour, colour)"));
    // A view is never the script's to delete.
    EXPECT_EQ("invalid 'self' in function 'delete'", errorOf("ktFontDefinition().m_fontFillColor:delete()"));
    // A deleted value: it and its views are null.
    run("cfg:delete()");
    EXPECT_EQ("true", eval("tolua.isnull(cfg)"));
    EXPECT_EQ("invalid 'self' in function 'delete'", errorOf("cfg:delete()"));
}

TEST_F(ConventionsTest, ReplacedClassFunctionsAreKeptAndCanBeReset)
{
    run("parent = KTNode:create() child = KTNode:create()\n"
        "KTNode.addChild = function() end\n"
        "parent:addChild(child)");
    EXPECT_EQ("0", eval("parent:getChildrenCount()"));
    EXPECT_EQ("function", eval("type(tolua.getcfunction(KTNode, 'addChild'))"));
    run("tolua.resetcfunction(KTNode, 'addChild') parent:addChild(child)");
    EXPECT_EQ("1", eval("parent:getChildrenCount()"));
    // Nothing replaced: nothing changes.
    run("local before = KTNode.getTag tolua.resetcfunction(KTNode, 'getTag') assert(KTNode.getTag == before)");
    EXPECT_EQ("Invalid argument #2 to getcfunction: string expected.", errorOf("tolua.getcfunction(KTNode, {})"));
    EXPECT_EQ("Invalid argument #1 to getcfunction: class or object expected.", errorOf("tolua.getcfunction(1, 'x')"));
}

TEST_F(ConventionsTest, ObjectsKeepTheirIdentityAndTheirScriptFields)
{
    run("parent = KTNode:create() child = KTNode:create() parent:addChild(child, 0, 7) child.answer = 42");
    EXPECT_EQ("true", eval("parent:getChildByTag(7) == child"));
    EXPECT_EQ("42", eval("parent:getChildByTag(7).answer"));
    // Methods still resolve for an object with fields, and a field may shadow one.
    EXPECT_EQ("7", eval("child:getTag()"));
    run("child.getTag = function() return 'mine' end");
    EXPECT_EQ("mine", eval("child:getTag()"));
    EXPECT_EQ("-1", eval("parent:getTag()"));
    // A peer given with tolua.setpeer is seen too.
    run("local other = KTNode:create() tolua.setpeer(other, {label = 'peer'}) holder = other");
    EXPECT_EQ("peer -1", eval("holder.label .. ' ' .. holder:getTag()"));
}

TEST_F(ConventionsTest, ClassTablesAreProxiesOfTheirClasses)
{
    EXPECT_EQ("class KTNode", eval("tolua.type(KTNode)"));
    EXPECT_EQ("true", eval("getmetatable(KTNode) == getmetatable(KTNode:create())"));
    // Class functions are found through descendants' class tables.
    EXPECT_EQ("true", eval("KTNode.retain == KTObject.retain"));
    EXPECT_EQ("Attempt to call a non-callable object.", errorOf("KTNode()"));
    EXPECT_EQ("3", eval("KTPoint(3, 4).x"));
    // Opening the module again (a later module registering into the same
    // classes) keeps the class tables and what scripts put into them.
    run("savedNode = KTNode KTNode.extra = 5");
    tolua_Kite_open(L);
    lua_settop(L, 0);
    EXPECT_EQ("true 5 0", eval("tostring(savedNode == KTNode) .. ' ' .. KTNode.extra .. ' ' .. KTNode:create():getChildrenCount()"));
}

TEST_F(ConventionsTest, TypesWithoutClassTableAreRegisteredTypes)
{
    // Each has its metatable and its "const" twin, and no class table.
    for (const char* name : {"KTTouch", "KTEvent", "KTGridBase", "ktFontShadow", "ktFontStroke", "SEL_MenuHandler",
                             "KTAffineTransform", "KTTextureAtlas", "KTGLProgram"}) {
        const std::string type = name;
        EXPECT_EQ("table table nil", eval("local r = debug.getregistry(); type(r['" + type + "']) .. ' ' .. "
                                          "type(r['const " + type + "']) .. ' ' .. type(rawget(_G, '" + type + "'))"))
            << name;
    }
}

TEST_F(ConventionsTest, ConstantsHaveTheirValues)
{
    const Expectation cases[] = {
        {"kLanguageRussian", "7"},
        {"kKTTransitionOrientationUpOver", "0"},
        {"kKTDirectorProjectionDefault", "1"},
        {"kKTFlipedAll", "3758096384"},
        {"kKTFlippedMask", "536870911"},
        {"kKTParticleDurationInfinity", "-1"},
        {"GL_ONE_MINUS_SRC_ALPHA", "771"},
        {"kKTTouchesOneByOne", "1"},
        {"kTableCellTouched", "nil"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    run("for k, v in pairs(_G) do assert(not (k:find('^kLanguage') and v == 6), k) end");
}

} // namespace kite::test

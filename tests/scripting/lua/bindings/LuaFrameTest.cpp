// The bindings' checks read the call's frame directly where the layout was
// verified, else through the API: both give every result and every error
// alike, and the direct reads are on where the tests run.

#include "BindingTest.h"

#include "kite/scripting/lua/bindings/LuaFrame.h"

namespace kite::test {

class LuaFrameTest : public BindingTest
{
protected:
    void TearDown() override
    {
        bindings::frame::g_enabled = m_enabled;
        BindingTest::TearDown();
    }

    /// What the chunk returns (as text) or its error, run with the direct
    /// reads on or off.
    std::string outcome(const std::string& chunk, bool direct)
    {
        bindings::frame::g_enabled = direct;
        std::string text;
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            text = "error: " + withoutPosition(lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
        else
            text = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        bindings::frame::g_enabled = m_enabled;
        lua_settop(L, 0);
        return text;
    }

private:
    const bool m_enabled = bindings::frame::g_enabled;
};

TEST_F(LuaFrameTest, TheLayoutIsVerifiedWhereTheTestsRun)
{
    EXPECT_TRUE(bindings::frame::enabled());
}

TEST_F(LuaFrameTest, DirectReadsAndTheApiGiveTheSameResultsAndErrors)
{
    run("node = KTNode:create() node:retain() sprite = KTSprite:create() sprite:retain()"
        " layer = KTLayer:create() layer:retain() child = KTNode:create() child:retain()"
        " array = KTArray:create() array:retain() dead = KTNode:create()");
    drainPools();
    const Expectation cases[] = {
        {"node:setPosition(3, 4) return node:getPositionX() .. ',' .. node:getPositionY()", "3,4"},
        {"return select('#', node:getPositionX())", "1"},
        // A descendant's instance, then (remembered) again, then another descendant.
        {"sprite:setPosition(5, 6) sprite:setPosition(7, 8) return sprite:getPositionX()", "7"},
        {"sprite:setPosition(1, 1) layer:setPosition(2, 3) return layer:getPositionY()", "3"},
        // Another class after a remembered descendant is still refused.
        {"sprite:setPosition(1, 1) return KTNode.setPosition(array, 1, 2)",
         "error: error in function 'setPosition'.\n     argument #1 is 'KTArray'; 'KTNode' expected.\n"},
        // Userdata without a metatable or with a foreign one, a class table, nil.
        {"return KTNode.getPositionX(newproxy())",
         "error: error in function 'getPositionX'.\n     argument #1 is 'userdata'; 'KTNode' expected.\n"},
        {"return KTNode.getPositionX(newproxy(true))",
         "error: error in function 'getPositionX'.\n     argument #1 is '[undefined]'; 'KTNode' expected.\n"},
        {"return KTNode.getPositionX(KTNode)",
         "error: error in function 'getPositionX'.\n     argument #1 is 'class KTNode'; 'KTNode' expected.\n"},
        {"return KTNode.getPositionX(nil)", "error: invalid 'self' in function 'getPositionX'"},
        {"return dead:getPositionX()", "error: invalid 'self' in function 'getPositionX'"},
        // Numbers: a numeric string, 0 (the full check), NaN, nil, too few, too many.
        {"node:setPosition('6', 7) return node:getPositionX()", "6"},
        {"node:setPosition(0, 0) return node:getPositionY()", "0"},
        {"node:setPosition(0 / 0, 1) return node:getPositionX()", "0"},
        {"return node:setPosition('x', 1)",
         "error: error in function 'setPosition'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"return node:setPosition(nil)",
         "error: error in function 'setPosition'.\n     argument #2 is 'nil'; 'number' expected.\n"},
        {"return node:setPosition(1)",
         "error: error in function 'setPosition'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
        {"return node:getPositionX(1)",
         "error: error in function 'getPositionX'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        // Booleans: true, false, nil (false), any other value refused, absent with and without a default.
        {"node:setVisible(false) local hidden = node:isVisible() node:setVisible(true)"
         " return tostring(hidden) .. ',' .. tostring(node:isVisible())",
         "false,true"},
        {"node:setVisible(nil) return tostring(node:isVisible())", "false"},
        {"return node:setVisible(1)",
         "error: error in function 'setVisible'.\n     argument #2 is 'number'; 'boolean' expected.\n"},
        {"return node:setVisible()",
         "error: error in function 'setVisible'.\n     argument #2 is '[no object]'; 'boolean' expected.\n"},
        {"node:addChild(child) child:removeFromParentAndCleanup() return child:getParent()", "nil"},
        // Overload chains and optional numbers.
        {"node:setPosition(KTPoint(4, 5)) return node:getPositionY()", "5"},
        {"node:addChild(child, 3, 7) return child:getZOrder() .. '/' .. child:getTag()", "3/7"},
    };
    for (const Expectation& c : cases) {
        for (const bool direct : {true, false}) {
            EXPECT_EQ(c.expected, outcome(c.expression, direct)) << c.expression << (direct ? "" : " (through the API)");
            run("if child:getParent() then child:removeFromParent() end");
        }
    }
    run("node:release() sprite:release() layer:release() child:release() array:release()");
}

// The index event of a class with variables (a list view's) and the push of
// objects the state already knows, through the frame and through the API.
TEST_F(LuaFrameTest, IndexEventsAndKnownObjectPushesGiveTheSameResults)
{
    run("lv = ListView:create() lv:retain() item = Widget:create() lv:pushBackCustomItem(item) item.mark = 'm'"
        " other = ListView:create() other:retain()");
    const Expectation cases[] = {
        {"lv:setPosition(3, 4) return lv:getPositionX() .. ',' .. tostring(lv.absent)", "3,nil"},
        {"return tostring(lv:getItem(0) == item) .. ',' .. lv:getItem(0).mark .. ',' .. tostring(lv:getItem(1))",
         "true,m,nil"},
        {"return tolua.type(lv.__UIScrollInterface__) .. ',' .. tolua.type(ListView.create(ListView))",
         "UIScrollInterface,ListView"},
        // The first peer of the class, then lookups with peers about.
        {"other.getItem = function() return 'own' end return other:getItem(0) .. ',' .. tostring(lv:getItem(0) == item)",
         "own,true"},
    };
    for (const Expectation& c : cases) {
        for (const bool direct : {true, false})
            EXPECT_EQ(c.expected, outcome(c.expression, direct)) << c.expression << (direct ? "" : " (through the API)");
    }
    run("lv:release() other:release()");
}

} // namespace kite::test

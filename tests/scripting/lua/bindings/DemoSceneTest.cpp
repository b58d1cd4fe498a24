// The demo game's script run as the player runs it, against the real
// bindings: it builds its scene, flies its kites from the scheduled function
// and moves the ring to touches injected through the GL view; its sprite
// sheet makes the colour picker whole.

#include "DirectorBindingTest.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/scripting/lua/KTLuaEngine.h"

#include <string>

namespace kite::test {

class DemoSceneTest : public DirectorBindingTest
{
protected:
    void SetUp() override
    {
        DirectorBindingTest::SetUp();
        KTFileUtils::sharedFileUtils()->setSearchPaths({KITE_DEMO_ROOT "/"});
        ASSERT_EQ(0, KTLuaEngine::defaultEngine()->executeScriptFile(KITE_DEMO_ROOT "/scripts/main.lua"));
        frames(1);
        // What the tests look at, found through the scene the script ran.
        run("scene = KTDirector:sharedDirector():getRunningScene() local kids = scene:getChildren()\n"
            "batch = kids:objectAtIndex(2) ring = kids:objectAtIndex(kids:count() - 1)\n"
            "kite = batch:getChildren():objectAtIndex(0)");
    }

    /// One touch of id 1 at a view point (origin top left, y down).
    void touch(void (KTEGLViewProtocol::*phase)(int, int[], float[], float[]), float x, float y)
    {
        int ids[] = {1};
        float xs[] = {x};
        float ys[] = {y};
        (view.*phase)(1, ids, xs, ys);
    }

    /// "x,y" of a node's position, rounded to whole points.
    std::string positionOf(const std::string& node)
    {
        return eval("string.format('%.0f,%.0f', " + node + ":getPositionX(), " + node + ":getPositionY())");
    }
};

TEST_F(DemoSceneTest, TheSceneHoldsASkyABatchOfKitesAndTheRing)
{
    const Expectation cases[] = {
        {"scene:getChildrenCount()", "4"},
        {"tolua.type(scene:getChildren():objectAtIndex(0))", "KTLayerColor"},
        {"tolua.type(scene:getChildren():objectAtIndex(1))", "KTLayerGradient"},
        {"tolua.type(batch) .. ' ' .. batch:getChildrenCount()", "KTSpriteBatchNode 120"},
        {"tolua.type(ring)", "KTSprite"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    EXPECT_EQ("240,160", positionOf("ring"));
}

TEST_F(DemoSceneTest, TheScheduledFunctionFliesTheKitesWithinTheWindow)
{
    const std::string start = positionOf("kite");
    frames(30);
    EXPECT_NE(start, positionOf("kite"));
    frames(600);
    EXPECT_EQ("true", eval("local ok = true; for i = 0, batch:getChildrenCount() - 1 do"
                           " local k = batch:getChildren():objectAtIndex(i);"
                           " local x, y = k:getPosition();"
                           " ok = ok and x >= 0 and x <= 480 and y >= 0 and y <= 320 end; ok"));
}

TEST_F(DemoSceneTest, TheRingFollowsTheTouch)
{
    touch(&KTEGLViewProtocol::handleTouchesBegin, 100, 50);
    EXPECT_EQ("100,270", positionOf("ring"));
    touch(&KTEGLViewProtocol::handleTouchesMove, 300, 200);
    frames(1);
    EXPECT_EQ("300,120", positionOf("ring"));
    touch(&KTEGLViewProtocol::handleTouchesEnd, 300, 200);
    touch(&KTEGLViewProtocol::handleTouchesMove, 10, 10);
    EXPECT_EQ("300,120", positionOf("ring"));
}

TEST_F(DemoSceneTest, TheDemosSpriteSheetMakesAWholeColourPicker)
{
    run("picker = KTControlColourPicker:create() picker:setColor(ktc3(0, 255, 0))");
    EXPECT_EQ("170x150", eval("picker:getContentSize().width .. 'x' .. picker:getContentSize().height"));
    EXPECT_EQ("120", eval("string.format('%.0f', KTControlHuePicker.getHue(picker:getChildren():objectAtIndex(1)))"))
        << "the ring's dragger follows a green colour";
}

} // namespace kite::test

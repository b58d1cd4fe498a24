// The director from scripts: scene changes that take effect at the next
// frame, sizes and conversions, pause and resume, the objects it owns, the
// end of the director, and the errors that name endToLua's engine method.

#include "DirectorBindingTest.h"

#include "kite/core/platform/ios/KTEGLView.h"

namespace kite::test {

// Both runWithScene and replaceScene only note the scene to come, so each half of the test reads
// getRunningScene once before a frame and once after it.
TEST_F(DirectorBindingTest, TheRunningSceneChangesAtTheNextFrame)
{
    // The script names are globals on purpose: every run and eval is a chunk of its own, and a
    // local would be gone by the next one. `right` is read in the same chunk as runWithScene, with
    // no frame in between, hence nil.
    run("d = KTDirector:sharedDirector() before = d:getRunningScene()\n"
        "scene = KTScene:create() d:runWithScene(scene) right = d:getRunningScene()");
    EXPECT_EQ("nil nil", eval("tostring(before) .. ' ' .. tostring(right)"));
    frames(1);
    EXPECT_EQ("true", eval("d:getRunningScene() == scene"));
    EXPECT_EQ("true", eval("scene:isRunning()"));

    run("other = KTScene:create() d:replaceScene(other)");
    EXPECT_EQ("true", eval("d:getRunningScene() == scene"));
    frames(1);
    // By now the frame has drained its pool, so `other` lives only because the director holds it;
    // a bare Lua variable would not have kept it.
    EXPECT_EQ("true", eval("d:getRunningScene() == other and not tolua.isnull(other)"));
    // The replaced scene was the stack's only reference: it died with the frame.
    EXPECT_EQ("true", eval("tolua.isnull(scene)"));
}

TEST_F(DirectorBindingTest, TheSceneStackPopsToALevel)
{
    // Both calls come before any frame, so the one frame that follows shows `top` directly, with
    // `root` waiting beneath it on the stack.
    run("d = KTDirector:sharedDirector() root = KTScene:create() top = KTScene:create()\n"
        "d:runWithScene(root) d:pushScene(top)");
    frames(1);
    EXPECT_EQ("true", eval("d:getRunningScene() == top"));
    // Level 3 with two stacked scenes changes nothing.
    run("d:popToSceneStackLevel(3)");
    frames(1);
    EXPECT_EQ("true", eval("d:getRunningScene() == top"));
    run("d:popToRootScene()");
    frames(1);
    EXPECT_EQ("true", eval("d:getRunningScene() == root"));
    // A nil scene is refused without effect; level 0 ends the director.
    run("d:pushScene(nil) d:replaceScene(nil) d:runWithScene(nil) d:popToSceneStackLevel(0)");
    // Still `root` after four calls: the three nil scenes left the stack alone, and level 0 does
    // its work only when the next frame runs.
    EXPECT_EQ("true", eval("d:getRunningScene() == root"));
    frames(1);
    // Ending the director also releases the scenes it held, so both Lua variables now refer to
    // dead objects.
    EXPECT_EQ("true", eval("tolua.isnull(d) and tolua.isnull(root)"));
}

TEST_F(DirectorBindingTest, EndToLuaReturnsAndTheDirectorDiesAtTheNextPass)
{
    // The getTotalFrames call in the same chunk is part of the test: the director must still
    // answer after endToLua has returned.
    run("d = KTDirector:sharedDirector() d:endToLua() frames = d:getTotalFrames()");
    EXPECT_EQ("false", eval("tolua.isnull(d)"));
    frames(1);
    EXPECT_EQ("true", eval("tolua.isnull(d)"));
    // endToLua reports a dead self under the name 'end', while an argument error names 'endToLua'
    // (see ArgumentAndSelfErrors). Scripts may match on either text.
    EXPECT_EQ("invalid 'self' in function 'end'", errorOf("d:endToLua()"));
    EXPECT_EQ("invalid 'self' in function 'getWinSize'", errorOf("d:getWinSize()"));
    // sharedDirector makes a new director once the old one has died, so the stale `d` cannot equal
    // it. TearDown then ends this new one.
    EXPECT_EQ("false", eval("KTDirector:sharedDirector() == d"));
}

// The rows share one director and run from top to bottom, so a setting made in one row holds in
// those below: getContentScaleFactor reads the 2 set a row earlier. Window size in pixels is
// points times that factor, 480 x 320 giving 960 x 640. convertToGL still works in points and
// flips y, 320 - 30 = 290. A fractional projection is cut, not rounded: 2.7 becomes 2. The last
// row expects zero total frames, so no frame may be drawn before it.
TEST_F(DirectorBindingTest, SizesConversionsAndSettings)
{
    run("d = KTDirector:sharedDirector()");
    const Expectation cases[] = {
        {"d == KTDirector:sharedDirector()", "true"},
        {"local s = d:getWinSize(); s.width .. 'x' .. s.height", "480x320"},
        {"d:setContentScaleFactor(2); local s = d:getWinSizeInPixels(); s.width .. 'x' .. s.height", "960x640"},
        {"d:getContentScaleFactor()", "2"},
        {"local p = d:convertToUI(d:convertToGL(ktp(10, 30))); math.floor(p.x + 0.5) .. ',' .. math.floor(p.y + 0.5)",
         "10,30"},
        {"local p = d:convertToGL(ktp(10, 30)); math.floor(p.y + 0.5)", "290"},
        {"d:setProjection(kKTDirectorProjection2D); d:getProjection()", "0"},
        {"d:setProjection(2.7); d:getProjection()", "2"},
        {"d:setProjection(kKTDirectorProjection2D); d:getProjection()", "0"},
        {"d:setAnimationInterval(0.5); d:getAnimationInterval()", "0.5"},
        {"d:setDisplayStats(true); d:isDisplayStats()", "true"},
        {"d:setNextDeltaTimeZero(true); d:isNextDeltaTimeZero()", "true"},
        {"tolua.type(d:getScheduler()) .. ' ' .. tostring(d:getScheduler() == d:getScheduler())", "KTScheduler true"},
        {"tolua.type(d:getTouchDispatcher())", "KTTouchDispatcher"},
        {"tolua.type(d:getVisibleSize()) .. ' ' .. tolua.type(d:getVisibleOrigin())", "KTSize KTPoint"},
        // The test's view is not the platform view.
        {"d:getOpenGLView()", "nil"},
        {"d:getNotificationNode()", "nil"},
        {"local n = KTNode:create(); d:setNotificationNode(n); d:getNotificationNode() == n", "true"},
        {"d:setNotificationNode(nil); d:getNotificationNode()", "nil"},
        {"d:getSecondsPerFrame() >= 0 and d:getTotalFrames() == 0", "true"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    run("d:setAlphaBlending(true) d:setDepthTest(false) d:setGLDefaultValues() d:purgeCachedData()");
}

TEST_F(DirectorBindingTest, ThePlatformViewComesBackAsAKTEGLView)
{
    // Replaces the fixture's fake view, for which getOpenGLView answers nil in the test above;
    // only a real KTEGLView can be handed to a script.
    director->setOpenGLView(KTEGLView::sharedOpenGLView());
    EXPECT_EQ("KTEGLView", eval("tolua.type(KTDirector:sharedDirector():getOpenGLView())"));
}

TEST_F(DirectorBindingTest, ResumeRestartsTheFrameClock)
{
    // Resuming a director that is not paused must leave the interval at 0.1.
    run("d = KTDirector:sharedDirector() d:setAnimationInterval(0.1) d:resume()");
    EXPECT_EQ("false 0.1", eval("tostring(d:isPaused()) .. ' ' .. d:getAnimationInterval()"));
    run("d:pause()");
    // Pausing slows the interval to 0.25 and remembers the 0.1, which resume puts back below.
    EXPECT_EQ("true 0.25", eval("tostring(d:isPaused()) .. ' ' .. d:getAnimationInterval()"));
    frames(1);
    // Moves the clock without drawing, so the five seconds lie wholly between the paused frame and
    // resume.
    advanceClock(5);
    run("d:resume()");
    EXPECT_EQ("false 0.1 0", eval("tostring(d:isPaused()) .. ' ' .. d:getAnimationInterval() .. ' ' .. d:getDeltaTime()"));
    // One step is 1/60 s, or 0.0167. Had resume not restarted the clock, this delta would be about
    // 5.0167.
    frames(1);
    // Only the step after resume counts, not the five seconds before it.
    EXPECT_EQ("0.0167", eval("string.format('%.4f', d:getDeltaTime())"));
    run("d:stopAnimation()");
    frames(1);
    // The two frames counted are the one drawn while paused and the one after resume; the tick
    // made after stopAnimation adds nothing.
    EXPECT_EQ("2", eval("d:getTotalFrames()"));
    run("d:startAnimation()");
    frames(1);
    EXPECT_EQ("3", eval("d:getTotalFrames()"));
}

// Whole messages are compared, line break and padding included. With a colon call self is argument
// #1, so the first written argument is #2. An argument too many is reported against '[no object]'.
// A nil passes as an object pointer, which is why runWithScene(nil, nil) gets as far as the self
// check, but it is refused where a value such as a point is needed.
TEST_F(DirectorBindingTest, ArgumentAndSelfErrors)
{
    run("d = KTDirector:sharedDirector()");
    const Expectation cases[] = {
        {"d:endToLua(1)", "error in function 'endToLua'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"KTDirector.endToLua(nil)", "invalid 'self' in function 'end'"},
        {"d:runWithScene(KTNode:create())",
         "error in function 'runWithScene'.\n     argument #2 is 'KTNode'; 'KTScene' expected.\n"},
        {"KTDirector.runWithScene(nil, nil)", "invalid 'self' in function 'runWithScene'"},
        {"d:convertToGL(nil)", "error in function 'convertToGL'.\n     argument #2 is 'nil'; 'value' expected.\n"},
        {"d:sharedDirector()", "error in function 'sharedDirector'.\n     argument #1 is 'KTDirector'; 'KTDirector' expected.\n"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
}

} // namespace kite::test

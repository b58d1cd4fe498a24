/*
 * Drives a director frame by frame with a hand-moved clock and checks what it hands to the view,
 * the application, the scheduler and the scenes. The fixture attaches a fake view, sets 1/30 s and
 * starts the animation; frames() then moves the clock and runs the main loop, so a request can be
 * checked before and after the tick that applies it. Small helpers record what reaches them:
 * intervals, update deltas and life-cycle calls. A tick that ends the director also destroys it,
 * so the director member must not be used after it.
 */
#include "kite/core/director/KTDirector.h"

#include "core/director/DirectorTestSupport.h"
#include "kite/core/data/KTConfiguration.h"
#include "kite/core/director/KTDirectorDelegate.h"
#include "kite/core/actions/KTMoveBy.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/nodes/KTScene.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTAccelerometer.h"
#include "kite/core/platform/ios/KTApplication.h"
#include "kite/host/OpenGLES.h"
#include "support/FakeGLView.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kite;
using kite::test::FakeGLView;
using kite::test::GLTestContext;
using kite::test::RGBA;

namespace {

// Tests compare these with EXPECT_EQ, so 1.0 / 60 has to match the director's boosted interval bit
// for bit.
constexpr double kIdle = 1.0 / 30;
constexpr double kBoosted = 1.0 / 60;

/// The shared fake over the headless surface (points are pixels), with a
/// visible area apart from the design size so the director's forwarding shows.
class DirectorGLView : public FakeGLView
{
public:
    DirectorGLView() : FakeGLView(GLTestContext::kWidth, GLTestContext::kHeight) {}
    KTSize getVisibleSize() const override { return KTSize(60, 50); }
    KTPoint getVisibleOrigin() const override { return KTPoint(2, 7); }
};

/// Records the frame intervals the director hands to the display link.
class RecordingApplication : public KTApplication
{
public:
    // Records without calling the base. Each entry is one interval passed on, which lets a test
    // see that a repeated boost passes nothing.
    void setAnimationInterval(double interval) override { intervals.push_back(interval); }
    std::vector<double> intervals;
};

/// A scene that logs its life cycle and, when given a colour, paints a
/// scissored square of it when drawn.
class LoggingScene : public KTScene
{
public:
    // Keeps a reference to the log, not a copy. The destructor writes to it too, so the log must
    // outlive every scene the director still holds.
    LoggingScene(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~LoggingScene() override { m_log.push_back(m_name + ".dead"); }

    static LoggingScene* create(std::vector<std::string>& log, const std::string& name)
    {
        auto* scene = new LoggingScene(log, name);
        scene->init();
        scene->autorelease();
        return scene;
    }

    // Each override logs before it calls the base, so its entry comes ahead of anything the base
    // call sets off.
    void onEnter() override { m_log.push_back(m_name + ".enter"); KTScene::onEnter(); }
    void onEnterTransitionDidFinish() override
    {
        m_log.push_back(m_name + ".entered");
        KTScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        m_log.push_back(m_name + ".exiting");
        KTScene::onExitTransitionDidStart();
    }
    void onExit() override { m_log.push_back(m_name + ".exit"); KTScene::onExit(); }
    void cleanup() override { m_log.push_back(m_name + ".cleanup"); KTScene::cleanup(); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

/// Paints the square (x, y, 16, 16) in pixels when drawn.
class PaintingNode : public KTNode
{
public:
    PaintingNode(int x, int y, RGBA colour) : m_x(x), m_y(y), m_colour(colour) {}
    void draw() override
    {
        // glClear fills the whole surface unless the scissor test is on, so the box is what limits
        // the paint. It is in window pixels from the lower left; the node's position and the
        // matrices do not move it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(m_x, m_y, 16, 16);
        glClearColor(m_colour[0] / 255.0f, m_colour[1] / 255.0f, m_colour[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // The clear colour is lasting GL state: left alone, the next whole-frame clear would fill
        // with this node's colour.
        glClearColor(0, 0, 0, 1);
        ++g_uNumberOfDraws;
    }

private:
    int m_x;
    int m_y;
    RGBA m_colour;
};

/// Counts its per-frame updates and keeps the last dt.
class Ticker : public KTObject
{
public:
    // A delta of zero is kept too, so the length of the list counts the updates and an empty list
    // means none came.
    void update(float dt) override { dts.push_back(dt); }
    std::vector<float> dts;
};

// The view, the ticker pointer and the log are members, so they last until TearDown() has ended
// the director that uses them.
class KTDirectorTest : public kite::test::DirectorGLTest
{
protected:
    void SetUp() override
    {
        DirectorGLTest::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function only. Without this check
        // the code would go on with a director that is still null.
        if (HasFatalFailure())
            return;
        director->setOpenGLView(&view);
        director->setAnimationInterval(kIdle);
        director->startAnimation();
    }

    void TearDown() override
    {
        // The ticker must not outlive the scheduler's hold on it unnoticed.
        DirectorTest::TearDown();
        // Gives up the reference that new created. Until here a test can read dts whatever the
        // scheduler has done with the ticker.
        ticker->release();
    }

    // The clock moves ahead of each tick, so that tick measures step as its delta. With the
    // default 0.0 time stands still and only the number of frames matters.
    void frames(int count, double step = 0.0)
    {
        for (int i = 0; i < count; ++i) {
            clock().advance(step);
            director->mainLoop();
        }
    }

    DirectorGLView view;
    Ticker* ticker = new Ticker();
    std::vector<std::string> log;
};

// The boost is counted in frames, not seconds: no time passes here, yet tick 600 ends it. In the
// second round the renewal after 300 ticks makes it last 300 + 600 = 900 ticks, and 1/60 is not
// sent again because it is already in force.
TEST_F(KTDirectorTest, TouchBoostRunsAt60ForSixHundredFramesThenFallsBackTo30)
{
    // Built after SetUp(), so the 1/30 set there is not in its list. Constructing it is enough for
    // the director's changes to reach it.
    RecordingApplication application;
    director->boostFrameRate();
    EXPECT_EQ(director->getAnimationInterval(), kBoosted);
    frames(599);
    EXPECT_EQ(director->getAnimationInterval(), kBoosted);
    frames(1);
    EXPECT_EQ(director->getAnimationInterval(), kIdle);

    // The counter went negative, so the next touch boosts again; a second
    // touch 300 frames later keeps 1/60 until 600 frames after it.
    director->boostFrameRate();
    frames(300);
    director->boostFrameRate();
    frames(599);
    EXPECT_EQ(director->getAnimationInterval(), kBoosted);
    frames(1);
    EXPECT_EQ(director->getAnimationInterval(), kIdle);

    // Every change went to the display link through the application.
    EXPECT_EQ(application.intervals, (std::vector<double>{kBoosted, kIdle, kBoosted, kIdle}));
}

TEST_F(KTDirectorTest, PauseSlowsToAQuarterSecondAndStopsOnlyTheScheduler)
{
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    director->pause();
    director->pause(); // twice: the interval before the first pause is kept
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(director->getAnimationInterval(), 0.25);

    unsigned int drawn = director->getTotalFrames();
    frames(3, 0.25);
    EXPECT_EQ(director->getTotalFrames(), drawn + 3); // still drawing
    EXPECT_EQ(view.swaps, 3);
    EXPECT_TRUE(ticker->dts.empty());

    director->resume();
    EXPECT_FALSE(director->isPaused());
    // Had the second pause() saved the interval again, it would have saved 0.25, and the game
    // would stay at four frames a second.
    EXPECT_EQ(director->getAnimationInterval(), kIdle);
    frames(1, 0.5);
    // The paused frames moved the clock by 3 * 0.25 = 0.75 s. Had that time counted, this update
    // would get 1.25 instead of 0.5.
    ASSERT_EQ(ticker->dts.size(), 1u);
    EXPECT_FLOAT_EQ(ticker->dts[0], 0.5f); // measured from resume, not from the pause
}

// pause() saves the interval then in force, 1/60, and resume() puts it back whatever happened in
// between. The second boost restarts the 600-frame count but leaves the paused 0.25 alone; when
// the count runs out, 1/30 is set although the director is still paused.
TEST_F(KTDirectorTest, BoostRunningOutDuringAPauseDoesNotOutliveTheResume)
{
    director->boostFrameRate();
    director->pause();
    director->boostFrameRate(); // a touch while paused also boosts
    EXPECT_EQ(director->getAnimationInterval(), 0.25);
    frames(600);
    EXPECT_EQ(director->getAnimationInterval(), kIdle); // the boost ran out
    EXPECT_TRUE(director->isPaused());
    director->resume();
    EXPECT_EQ(director->getAnimationInterval(), kBoosted); // in force at pause
}

TEST_F(KTDirectorTest, DeltaTimeFollowsTheClockAndIsNeverNegative)
{
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    struct Step
    {
        const char* what;
        double advance;
        bool zeroNext;
        bool failing;
        float expected;
    };
    // The steps build on each other from 1000 s: the clock reads 1000.25, 998.25, 998.75, 999.25,
    // 999.75 and 1000.0. A jump back gives 0 but still moves the reference point, so the next
    // delta is 998.75 - 998.25 = 0.5. A failed reading does not move it, so the last step measures
    // 1000.0 - 999.25 = 0.75.
    const Step steps[] = {
        {"quarter second", 0.25, false, false, 0.25f},
        {"clock went back", -2.0, false, false, 0.0f},
        {"forward again from there", 0.5, false, false, 0.5f},
        {"next delta zero", 0.5, true, false, 0.0f},
        {"clock failed", 0.5, false, true, 0.0f},
        {"measured from before the failure", 0.25, false, false, 0.75f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        director->setNextDeltaTimeZero(step.zeroNext);
        clock().failing = step.failing;
        frames(1, step.advance);
        EXPECT_FLOAT_EQ(director->getDeltaTime(), step.expected);
        // The ticker is called even for a zero delta; if it were skipped after the jump back, the
        // last entry would still be 0.25.
        EXPECT_FLOAT_EQ(ticker->dts.back(), step.expected);
        // One frame uses up the flag, so it cannot swallow a later delta.
        EXPECT_FALSE(director->isNextDeltaTimeZero());
    }
}

TEST_F(KTDirectorTest, FixedStepClockGivesTheSameFramesEveryRun)
{
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    const double step = 1.0 / 60;
    frames(120, step);
    std::vector<float> first = ticker->dts;
    ticker->dts.clear();
    director->startAnimation(); // restarts the clock measurement
    frames(120, step);
    // Compared without a tolerance: the clock moves in whole microseconds, so both runs see the
    // same differences although the second starts about two seconds later.
    EXPECT_EQ(ticker->dts, first);
    // The manual clock rounds 1/60 s to 16667 microseconds, about 3.3e-7 s too long, so the
    // tolerance must be larger than that.
    for (float dt : first)
        EXPECT_NEAR(dt, step, 1e-6);
}

TEST_F(KTDirectorTest, StoppedAnimationDrawsNothing)
{
    director->stopAnimation();
    frames(3);
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_EQ(view.swaps, 0);

    // Created while the animation is stopped, so its single entry comes from startAnimation(),
    // which passes on the interval even though it has not changed.
    RecordingApplication application;
    director->startAnimation();
    EXPECT_EQ(application.intervals, (std::vector<double>{kIdle}));
    frames(2);
    EXPECT_EQ(director->getTotalFrames(), 2u);
}

TEST_F(KTDirectorTest, ScenesSwitchAtTheNextFrameWithTheirLifeCycleCalls)
{
    director->runWithScene(LoggingScene::create(log, "A"));
    // runWithScene() only lines the scene up; the next tick makes it the running one and calls
    // onEnter().
    EXPECT_EQ(director->getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.entered"}));

    log.clear();
    director->replaceScene(LoggingScene::create(log, "B"));
    frames(1);
    // The old scene is cleaned up and freed before the new one enters. The test holds no reference
    // of its own, so "dead" shows when the director lets go.
    EXPECT_EQ(log, (std::vector<std::string>{"A.exiting", "A.exit", "A.cleanup", "A.dead", "B.enter",
                                             "B.entered"}));

    log.clear();
    director->pushScene(LoggingScene::create(log, "C"));
    frames(1);
    // B gets neither cleanup nor "dead", because the stack still holds it and it enters again
    // after the pop.
    EXPECT_EQ(log, (std::vector<std::string>{"B.exiting", "B.exit", "C.enter", "C.entered"}));

    log.clear();
    director->popScene();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"C.exiting", "C.exit", "C.cleanup", "C.dead", "B.enter",
                                             "B.entered"}));
    EXPECT_TRUE(director->getRunningScene()->isRunning());
}

TEST_F(KTDirectorTest, PoppingTheLastSceneEndsTheDirectorAtTheNextTick)
{
    director->runWithScene(LoggingScene::create(log, "A"));
    frames(1);
    log.clear();
    director->popScene();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A.exiting", "A.exit", "A.cleanup", "A.dead"}));
    EXPECT_EQ(view.ends, 1);

    // A new director, with nothing of the old one.
    KTDirector* fresh = KTDirector::sharedDirector();
    // sharedDirector() has to be asked again because the member now dangles. TearDown() does the
    // same and so ends this new director.
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_EQ(fresh->getOpenGLView(), nullptr);
    EXPECT_EQ(fresh->getTotalFrames(), 0u);
}

// The level is the number of scenes to keep. With A, B and C stacked, 3 keeps them all,
// popToRootScene() keeps one, and 0 keeps none, which ends the director.
TEST_F(KTDirectorTest, PopToSceneStackLevel)
{
    LoggingScene* a = LoggingScene::create(log, "A");
    director->runWithScene(a);
    director->pushScene(LoggingScene::create(log, "B"));
    director->pushScene(LoggingScene::create(log, "C"));
    frames(1);
    log.clear();

    director->popToSceneStackLevel(3); // at the stack size: nothing
    director->popToSceneStackLevel(-1); // refused
    frames(1);
    EXPECT_TRUE(log.empty());

    director->popToRootScene();
    frames(1);
    // C was running: it exits and is cleaned up; B never ran.
    EXPECT_EQ(log, (std::vector<std::string>{"C.exiting", "C.exit", "C.cleanup", "B.cleanup", "B.dead",
                                             "C.exiting", "C.exit", "C.dead", "A.enter", "A.entered"}));
    EXPECT_EQ(director->getRunningScene(), a);

    log.clear();
    director->popToRootScene(); // one scene: nothing
    frames(1);
    EXPECT_TRUE(log.empty());

    director->popToSceneStackLevel(0);
    frames(1);
    EXPECT_EQ(view.ends, 1);
}

TEST_F(KTDirectorTest, AResetForARestartEndsTheGameButKeepsTheDirectorRunning)
{
    director->runWithScene(LoggingScene::create(log, "A"));
    director->pushScene(LoggingScene::create(log, "B"));
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    auto* notice = new PaintingNode(32, 32, {0, 0, 255, 255});
    director->setNotificationNode(notice);
    notice->release();
    frames(1);
    director->pause();
    log.clear();

    // The log is checked with no tick in between, so the reset does its work within the call. Both
    // scenes are cleaned up before either is freed.
    director->resetGameState();
    // B was running: it exits; A waited on the stack: it is only cleaned up.
    EXPECT_EQ(log, (std::vector<std::string>{"B.exiting", "B.exit", "B.cleanup", "A.cleanup", "B.dead", "A.dead"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getNotificationNode(), nullptr);
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(view.ends, 0);

    // The game's update is gone; the same director runs the next game, whose
    // actions still run.
    const size_t updates = ticker->dts.size();
    KTScene* scene = KTScene::create();
    KTNode* node = KTNode::create();
    scene->addChild(node);
    director->runWithScene(scene);
    frames(1);
    node->runAction(KTMoveBy::create(1, KTPoint(30, 0)));
    // Three half-second frames are more than the 1 s move needs; it stops at its end, 30, rather
    // than run on to 45.
    frames(3, 0.5);
    EXPECT_EQ(ticker->dts.size(), updates);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(KTDirector::sharedDirector(), director);
}

TEST_F(KTDirectorTest, ReplaceOnAnEmptyStackRunsTheScene)
{
    director->replaceScene(nullptr); // refused
    // With nothing on the stack there is no scene to replace, so the call acts like
    // runWithScene().
    director->replaceScene(LoggingScene::create(log, "A"));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.entered"}));
}

TEST_F(KTDirectorTest, FrameDrawsTheRunningSceneThenTheNotificationNode)
{
    KTScene* scene = KTScene::create();
    auto* painting = new PaintingNode(0, 0, {255, 0, 0, 255});
    scene->addChild(painting);
    // The parent holds the node now, so the reference from new is given up; keeping it would leak
    // the node.
    painting->release();
    auto* notice = new PaintingNode(32, 32, {0, 0, 255, 255});
    director->setNotificationNode(notice);
    director->setNotificationNode(notice); // the same node again stays alive
    notice->release();
    director->runWithScene(scene);

    glClearColor(0, 1, 0, 1); // a stale frame that the director must clear
    glClear(GL_COLOR_BUFFER_BIT);
    // Puts the clear colour back. Otherwise the director's own clear would fill with green too,
    // and a stale frame could not be told from a cleared one.
    director->setGLDefaultValues();
    frames(1);

    test::GLImage image = GLTestContext::shared()->readPixels();
    // Red covers pixels 0 to 15 and blue 32 to 47 in both directions. (20, 40) lies in neither, so
    // it is black only if the frame was cleared.
    EXPECT_TRUE(test::pixelNear(image, 4, 4, {255, 0, 0, 255}));
    EXPECT_TRUE(test::pixelNear(image, 40, 40, {0, 0, 255, 255}));
    EXPECT_TRUE(test::pixelNear(image, 20, 40, {0, 0, 0, 255}));
    EXPECT_EQ(view.swaps, 1);

    director->setNotificationNode(nullptr);
}

TEST_F(KTDirectorTest, StatisticsResetTheDrawCountOnlyWhenShown)
{
    // A nonzero mark in the global counter: it shows whether a frame resets the count.
    g_uNumberOfDraws = 5;
    frames(1);
    EXPECT_EQ(g_uNumberOfDraws, 5u);
    director->setDisplayStats(true);
    frames(1, 0.1);
    EXPECT_EQ(g_uNumberOfDraws, 0u);
    EXPECT_GE(director->getSecondsPerFrame(), 0.0f);
}

TEST_F(KTDirectorTest, ProjectionsMapViewPointsOntoTheDesignPlane)
{
    const float w = view.getDesignResolutionSize().width;
    const float h = view.getDesignResolutionSize().height;
    struct Case
    {
        KTPoint ui;
        KTPoint gl;
    };
    // View points count y from the top and GL points from the bottom, so (16, 8) becomes (16, h -
    // 8) and the centre maps to itself. Each pair is also converted back, so the two functions
    // must undo each other.
    const Case cases[] = {
        {{0, 0}, {0, h}}, {{w, h}, {w, 0}}, {{w / 2, h / 2}, {w / 2, h / 2}}, {{16, 8}, {16, h - 8}}};
    for (ktDirectorProjection projection : {kKTDirectorProjection2D, kKTDirectorProjection3D}) {
        SCOPED_TRACE(projection);
        director->setProjection(projection);
        EXPECT_EQ(director->getProjection(), projection);
        EXPECT_EQ(view.viewport.size.width, w);
        EXPECT_EQ(view.viewport.size.height, h);
        // The 3D camera distance (height / 1.1566) shows the design plane
        // 0.17 % larger than the window: a few hundredths of a point here.
        const double tolerance = projection == kKTDirectorProjection2D ? 1e-3 : 0.1;
        for (const Case& c : cases) {
            KTPoint gl = director->convertToGL(c.ui);
            EXPECT_NEAR(gl.x, c.gl.x, tolerance);
            EXPECT_NEAR(gl.y, c.gl.y, tolerance);
            KTPoint ui = director->convertToUI(c.gl);
            EXPECT_NEAR(ui.x, c.ui.x, tolerance);
            EXPECT_NEAR(ui.y, c.ui.y, tolerance);
        }
    }
}

/// Loads a projection that scales by a factor and an identity model-view.
class ScalingProjection : public KTDirectorDelegate
{
public:
    void updateProjection() override
    {
        ++calls;
        kmMat4 scale;
        kmMat4Identity(&scale);
        // Entries 0, 5 and 10 are the x, y and z scale on the diagonal; entry 15 stays 1.
        scale.mat[0] = scale.mat[5] = scale.mat[10] = factor;
        kmGLMatrixMode(KM_GL_PROJECTION);
        // kmGLMultMatrix() multiplies into the current matrix, so without the identity the scale
        // would pile up on the previous projection.
        kmGLLoadIdentity();
        kmGLMultMatrix(&scale);
        // Ends in model-view mode, so that later matrix calls do not change the projection.
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
    }
    float factor = 1.0f;
    int calls = 0;
};

TEST_F(KTDirectorTest, TheCustomProjectionIsTheDelegates)
{
    kmMat4 clip;
    director->setProjection(kKTDirectorProjection2D);
    kmMat4 before;
    director->GLToClipTransform(&before);
    director->setProjection(kKTDirectorProjectionCustom);
    director->GLToClipTransform(&clip);
    EXPECT_EQ(director->getProjection(), kKTDirectorProjectionCustom);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(clip.mat[i], before.mat[i]) << "without a delegate the matrices stay: " << i;

    ScalingProjection delegate;
    delegate.factor = 0.5f;
    director->setDelegate(&delegate);
    EXPECT_EQ(director->getDelegate(), &delegate);
    director->setProjection(kKTDirectorProjectionCustom);
    EXPECT_EQ(delegate.calls, 1);
    director->GLToClipTransform(&clip);
    // With an identity model-view the clip transform is the projection itself: 0.5 on the diagonal
    // and no x shift in entry 12.
    EXPECT_FLOAT_EQ(clip.mat[0], 0.5f);
    EXPECT_FLOAT_EQ(clip.mat[5], 0.5f);
    EXPECT_FLOAT_EQ(clip.mat[12], 0.0f);

    director->setProjection(kKTDirectorProjection2D);
    EXPECT_EQ(delegate.calls, 1) << "only the custom projection asks the delegate";
    // The delegate is a local while the director lives until TearDown(), so the pointer is cleared
    // before the delegate goes out of scope.
    director->setDelegate(nullptr);
}

TEST_F(KTDirectorTest, AnAccelerometerGivenToTheDirectorReplacesTheOldOne)
{
    auto* replacement = new KTAccelerometer();
    // Ownership passes to the director, so the test never deletes the replacement. Giving the same
    // pointer again must therefore not free it.
    director->setAccelerometer(replacement); // the old one is deleted (the sanitizer sees a leak otherwise)
    EXPECT_EQ(director->getAccelerometer(), replacement);
    director->setAccelerometer(replacement);
    EXPECT_EQ(director->getAccelerometer(), replacement) << "the same one is kept, not deleted";
    director->setAccelerometer(nullptr);
    EXPECT_EQ(director->getAccelerometer(), replacement) << "layers need one at all times";
}

TEST_F(KTDirectorTest, ViewSetsWindowSizeTouchesAndVisibleArea)
{
    EXPECT_EQ(director->getOpenGLView(), &view);
    EXPECT_EQ(view.touchDelegate(), static_cast<EGLTouchDelegate*>(director->getTouchDispatcher()));
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(director->getWinSize().width, view.getDesignResolutionSize().width);
    // 60 and 7 are the view's overridden values, so a director that answered with its own window
    // size would fail here.
    EXPECT_EQ(director->getVisibleSize().width, 60);
    EXPECT_EQ(director->getVisibleOrigin().y, 7);

    director->setContentScaleFactor(2.0f);
    EXPECT_EQ(director->getWinSizeInPixels().width, 2 * view.getDesignResolutionSize().width);
    director->setOpenGLView(nullptr); // refused
    EXPECT_EQ(director->getOpenGLView(), &view);
    EXPECT_EQ(director->getClassTypeInfo(), ktClassTypeId<KTDirector>());
}

TEST_F(KTDirectorTest, DefaultValuesComeFromTheConfiguration)
{
    struct Row
    {
        const char* fps;
        const char* projection;
        const char* pngFormat;
        double interval;
        ktDirectorProjection expected;
        KTTexture2DPixelFormat expectedFormat;
    };
    // The rows run in order on one director and lean on each other: the second expects RGBA4444
    // because the first set it, and the fourth expects 3D because the third did. The rates "0",
    // "-5" and "abc" all give 1/60.
    const Row rows[] = {
        {"30", "2d", "rgba4444", 1.0 / 30, kKTDirectorProjection2D, kKTTexture2DPixelFormat_RGBA4444},
        // 0 fps refused; an unknown format keeps the previous one
        {"0", "custom", "rgb565", 1.0 / 60, kKTDirectorProjectionCustom, kKTTexture2DPixelFormat_RGBA4444},
        {"-5", "3d", "rgba5551", 1.0 / 60, kKTDirectorProjection3D, kKTTexture2DPixelFormat_RGB5A1},
        // an unknown projection leaves the kind unchanged
        {"abc", "sideways", "rgba8888", 1.0 / 60, kKTDirectorProjection3D, kKTTexture2DPixelFormat_RGBA8888},
    };
    KTConfiguration* conf = KTConfiguration::sharedConfiguration();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fps);
        conf->setObject("kite.fps", KTString::create(row.fps));
        conf->setObject("kite.gl.projection", KTString::create(row.projection));
        conf->setObject("kite.texture.pixel_format_for_png", KTString::create(row.pngFormat));
        conf->setObject("kite.display_fps", KTString::create("true"));
        director->setDefaultValues();
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), row.interval);
        EXPECT_EQ(director->getProjection(), row.expected);
        EXPECT_EQ(KTTexture2D::defaultAlphaPixelFormat(), row.expectedFormat);
        EXPECT_TRUE(director->isDisplayStats());
    }
}

} // namespace

// Scene transitions through the director's frames: every class of the
// catalogue ends with its in scene running and both scenes reset, the enter,
// exit and cleanup calls reach each scene once, touches are off while a
// transition runs, and the tile grids follow the window's shape.

#include "kite/core/actions/KTActionManager.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/core/gl/KTCamera.h"
#include "kite/core/gl/KTGridBase.h"
#include "kite/core/transitions/KTTransitionCrossFade.h"
#include "kite/core/transitions/KTTransitionFade.h"
#include "kite/core/transitions/KTTransitionFadeBL.h"
#include "kite/core/transitions/KTTransitionFadeDown.h"
#include "kite/core/transitions/KTTransitionFadeTR.h"
#include "kite/core/transitions/KTTransitionFadeUp.h"
#include "kite/core/transitions/KTTransitionFlipAngular.h"
#include "kite/core/transitions/KTTransitionFlipX.h"
#include "kite/core/transitions/KTTransitionFlipY.h"
#include "kite/core/transitions/KTTransitionJumpZoom.h"
#include "kite/core/transitions/KTTransitionMoveInB.h"
#include "kite/core/transitions/KTTransitionMoveInL.h"
#include "kite/core/transitions/KTTransitionMoveInR.h"
#include "kite/core/transitions/KTTransitionMoveInT.h"
#include "kite/core/transitions/KTTransitionPageTurn.h"
#include "kite/core/transitions/KTTransitionProgressHorizontal.h"
#include "kite/core/transitions/KTTransitionProgressInOut.h"
#include "kite/core/transitions/KTTransitionProgressOutIn.h"
#include "kite/core/transitions/KTTransitionProgressRadialCCW.h"
#include "kite/core/transitions/KTTransitionProgressRadialCW.h"
#include "kite/core/transitions/KTTransitionProgressVertical.h"
#include "kite/core/transitions/KTTransitionRotoZoom.h"
#include "kite/core/transitions/KTTransitionShrinkGrow.h"
#include "kite/core/transitions/KTTransitionSlideInB.h"
#include "kite/core/transitions/KTTransitionSlideInL.h"
#include "kite/core/transitions/KTTransitionSlideInR.h"
#include "kite/core/transitions/KTTransitionSlideInT.h"
#include "kite/core/transitions/KTTransitionSplitCols.h"
#include "kite/core/transitions/KTTransitionSplitRows.h"
#include "kite/core/transitions/KTTransitionTurnOffTiles.h"
#include "kite/core/transitions/KTTransitionZoomFlipAngular.h"
#include "kite/core/transitions/KTTransitionZoomFlipX.h"
#include "kite/core/transitions/KTTransitionZoomFlipY.h"
#include "kite/host/OpenGLES.h"

#include "TransitionTestSupport.h"

#include <functional>

namespace kite {
namespace {

using test::TransitionTest;

using Make = std::function<KTTransitionScene*(float, KTScene*)>;

/// Every transition of the catalogue by its two-argument form.
const std::vector<std::pair<const char*, Make>>& catalogue()
{
    // Built once and shared by the tests, which either walk the whole table or pick entries by
    // name. The names therefore matter: those beginning with "Scene" are skipped where a
    // transition must end by itself, and the grid test would silently pass over a renamed entry.
    // Each maker takes the duration and the in scene; the out scene is whatever the director is
    // running when the maker is called.
    static const std::vector<std::pair<const char*, Make>> all = {
        {"Scene", [](float t, KTScene* s) { return KTTransitionScene::create(t, s); }},
        {"SceneOriented", [](float t, KTScene* s) {
             return KTTransitionSceneOriented::create(t, s, kKTTransitionOrientationLeftOver);
         }},
        {"RotoZoom", [](float t, KTScene* s) { return KTTransitionRotoZoom::create(t, s); }},
        {"JumpZoom", [](float t, KTScene* s) { return KTTransitionJumpZoom::create(t, s); }},
        {"MoveInL", [](float t, KTScene* s) { return KTTransitionMoveInL::create(t, s); }},
        {"MoveInR", [](float t, KTScene* s) { return KTTransitionMoveInR::create(t, s); }},
        {"MoveInT", [](float t, KTScene* s) { return KTTransitionMoveInT::create(t, s); }},
        {"MoveInB", [](float t, KTScene* s) { return KTTransitionMoveInB::create(t, s); }},
        {"SlideInL", [](float t, KTScene* s) { return KTTransitionSlideInL::create(t, s); }},
        {"SlideInR", [](float t, KTScene* s) { return KTTransitionSlideInR::create(t, s); }},
        {"SlideInT", [](float t, KTScene* s) { return KTTransitionSlideInT::create(t, s); }},
        {"SlideInB", [](float t, KTScene* s) { return KTTransitionSlideInB::create(t, s); }},
        {"ShrinkGrow", [](float t, KTScene* s) { return KTTransitionShrinkGrow::create(t, s); }},
        {"FlipX", [](float t, KTScene* s) { return KTTransitionFlipX::create(t, s); }},
        {"FlipY", [](float t, KTScene* s) { return KTTransitionFlipY::create(t, s); }},
        {"FlipAngular", [](float t, KTScene* s) { return KTTransitionFlipAngular::create(t, s); }},
        {"ZoomFlipX", [](float t, KTScene* s) { return KTTransitionZoomFlipX::create(t, s); }},
        {"ZoomFlipY", [](float t, KTScene* s) { return KTTransitionZoomFlipY::create(t, s); }},
        {"ZoomFlipAngular", [](float t, KTScene* s) { return KTTransitionZoomFlipAngular::create(t, s); }},
        {"Fade", [](float t, KTScene* s) { return KTTransitionFade::create(t, s); }},
        {"CrossFade", [](float t, KTScene* s) { return KTTransitionCrossFade::create(t, s); }},
        {"TurnOffTiles", [](float t, KTScene* s) { return KTTransitionTurnOffTiles::create(t, s); }},
        {"SplitCols", [](float t, KTScene* s) { return KTTransitionSplitCols::create(t, s); }},
        {"SplitRows", [](float t, KTScene* s) { return KTTransitionSplitRows::create(t, s); }},
        {"FadeTR", [](float t, KTScene* s) { return KTTransitionFadeTR::create(t, s); }},
        {"FadeBL", [](float t, KTScene* s) { return KTTransitionFadeBL::create(t, s); }},
        {"FadeUp", [](float t, KTScene* s) { return KTTransitionFadeUp::create(t, s); }},
        {"FadeDown", [](float t, KTScene* s) { return KTTransitionFadeDown::create(t, s); }},
        {"PageTurn", [](float t, KTScene* s) { return KTTransitionPageTurn::create(t, s, false); }},
        {"PageTurn backwards", [](float t, KTScene* s) { return KTTransitionPageTurn::create(t, s, true); }},
        {"ProgressRadialCCW", [](float t, KTScene* s) { return KTTransitionProgressRadialCCW::create(t, s); }},
        {"ProgressRadialCW", [](float t, KTScene* s) { return KTTransitionProgressRadialCW::create(t, s); }},
        {"ProgressHorizontal", [](float t, KTScene* s) { return KTTransitionProgressHorizontal::create(t, s); }},
        {"ProgressVertical", [](float t, KTScene* s) { return KTTransitionProgressVertical::create(t, s); }},
        {"ProgressInOut", [](float t, KTScene* s) { return KTTransitionProgressInOut::create(t, s); }},
        {"ProgressOutIn", [](float t, KTScene* s) { return KTTransitionProgressOutIn::create(t, s); }},
    };
    return all;
}

// Transitions move, scale, rotate and tilt the scenes through their cameras. All of that must be
// undone at the end, or a scene shown again later would still carry it. The camera's rest position
// is on the z axis at getZEye().
void expectReset(KTScene* scene)
{
    EXPECT_TRUE(scene->getPosition().equals(KTPoint(0, 0)));
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1);
    EXPECT_FLOAT_EQ(scene->getRotation(), 0);
    float x, y, z;
    scene->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, KTCamera::getZEye());
}

TEST_F(TransitionTest, EveryTransitionEndsWithItsSceneRunning)
{
    for (const auto& [name, make] : catalogue()) {
        // The two bases run no action: they never end by themselves.
        if (std::string(name).rfind("Scene", 0) == 0)
            continue;
        SCOPED_TRACE(name);
        // Runs again for each transition, as the call counts below are exact and must not carry
        // over from the previous one.
        runRedThenBlue();
        KTTransitionScene* transition = make(0.25f, inScene);
        ASSERT_NE(transition, nullptr);
        // The out scene is captured at creation, before the director hears of the transition, so
        // the maker has to be called while the out scene is running.
        EXPECT_EQ(transition->getOutScene(), outScene);
        director->replaceScene(transition);
        // The director swaps scenes at a frame, not inside replaceScene(), so the running scene is
        // checked only after one.
        frame();
        EXPECT_EQ(director->getRunningScene(), transition);
        EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents()) << "no touch while it runs";
        // The frame limit turns a transition that never finishes into a failure instead of an
        // endless loop.
        ASSERT_TRUE(framesUntil([&] { return director->getRunningScene() == inScene; }, 60));
        // Touches switched off at the start must come back, or the in scene would stay deaf to
        // input.
        EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // Each scene's calls once, the out scene cleaned with the transition.
        EXPECT_EQ(inScene->count("enter"), 1);
        EXPECT_EQ(inScene->count("enterFinish"), 1);
        EXPECT_EQ(inScene->count("exit"), 0);
        EXPECT_EQ(outScene->count("exitStart"), 1);
        EXPECT_EQ(outScene->count("exit"), 1);
        // Cleanup reaches the out scene because replaceScene() drops it for good. A pushed
        // transition differs, as a later test shows.
        EXPECT_EQ(outScene->count("cleanup"), 1);
        expectReset(inScene);
        expectReset(outScene);
        EXPECT_TRUE(inScene->isVisible());
        EXPECT_TRUE(outScene->isVisible()) << "shown again after the replacement";
        // Only some transitions put a grid on the out scene. One that is left behind must be
        // inactive, so that the scene draws normally again.
        if (KTGridBase* grid = outScene->getGrid()) {
            EXPECT_FALSE(grid->isActive());
        }
    }
}

TEST_F(TransitionTest, ANullSceneIsRefused)
{
    // Includes the two bases, which the test above skips, since refusing null does not depend on
    // running an action.
    for (const auto& [name, make] : catalogue())
        EXPECT_EQ(make(1, nullptr), nullptr) << name;
    // The forms with an extra argument, a colour or an orientation, are separate entry points that
    // the table does not reach.
    EXPECT_EQ(KTTransitionFade::create(1, nullptr, ktColor3B{1, 2, 3}), nullptr);
    EXPECT_EQ(KTTransitionFlipX::create(1, nullptr, kKTTransitionOrientationUpOver), nullptr);
}

TEST_F(TransitionTest, APushedTransitionKeepsTheOutSceneOnTheStack)
{
    runRedThenBlue();
    // The transition goes on top of the running scene and the in scene later takes the
    // transition's place, so the out scene stays below it on the stack.
    director->pushScene(KTTransitionFlipX::create(0.2f, inScene));
    ASSERT_TRUE(framesUntil([&] { return director->getRunningScene() == inScene; }));
    // The out scene exits because it is no longer shown, but it is not cleaned up, since it is
    // still on the stack and will run again.
    EXPECT_EQ(outScene->count("cleanup"), 0);
    EXPECT_EQ(outScene->count("exit"), 1);
    director->popScene();
    // Popping takes effect with the next frame as well.
    frame();
    EXPECT_EQ(director->getRunningScene(), outScene);
    // The count covers only the return: the out scene's first entry came before counting began.
    // The popped in scene is cleaned up because nothing will show it again.
    EXPECT_EQ(outScene->count("enter"), 1);
    EXPECT_EQ(inScene->count("cleanup"), 1);
}

TEST_F(TransitionTest, SceneChangesAskedForDuringATransitionAreDropped)
{
    // Another scene taking the transition's place would never be entered:
    // it would show without running its actions or timers.
    runRedThenBlue();
    test::ProbeScene* other = keep(test::ProbeScene::create("other", &log, kRed));
    // Pushed, so that the pops have a scene below to go back to.
    director->pushScene(KTTransitionFade::create(0.25f, inScene));
    // Makes the transition the running scene first. The requests below are dropped because a
    // transition is running, so they have to come after this frame.
    frame();
    ASSERT_NE(dynamic_cast<KTTransitionScene*>(director->getRunningScene()), nullptr);
    // All four ways of changing scene, one after another. If one of them got through, the frame
    // below would show a different running scene or the in scene's counts would be wrong.
    director->replaceScene(other);
    director->pushScene(other);
    director->popScene();
    director->popToRootScene();
    frame();
    EXPECT_NE(dynamic_cast<KTTransitionScene*>(director->getRunningScene()), nullptr) << "still fading";
    // The dropped requests must not disturb the fade either: it still hands over to its own in
    // scene, which is entered once.
    ASSERT_TRUE(framesUntil([&] { return director->getRunningScene() == inScene; }, 60));
    EXPECT_EQ(inScene->count("enter"), 1);
    EXPECT_EQ(inScene->count("enterFinish"), 1);
    // A scene refused during the transition gets no calls at all, which leaves it fit for use
    // below.
    EXPECT_EQ(other->count("enter"), 0);
    EXPECT_TRUE(inScene->isRunning());

    // Once the transition has handed over, scene changes work again.
    director->replaceScene(other);
    // The same scene that was refused is now accepted, so the refusal ends with the transition and
    // does not stick to the scene.
    frame();
    EXPECT_EQ(director->getRunningScene(), other);
    EXPECT_TRUE(other->isRunning());
}

TEST_F(TransitionTest, WithoutARunningSceneTheOutSceneIsAnEmptyOne)
{
    // Created by hand, because runRedThenBlue() would leave a scene running and the empty out
    // scene would never be needed.
    inScene = keep(test::ProbeScene::create("in", &log, kBlue));
    KTTransitionScene* transition = KTTransitionFade::create(0.1f, inScene);
    // Never null, so the transition can treat its out scene like any other. It has no children and
    // draws nothing of its own.
    ASSERT_NE(transition->getOutScene(), nullptr);
    EXPECT_EQ(transition->getOutScene()->getChildrenCount(), 0u);
    // With nothing running there is no scene to replace, so the transition itself starts the
    // director.
    director->runWithScene(transition);
    ASSERT_TRUE(framesUntil([&] { return director->getRunningScene() == inScene; }));
    EXPECT_EQ(inScene->count("enter"), 1);
}

TEST_F(TransitionTest, ATransitionOfNoTimeStillEnds)
{
    // A sample of different kinds: moving scenes, tile grids, progress, cross fade and page turn.
    // Zero is an edge case for anything that divides elapsed time by the duration.
    for (const char* which : {"MoveInL", "SplitCols", "ProgressInOut", "CrossFade", "PageTurn"}) {
        SCOPED_TRACE(which);
        runRedThenBlue();
        for (const auto& [name, make] : catalogue())
            if (std::string(name) == which)
                director->replaceScene(make(0, inScene));
        // Also guards the lookup above: if no entry matched the name, nothing would replace the
        // out scene and this would fail.
        ASSERT_TRUE(framesUntil([&] { return director->getRunningScene() == inScene; }, 10));
    }
}

TEST_F(TransitionTest, TransitionsWithoutARenderTextureEndAtOnce)
{
    // Far larger than any texture can be.
    useWindow(40000, 40000, false);
    // Both need a render texture, which cannot be created at this window size. The transition must
    // then hand over to the in scene instead of waiting for a picture it cannot draw.
    for (const char* which : {"CrossFade", "ProgressRadialCCW"}) {
        SCOPED_TRACE(which);
        runRedThenBlue();
        for (const auto& [name, make] : catalogue())
            if (std::string(name) == which)
                director->replaceScene(make(5, inScene));
        // The transitions last 5 seconds, far longer than five frames, so passing shows that they
        // ended early and did not simply run out.
        ASSERT_TRUE(framesUntil([&] { return director->getRunningScene() == inScene; }, 5));
    }
}

TEST_F(TransitionTest, TileGridsFollowTheWindowShape)
{
    struct Row {
        int width, height;
        KTSize tiles, page;
    };
    // The tile grid has 12 rows, and its columns follow the window's proportions, rounded down: 12
    // * 568 / 320 = 21.3 gives 21, and 12 * 320 / 480 gives 8. The page turn has just two shapes,
    // 16 x 12 for a window wider than tall and 12 x 16 otherwise, so the square window takes the
    // second.
    const Row rows[] = {
        {480, 320, KTSize(18, 12), KTSize(16, 12)},
        {568, 320, KTSize(21, 12), KTSize(16, 12)},
        {320, 480, KTSize(8, 12), KTSize(12, 16)},
        {320, 320, KTSize(12, 12), KTSize(12, 16)},
    };
    const std::vector<std::string> tiled = {"TurnOffTiles", "FadeTR", "FadeBL", "FadeUp", "FadeDown", "PageTurn"};
    for (const Row& row : rows) {
        // The window is set before the scenes and the transition are made, because the grid size
        // is worked out from it.
        useWindow(row.width, row.height);
        for (const auto& [name, make] : catalogue()) {
            if (std::find(tiled.begin(), tiled.end(), name) == tiled.end())
                continue;
            SCOPED_TRACE(testing::Message() << name << " on " << row.width << " x " << row.height);
            runRedThenBlue();
            director->replaceScene(make(0.1f, inScene));
            frame();
            frame();
            // The grid hangs on the out scene, the one being taken apart, and must exist by the
            // second frame, while the transition is still running.
            ASSERT_NE(outScene->getGrid(), nullptr);
            const KTSize want = std::string(name) == "PageTurn" ? row.page : row.tiles;
            EXPECT_TRUE(outScene->getGrid()->getGridSize().equals(want))
                << outScene->getGrid()->getGridSize().width << " x " << outScene->getGrid()->getGridSize().height;
            // Lets the transition finish before the next one starts, because scene changes asked
            // for during a transition are dropped. The result is not checked here, as the ending
            // has its own test.
            framesUntil([&] { return director->getRunningScene() == inScene; });
        }
    }
}

} // namespace
} // namespace kite

// Transitions as drawn, read back from a 480 x 320 window at a fixed 1/60 s
// step: the move-in's edge, the fade's colour, and golden images of the
// page turn, the tile and the radial transitions half way.

#include "kite/core/transitions/KTTransitionFade.h"
#include "kite/core/transitions/KTTransitionMoveInL.h"
#include "kite/core/transitions/KTTransitionPageTurn.h"
#include "kite/core/transitions/KTTransitionProgressRadialCCW.h"
#include "kite/core/transitions/KTTransitionTurnOffTiles.h"

#include "TransitionTestSupport.h"

#include <cmath>
#include <functional>

namespace kite {
namespace {

using test::TransitionTest;

TEST_F(TransitionTest, MoveInLeavesBlueLeftOfTheEdgeAndRedRightOfIt)
{
    runRedThenBlue();
    director->replaceScene(KTTransitionMoveInL::create(2, inScene));
    // Eased x = -W/2 at a quarter of the move.
    ASSERT_TRUE(framesUntil([&] { return inScene->getPositionX() >= -240.5f; }));
    const float x = inScene->getPositionX();
    ASSERT_NEAR(x, -240, 8) << "a quarter of the way";
    const test::GLImage image = readFrame();
    // The in scene covers [x, x + W).
    const int edge = 480 + int(std::lround(x));
    EXPECT_NEAR(edge, 240, 1);
    for (int column : {0, edge - 2, edge + 1, 479}) {
        const test::RGBA want = column < edge ? test::RGBA{0, 0, 255, 255} : test::RGBA{255, 0, 0, 255};
        EXPECT_TRUE(test::pixelNear(image, column, 160, want)) << "column " << column;
    }
}

TEST_F(TransitionTest, AFadeThroughBlackIsHalfDarkAQuarterIn)
{
    runRedThenBlue();
    director->replaceScene(KTTransitionFade::create(1, inScene));
    frame(); // the switch: the fade starts
    for (int i = 0; i < 16; ++i)
        frame();
    // The window's alpha is whatever blending left: only the colour counts.
    const test::RGBA colour = readFrame().pixel(240, 160);
    EXPECT_NEAR(colour[0], 128, 2);
    EXPECT_EQ(colour[1], 0);
    EXPECT_EQ(colour[2], 0);
}

/// A scene of 80-point squares in two colours, and one of 60-point stripes.
test::ProbeScene* patterned(const char* name, std::vector<std::string>* log, bool checker)
{
    const ktColor4B a = checker ? ktColor4B{230, 60, 40, 255} : ktColor4B{40, 90, 200, 255};
    const ktColor4B b = checker ? ktColor4B{250, 200, 60, 255} : ktColor4B{60, 200, 120, 255};
    test::ProbeScene* scene = test::ProbeScene::create(name, log, a);
    const float cell = checker ? 80 : 60;
    for (int i = 0; i * cell < 480; ++i)
        for (int j = 0; j * cell < 320; ++j)
            if (checker ? (i + j) % 2 == 1 : i % 2 == 1) {
                KTLayerColor* square = KTLayerColor::create(b, cell, checker ? cell : 320);
                square->setPosition(KTPoint(i * cell, checker ? j * cell : 0));
                scene->addChild(square);
                if (!checker)
                    break;
            }
    return scene;
}

TEST_F(TransitionTest, HalfWayFramesMatchTheirGoldenImages)
{
    using Make = std::function<KTTransitionScene*(KTScene*)>;
    const std::pair<const char*, Make> rows[] = {
        {"page_turn", [](KTScene* s) { return KTTransitionPageTurn::create(1, s, false); }},
        {"turn_off_tiles", [](KTScene* s) { return KTTransitionTurnOffTiles::create(1, s); }},
        {"progress_radial_ccw", [](KTScene* s) { return KTTransitionProgressRadialCCW::create(1, s); }},
    };
    for (const auto& [name, make] : rows) {
        SCOPED_TRACE(name);
        outScene = keep(patterned("out", &log, true));
        inScene = keep(patterned("in", &log, false));
        director->replaceScene(outScene);
        frame();
        director->replaceScene(make(inScene));
        frame(); // the switch: the transition starts
        // Half of 1 s: the first step counts no time.
        for (int i = 0; i < 31; ++i)
            frame();
        EXPECT_TRUE(test::matchesGolden(readFrame(), name));
        ASSERT_TRUE(framesUntil([&] { return director->getRunningScene() == inScene; }));
    }
}

} // namespace
} // namespace kite

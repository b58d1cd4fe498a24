// Grid actions: the grid they install or reuse, the amplitude wrappers, the
// stop and reuse actions, copies, grids that do not fit, and a node drawn
// through an effect.

#include "kite/core/actions/KTAccelAmplitude.h"
#include "kite/core/actions/KTAccelDeccelAmplitude.h"
#include "kite/core/actions/KTDeccelAmplitude.h"
#include "kite/core/actions/KTFadeOutBLTiles.h"
#include "kite/core/actions/KTFadeOutDownTiles.h"
#include "kite/core/actions/KTFadeOutTRTiles.h"
#include "kite/core/actions/KTFadeOutUpTiles.h"
#include "kite/core/actions/KTFlipX3D.h"
#include "kite/core/actions/KTFlipY3D.h"
#include "kite/core/actions/KTJumpTiles3D.h"
#include "kite/core/actions/KTLens3D.h"
#include "kite/core/actions/KTLiquid.h"
#include "kite/core/actions/KTPageTurn3D.h"
#include "kite/core/actions/KTReuseGrid.h"
#include "kite/core/actions/KTReverseTime.h"
#include "kite/core/actions/KTRipple3D.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTShaky3D.h"
#include "kite/core/actions/KTShakyTiles3D.h"
#include "kite/core/actions/KTShatteredTiles3D.h"
#include "kite/core/actions/KTShuffleTiles.h"
#include "kite/core/actions/KTSplitCols.h"
#include "kite/core/actions/KTSplitRows.h"
#include "kite/core/actions/KTStopGrid.h"
#include "kite/core/actions/KTTurnOffTiles.h"
#include "kite/core/actions/KTTwirl.h"
#include "kite/core/actions/KTWaves.h"
#include "kite/core/actions/KTWaves3D.h"
#include "kite/core/actions/KTWavesTiles3D.h"

#include "GridActionTestSupport.h"

#include <cmath>
#include <functional>
#include <string>

namespace kite {
namespace {

using GridActionTest = test::GridActionTest;

// Two waves in a row, 4 by 4 each. As no reuse was asked for, the second must not start on the
// shape that the first left but take a flat grid of its own and switch the old one off.
TEST_F(GridActionTest, EachGridActionInARowInstallsAFreshGrid)
{
    KTWaves3D* first = KTWaves3D::create(1, KTSize(4, 4), 1, 10);
    KTWaves3D* second = KTWaves3D::create(1, KTSize(4, 4), 1, 10);
    KTSequence* both = KTSequence::createWithTwoActions(first, second);
    both->startWithTarget(node);
    both->step(0);
    // 0.75 lies inside the first second of the sequence and the 0.5 further down leads to 1.25, a
    // quarter into the second effect.
    both->step(0.75f);
    KTGridBase* firstGrid = node->getGrid();
    ASSERT_NE(firstGrid, nullptr);
    EXPECT_TRUE(firstGrid->isActive());
    EXPECT_NE(vertexAt(1, 1).z, 0) << "the first waves moved the grid";
    // Keeps the old grid readable after the node has replaced it. It also keeps its address in
    // use, so the new grid cannot happen to have the same one and make the comparison of pointers
    // fail.
    firstGrid->retain();
    both->step(0.5f);
    EXPECT_NE(node->getGrid(), firstGrid) << "the second starts on a grid of its own";
    EXPECT_FALSE(firstGrid->isActive());
    EXPECT_TRUE(node->getGrid()->isActive());
    firstGrid->release();
}

TEST_F(GridActionTest, AReusedGridKeepsTheShapeTheFirstEffectLeft)
{
    // Stops at 0.3, where the middle vertex is off its rest height; a kept shape could not be told
    // from a fresh one otherwise.
    runAt(KTWaves3D::create(1, KTSize(4, 4), 1, 10), 0.3f);
    KTGridBase* grid = node->getGrid();
    const float left = vertexAt(2, 2).z;
    ASSERT_NE(left, 0);
    // Reuse is a count on the grid: this action adds 1, and the next effect that fits takes it off
    // again.
    runAt(KTReuseGrid::create(1), 1);
    EXPECT_EQ(grid->getReuseGrid(), 1);

    // The second effect starts from the shape the first left.
    runAt(KTWaves3D::create(1, KTSize(4, 4), 1, 10), 0);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReuseGrid(), 0);
    // The kept shape has become the rest position that the new effect reads.
    EXPECT_FLOAT_EQ(originalAt(2, 2).z, left);
    // At time 0 the wave is sin((32 + 32) * 0.01) * 10, about 5.97, and it is added to the height
    // already there. An effect that ignored the kept shape would give just 5.97.
    EXPECT_FLOAT_EQ(vertexAt(2, 2).z, left + sinf((32 + 32) * 0.01f) * 10) << "added to the kept shape";
}

TEST_F(GridActionTest, AReusedGridThatDoesNotFitIsLeftAlone)
{
    runAt(KTWaves3D::create(1, KTSize(4, 4), 1, 10), 0.3f);
    KTGrid3D* grid = grid3D();
    runAt(KTReuseGrid::create(1), 1);
    // A copy by value, so it does not follow the grid when an effect changes it.
    const ktVertex3F before = vertexAt(1, 1);
    // Another size keeps the grid and its reuse count and touches nothing.
    runAt(KTWaves3D::create(1, KTSize(8, 8), 2, 30), 0.6f);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReuseGrid(), 1) << "not consumed";
    EXPECT_FLOAT_EQ(vertexAt(1, 1).z, before.z);
    // A tiled effect of the same size reuses it but cannot move its vertices.
    runAt(KTWavesTiles3D::create(1, KTSize(4, 4), 2, 30), 0.6f);
    EXPECT_EQ(node->getGrid(), grid);
    // Here the size fits, so the count is used up even though the grid is of the other kind. Only
    // a size that differs leaves the count for a later effect.
    EXPECT_EQ(grid->getReuseGrid(), 0);
    EXPECT_FLOAT_EQ(vertexAt(1, 1).z, before.z);
}

TEST_F(GridActionTest, StopGridLeavesTheGridAttachedAndInactive)
{
    runAt(KTWaves3D::create(1, KTSize(2, 2), 1, 10), 0.5f);
    KTGridBase* grid = node->getGrid();
    // Ends the effect by switching the grid off, not by taking it away; a node can thus have a
    // grid that is not in use, and isActive() has to be asked as well.
    runAt(KTStopGrid::create(), 1);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_FALSE(grid->isActive());
    // On an inactive grid, reuse adds nothing.
    runAt(KTReuseGrid::create(2), 1);
    EXPECT_EQ(grid->getReuseGrid(), 0);
    // Neither needs a grid.
    KTNode* bare = KTNode::create();
    // Both actions look at the node's grid, and here there is none. They must do nothing and must
    // not create one.
    runAt(KTStopGrid::create(), 1, bare);
    runAt(KTReuseGrid::create(1), 1, bare);
    EXPECT_EQ(bare->getGrid(), nullptr);
}

TEST_F(GridActionTest, AmplitudeWrappersShapeTheRateOverTime)
{
    // The rates are the expected amplitude factors at progress 0, 0.5 and 1. The accel-deccel row
    // climbs to 1 at the half and falls back to 0, while the other two go one way.
    struct Row {
        const char* name;
        std::function<KTActionInterval*(KTAction*)> wrap;
        float atStart, atHalf, atEnd;
    };
    const Row rows[] = {
        {"accel", [](KTAction* a) { return KTAccelAmplitude::create(a, 2); }, 0, 0.5f, 1},
        {"deccel", [](KTAction* a) { return KTDeccelAmplitude::create(a, 2); }, 1, 0.5f, 0},
        {"accel-deccel", [](KTAction* a) { return KTAccelDeccelAmplitude::create(a, 2); }, 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KTWaves3D* waves = KTWaves3D::create(1, KTSize(4, 4), 1, 10);
        KTActionInterval* wrapper = row.wrap(waves);
        ASSERT_NE(wrapper, nullptr);
        // The wrapper was given 2 seconds and the effect inside 1. Progress is what is passed on,
        // so the effect is stretched over the wrapper's time.
        EXPECT_FLOAT_EQ(wrapper->getDuration(), 2) << "its own duration";
        // The start hands the node to the inner effect as well, which installs the grid that the
        // checks below read.
        runAt(wrapper, 0);
        EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), row.atStart);
        wrapper->update(0.5f);
        EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), row.atHalf);
        // The effect is stepped with the wrapper's time: half way the phase is pi.
        EXPECT_NEAR(vertexAt(1, 1).z, sinf(kKTGridPi + 0.32f) * 10 * row.atHalf, 1e-4f);
        // Continues the same run, so the rate has to follow the progress given and not build on
        // the value at the half.
        wrapper->update(1);
        EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), row.atEnd);

        // Copies and reverses wrap an action of their own.
        KTActionInterval* copy = ktAutoreleasedCopy(wrapper);
        // typeid on the object gives its actual class, so a copy that came out as a plain base
        // class would fail here. Comparing the names as strings gives a readable message.
        EXPECT_EQ(std::string(typeid(*copy).name()), typeid(*wrapper).name());
        EXPECT_FLOAT_EQ(copy->getDuration(), 2);
        runAt(copy, 0.5f);
        // Vertex (1, 1) rests at (16, 16), hence (16 + 16) * 0.01 = 0.32. The sine of pi + 0.32 is
        // about -0.3146, so z is about -1.57 at rate 0.5 and -3.15 at rate 1. A copy sharing the
        // inner action would not show in this height, but one that lost the amplitude would.
        EXPECT_NEAR(vertexAt(1, 1).z, sinf(kKTGridPi + 0.32f) * 10 * row.atHalf, 1e-4f);
        EXPECT_NE(wrapper->reverse(), nullptr);
    }
    // Only interval actions can be wrapped.
    EXPECT_EQ(KTAccelAmplitude::create(KTStopGrid::create(), 1), nullptr);
    EXPECT_EQ(KTDeccelAmplitude::create(nullptr, 1), nullptr);
}

TEST_F(GridActionTest, AWrapperSimplyStepsAnEffectWithoutAmplitude)
{
    // Fixes the random sequence, so the vertex is shaken by the same amount in every run of the
    // test.
    std::srand(3);
    runAt(KTAccelAmplitude::create(KTShaky3D::create(1, KTSize(2, 2), 4, false), 1), 0.5f);
    const ktVertex3F v = vertexAt(1, 1);
    EXPECT_TRUE(v.x != 32 || v.y != 32) << "shaken";
    // The middle vertex of a 2 by 2 grid rests at 32, and the range of 4 is the most it may move
    // to either side.
    EXPECT_LE(std::abs(v.x - 32), 4);
}

// Every effect class: a copy keeps the parameters (not the run) and installs
// a grid of its own size, and the reverse runs it backwards.
TEST_F(GridActionTest, CopiesKeepTheirParametersAndGridSize)
{
    using Make = std::function<KTGridAction*()>;
    // Sizes of 3 by 5 make a mix-up of width and height visible. The two splits take a single
    // number, rows or columns, and both flips choose their grid themselves; the comparison with
    // the original's grid covers these as well.
    const std::pair<const char*, Make> makers[] = {
        {"Waves3D", [] { return KTWaves3D::create(2, KTSize(3, 5), 2, 12); }},
        {"FlipX3D", [] { return KTFlipX3D::create(2); }},
        {"FlipY3D", [] { return KTFlipY3D::create(2); }},
        {"Lens3D", [] { return KTLens3D::create(2, KTSize(3, 5), KTPoint(30, 30), 20); }},
        {"Ripple3D", [] { return KTRipple3D::create(2, KTSize(3, 5), KTPoint(30, 30), 40, 2, 12); }},
        {"Liquid", [] { return KTLiquid::create(2, KTSize(3, 5), 2, 12); }},
        {"Waves", [] { return KTWaves::create(2, KTSize(3, 5), 2, 12, true, true); }},
        {"Twirl", [] { return KTTwirl::create(2, KTSize(3, 5), KTPoint(30, 30), 1, 2); }},
        {"PageTurn3D", [] { return KTPageTurn3D::create(2, KTSize(3, 5)); }},
        {"WavesTiles3D", [] { return KTWavesTiles3D::create(2, KTSize(3, 5), 2, 12); }},
        {"JumpTiles3D", [] { return KTJumpTiles3D::create(2, KTSize(3, 5), 2, 12); }},
        {"ShuffleTiles", [] { return KTShuffleTiles::create(2, KTSize(3, 5), 9); }},
        {"FadeOutTRTiles", [] { return KTFadeOutTRTiles::create(2, KTSize(3, 5)); }},
        {"FadeOutBLTiles", [] { return KTFadeOutBLTiles::create(2, KTSize(3, 5)); }},
        {"FadeOutUpTiles", [] { return KTFadeOutUpTiles::create(2, KTSize(3, 5)); }},
        {"FadeOutDownTiles", [] { return KTFadeOutDownTiles::create(2, KTSize(3, 5)); }},
        {"TurnOffTiles", [] { return KTTurnOffTiles::create(2, KTSize(3, 5), 4); }},
        {"SplitRows", [] { return KTSplitRows::create(2, 5); }},
        {"SplitCols", [] { return KTSplitCols::create(2, 3); }},
    };
    for (const auto& [name, make] : makers) {
        SCOPED_TRACE(name);
        KTGridAction* original = make();
        // An assertion, because the next line already uses the effect; create returns null for
        // input it refuses.
        ASSERT_NE(original, nullptr);
        runAt(original, 0.4f);
        KTGridBase* grid = node->getGrid();
        frameOf([&] { node->visit(); }); // draws through the grid without a GL error

        // The copy runs on a second node, so both grids exist side by side and can be compared at
        // the same progress of 0.4.
        KTNode* other = KTNode::create();
        KTGridAction* copy = ktAutoreleasedCopy(original);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(typeid(*copy).name()), typeid(*original).name());
        EXPECT_FLOAT_EQ(copy->getDuration(), 2);
        runAt(copy, 0.4f, other);
        ASSERT_NE(other->getGrid(), nullptr);
        EXPECT_TRUE(other->getGrid()->getGridSize().equals(grid->getGridSize()));
        EXPECT_EQ(typeid(*other->getGrid()), typeid(*grid));

        // The same shape: both grids blit the same mesh.
        if (auto* g = dynamic_cast<KTGrid3D*>(grid)) {
            auto* c = static_cast<KTGrid3D*>(other->getGrid());
            // A connected grid shares its corners: 3 cells across have 4 columns of vertices, so
            // the loop includes the width and the height.
            for (float i = 0; i <= grid->getGridSize().width; ++i)
                for (float j = 0; j <= grid->getGridSize().height; ++j) {
                    EXPECT_FLOAT_EQ(g->vertex(KTPoint(i, j)).x, c->vertex(KTPoint(i, j)).x);
                    EXPECT_FLOAT_EQ(g->vertex(KTPoint(i, j)).z, c->vertex(KTPoint(i, j)).z);
                }
        } else {
            auto* g2 = static_cast<KTTiledGrid3D*>(grid);
            auto* c = static_cast<KTTiledGrid3D*>(other->getGrid());
            // A tiled grid has four corners of its own for each cell, so the loops stop before the
            // width and the height, and whole quads are compared.
            for (float i = 0; i < grid->getGridSize().width; ++i)
                for (float j = 0; j < grid->getGridSize().height; ++j)
                    EXPECT_TRUE(sameQuad(g2->tile(KTPoint(i, j)), c->tile(KTPoint(i, j))));
        }
        // A GL error stays set until it is read, so this also picks up errors from the steps above
        // and not just the latest call.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The effects have no backwards version of their own; the reverse is the same effect with
        // its time turned round.
        EXPECT_NE(dynamic_cast<KTReverseTime*>(original->reverse()), nullptr);
    }
}

TEST_F(GridActionTest, GridSizesThatCannotBeMadeAreRefused)
{
    const float nan = std::nanf("");
    // Nothing that would leave less than one whole cell gets through: zero, 0.5 and negative sides
    // are refused, and so are NaN and infinity. NaN needs its own care, because every ordered
    // comparison with it is false.
    for (KTSize size : {KTSize(0, 3), KTSize(3, 0.5f), KTSize(-2, 2), KTSize(nan, 2), KTSize(2, INFINITY)}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        EXPECT_EQ(KTWaves3D::create(1, size, 1, 1), nullptr);
        // The base action for tiled grids refuses these sizes as well, so the check does not
        // depend on a particular effect.
        EXPECT_EQ(KTTiledGrid3DAction::create(1, size), nullptr);
        EXPECT_EQ(KTTurnOffTiles::create(1, size), nullptr);
    }
    EXPECT_EQ(KTSplitRows::create(1, 0), nullptr);
    EXPECT_EQ(KTSplitCols::create(1, 0), nullptr);
    // A size no grid can hold: the start installs nothing and the effect
    // allocates nothing.
    KTTurnOffTiles* huge = KTTurnOffTiles::create(1, KTSize(100000, 100000));
    ASSERT_NE(huge, nullptr);
    runAt(huge, 0.5f);
    EXPECT_EQ(node->getGrid(), nullptr);
    // The effect's own order of tiles depends on the same size, so it too must stay empty when no
    // grid was installed.
    EXPECT_TRUE(huge->getTilesOrder().empty());
}

// A node drawn through effects, read back: the flip mirrors the frame, the
// split moves halves of it, and switched-off tiles leave nothing.
TEST_F(GridActionTest, EffectsDeformWhatTheNodeDraws)
{
    KTSprite* sprite = gradientSprite(5, 7, 32);
    node->addChild(sprite);
    // The picture without an effect has to be taken first, since the expected pictures below are
    // built from its pixels.
    const test::GLImage plain = frameOf([&] { node->visit(); });

    runAt(KTFlipX3D::create(1), 1);
    test::GLImage mirrored = plain;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            mirrored.setPixel(x, y, plain.pixel(plain.width - 1 - x, y));
    EXPECT_TRUE(test::imagesNear(frameOf([&] { node->visit(); }), mirrored, 2, "flip"));

    // Half a window's width (32 points) at t = 0.5: row 0 (bottom) left, row 1 right.
    runAt(KTSplitRows::create(1, 2), 0.5f);
    // Starts fully transparent, because the area that a row has moved away from shows nothing.
    test::GLImage split = test::GLImage::filled(plain.width, plain.height, {0, 0, 0, 0});
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            // The offset is the way back from the result to the source. In the lower half x = 10
            // shows what was at 42; in the upper half it would come from -22, outside the picture,
            // and stays empty.
            const int from = y < 32 ? x + 32 : x - 32;
            if (from >= 0 && from < plain.width)
                split.setPixel(x, y, plain.pixel(from, y));
        }
    // Drawing through a mesh may round colours slightly differently, hence the tolerance of 2
    // levels.
    EXPECT_TRUE(test::imagesNear(frameOf([&] { node->visit(); }), split, 2, "split"));

    // At progress 1 every tile is off, so the frame must be empty with no tolerance at all. No
    // reuse was asked for, so the split before it leaves no trace.
    runAt(KTTurnOffTiles::create(1, KTSize(4, 4)), 1);
    EXPECT_TRUE(test::imagesNear(frameOf([&] { node->visit(); }),
                                 test::GLImage::filled(plain.width, plain.height, {0, 0, 0, 0}), 0, "off"));
}

} // namespace
} // namespace kite

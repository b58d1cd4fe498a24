// The vertex and tile effects one by one, on the vertices and tiles they
// leave in the node's grid, and the orbit camera on the node's camera.

#include "kite/core/actions/KTFadeOutBLTiles.h"
#include "kite/core/actions/KTFadeOutDownTiles.h"
#include "kite/core/actions/KTFadeOutTRTiles.h"
#include "kite/core/actions/KTFadeOutUpTiles.h"
#include "kite/core/actions/KTFlipX3D.h"
#include "kite/core/actions/KTFlipY3D.h"
#include "kite/core/actions/KTJumpTiles3D.h"
#include "kite/core/actions/KTLens3D.h"
#include "kite/core/actions/KTLiquid.h"
#include "kite/core/actions/KTOrbitCamera.h"
#include "kite/core/actions/KTPageTurn3D.h"
#include "kite/core/actions/KTRipple3D.h"
#include "kite/core/actions/KTShaky3D.h"
#include "kite/core/actions/KTShakyTiles3D.h"
#include "kite/core/actions/KTShatteredTiles3D.h"
#include "kite/core/actions/KTShuffleTiles.h"
#include "kite/core/actions/KTSplitCols.h"
#include "kite/core/actions/KTSplitRows.h"
#include "kite/core/actions/KTTurnOffTiles.h"
#include "kite/core/actions/KTTwirl.h"
#include "kite/core/actions/KTWaves.h"
#include "kite/core/actions/KTWaves3D.h"
#include "kite/core/actions/KTWavesTiles3D.h"
#include "kite/core/gl/KTCamera.h"

#include "GridActionTestSupport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace kite {
namespace {

using GridActionTest = test::GridActionTest;

/// Calls check(i, j) for every vertex of a grid of columns x rows cells.
void forEachVertex(int columns, int rows, const std::function<void(float, float)>& check)
{
    // Both bounds are inclusive because n cells have n + 1 vertices on a side: 4 x 4 cells give 25
    // calls, 1 x 1 gives the four corners.
    for (int i = 0; i <= columns; ++i)
        for (int j = 0; j <= rows; ++j)
            check(float(i), float(j));
}

TEST_F(GridActionTest, FlipsUseOneCellAndStartUnchanged)
{
    // The cast gives the braced list a single element type, so both flips go through the same
    // checks by way of KTFlipX3D.
    for (KTFlipX3D* flip : {KTFlipX3D::create(1), static_cast<KTFlipX3D*>(KTFlipY3D::create(1))}) {
        ASSERT_NE(flip, nullptr);
        EXPECT_TRUE(flip->getGridSize().equals(KTSize(1, 1)));
        // A flip accepts only a 1 x 1 grid. The refused call comes first and the accepted one
        // second, so the run below starts from a successful init.
        EXPECT_FALSE(flip->initWithSize(KTSize(2, 1), 1));
        EXPECT_TRUE(flip->initWithSize(KTSize(1, 1), 1));
        runAt(flip, 0);
        forEachVertex(1, 1, [&](float i, float j) {
            EXPECT_FLOAT_EQ(vertexAt(i, j).x, originalAt(i, j).x);
            EXPECT_FLOAT_EQ(vertexAt(i, j).y, originalAt(i, j).y);
            EXPECT_FLOAT_EQ(vertexAt(i, j).z, 0);
        });
    }
    // Half way the flip shows the node edge-on: both sides meet at the middle.
    runAt(KTFlipX3D::create(1), 1);
    // At time 1 the two columns have changed places: the vertex of column 0 stands at 64, the
    // node's width, and that of column 1 at 0. The Y flip does the same with the rows.
    EXPECT_NEAR(vertexAt(0, 0).x, 64, 1e-3f);
    EXPECT_NEAR(vertexAt(1, 0).x, 0, 1e-3f);
    runAt(KTFlipY3D::create(1), 1);
    EXPECT_NEAR(vertexAt(0, 0).y, 64, 1e-3f);
    EXPECT_NEAR(vertexAt(0, 1).y, 0, 1e-3f);
}

TEST_F(GridActionTest, VertexEffectsFollowTheirFormulas)
{
    const float t = 0.3f;
    // At t = 0.3 this is 0.3 * 2 * 2 = 1.2 times pi. The lambdas below capture it by reference, so
    // the rows that use it are only right for a run to this same t.
    const float phase = t * kKTGridPi * 2 * 2; // two waves
    struct Row {
        const char* name;
        KTGridAction* action;
        // Takes the vertex before the effect and its grid indices, and returns where the effect
        // should put it. The indices matter only to effects that treat a vertex by its place in
        // the grid, here the liquid and the twirl.
        std::function<ktVertex3F(const ktVertex3F&, float, float)> expected;
    };
    const KTPoint centre(32, 32);
    const Row rows[] = {
        {"Waves3D", KTWaves3D::create(1, KTSize(4, 4), 2, 8),
         [&](const ktVertex3F& v, float, float) {
             return ktVertex3F{v.x, v.y, v.z + sinf(phase + (v.x + v.y) * 0.01f) * 8};
         }},
        {"Waves both ways", KTWaves::create(1, KTSize(4, 4), 2, 8, true, true),
         [&](const ktVertex3F& v, float, float) {
             // The vertical wave is computed from the x already displaced, not from v.x, so the
             // order of the two steps is part of the formula.
             const float x = v.x + sinf(phase + v.y * 0.01f) * 8;
             return ktVertex3F{x, v.y + sinf(phase + x * 0.01f) * 8, v.z};
         }},
        {"Liquid", KTLiquid::create(1, KTSize(4, 4), 2, 8),
         [&](const ktVertex3F& v, float i, float j) {
             // On a 4 x 4 grid this leaves the nine inner vertices to move. Unlike the waves
             // above, each axis here depends only on its own original coordinate.
             if (i == 0 || j == 0 || i == 4 || j == 4)
                 return v; // the border never moves
             return ktVertex3F{v.x + sinf(phase + v.x * 0.01f) * 8, v.y + sinf(phase + v.y * 0.01f) * 8, v.z};
         }},
        {"Ripple3D", KTRipple3D::create(1, KTSize(4, 4), centre, 20, 2, 8),
         [&](const ktVertex3F& v, float, float) {
             // Vertices lie 16 points apart, so within a radius of 20 there are only the centre
             // and its four direct neighbours; the diagonal ones are about 22.6 away.
             const float d = centre.getDistance(KTPoint(v.x, v.y));
             if (d >= 20)
                 return v; // at or beyond the radius: untouched
             const float r = 20 - d;
             // The height falls off with the square of the depth inside the radius. At the centre
             // r is 20 and the factor 1; for a neighbour 16 points away r is 4 and the factor (4 /
             // 20)^2 = 0.04, so it rises by at most 0.32 of the amplitude 8.
             return ktVertex3F{v.x, v.y, v.z + sinf(phase + r * 0.1f) * 8 * (r / 20) * (r / 20)};
         }},
        {"Twirl", KTTwirl::create(1, KTSize(4, 4), centre, 2, 3),
         [&](const ktVertex3F& v, float i, float j) {
             // The angle grows with the distance from vertex (2, 2) counted in cells, not points:
             // 0 at the centre, about 2.83 cells at a corner. The displacement below is in points,
             // so the two units must not be mixed.
             const float a = KTPoint(i - 2, j - 2).getLength() * cosf(1.5707964f + phase) * 0.3f;
             const float dx = v.x - 32;
             const float dy = v.y - 32;
             // A plain rotation about (32, 32): the distance of a vertex from the centre is kept
             // and z is left alone.
             return ktVertex3F{32 + sinf(a) * dy + cosf(a) * dx, 32 + cosf(a) * dy - sinf(a) * dx, v.z};
         }},
        {"PageTurn3D at the start", KTPageTurn3D::create(1, KTSize(4, 4)),
         [&](const ktVertex3F& v, float, float) { return ktVertex3F{v.x, v.y, 0.5f}; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A prefix test: rfind with position 0 can match only at the start of the name. The page
        // turn row must keep this prefix, because its expected values, a flat page at z 0.5, are
        // those of time 0 and not of t.
        const bool pageTurn = std::string(row.name).rfind("PageTurn", 0) == 0;
        runAt(row.action, pageTurn ? 0 : t);
        forEachVertex(4, 4, [&](float i, float j) {
            const ktVertex3F want = row.expected(originalAt(i, j), i, j);
            const ktVertex3F got = vertexAt(i, j);
            EXPECT_NEAR(got.x, want.x, 1e-3f) << i << ", " << j;
            EXPECT_NEAR(got.y, want.y, 1e-3f) << i << ", " << j;
            EXPECT_NEAR(got.z, want.z, 1e-3f) << i << ", " << j;
        });
    }
}

TEST_F(GridActionTest, ALensDeformsOnceUntilItMoves)
{
    KTLens3D* lens = KTLens3D::create(1, KTSize(4, 4), KTPoint(32, 32), 20);
    EXPECT_FLOAT_EQ(lens->getLensEffect(), 0.7f);
    EXPECT_FALSE(lens->isConcave());
    runAt(lens, 0.1f);
    // (2, 2) is on the centre (no direction), (1, 2) 16 points away, (0, 2) beyond the radius.
    EXPECT_FLOAT_EQ(vertexAt(2, 2).z, 0);
    // The vertex is 16 points from the centre, so 20 - 16 = 4 of the radius is left: 0.2 to the
    // power 0.7 is about 0.324, times 20 and 0.7 gives a height of about 4.54.
    const float near = expf(logf(4.0f / 20) * 0.7f) * 20 * 0.7f;
    EXPECT_NEAR(vertexAt(1, 2).z, near, 1e-4f);
    EXPECT_FLOAT_EQ(vertexAt(0, 2).z, 0);

    // Nothing is recomputed while the lens stays put.
    grid3D()->setVertex(KTPoint(1, 2), ktVertex3F{16, 32, 99});
    // The 99 planted above is a mark the lens would not compute itself. It has to survive a plain
    // update and also a setPosition to the place where the lens already is, which must not count
    // as a move.
    lens->update(0.5f);
    lens->setPosition(KTPoint(32, 32));
    lens->update(0.6f);
    EXPECT_FLOAT_EQ(vertexAt(1, 2).z, 99);
    // The move swaps the roles of the two vertices: (1, 2) is now the centre and (2, 2) is 16
    // points away, so the same height applies. The 0 expected at (1, 2) also shows that the lens
    // works from the original vertices, since deforming the current ones would keep the 99.
    lens->setPosition(KTPoint(16, 32));
    lens->update(0.7f);
    EXPECT_FLOAT_EQ(vertexAt(1, 2).z, 0) << "now on the centre";
    EXPECT_NEAR(vertexAt(2, 2).z, near, 1e-4f);
}

TEST_F(GridActionTest, ShakesOfRangeZeroMoveNothingAndDrawNoRandomNumber)
{
    std::srand(5);
    // Looks ahead at the first number after this seed. Seeding again rewinds the stream, so if one
    // of the three shakes drew even a single number, the rand() after them would return a later
    // one.
    const int next = std::rand();
    std::srand(5);
    runAt(KTShaky3D::create(1, KTSize(2, 2), 0, true), 0.5f);
    runAt(KTShakyTiles3D::create(1, KTSize(2, 2), 0, true), 0.5f);
    runAt(KTShatteredTiles3D::create(1, KTSize(2, 2), 0, true), 0.5f);
    EXPECT_EQ(std::rand(), next);
    EXPECT_TRUE(sameQuad(tileAt(1, 1), originalTileAt(1, 1)));
}

TEST_F(GridActionTest, ShakesStayWithinTheirRange)
{
    runAt(KTShaky3D::create(1, KTSize(4, 4), 3, false), 0.5f);
    forEachVertex(4, 4, [&](float i, float j) {
        EXPECT_LE(std::abs(vertexAt(i, j).x - originalAt(i, j).x), 3);
        EXPECT_FLOAT_EQ(vertexAt(i, j).z, 0) << "z only with shake Z";
    });
    runAt(KTShakyTiles3D::create(1, KTSize(4, 4), 3, true), 0.5f);
    EXPECT_LE(std::abs(tileAt(1, 1).tr.z), 3);

    // Shattering happens on the first frame only, and only once per action.
    KTShatteredTiles3D* shatter = runAt(KTShatteredTiles3D::create(1, KTSize(4, 4), 3, false), 0.1f);
    // A copy, not a reference into the grid, so it still holds the first frame's corners after the
    // next update.
    const ktQuad3 shattered = tileAt(2, 1);
    EXPECT_FALSE(sameQuad(shattered, originalTileAt(2, 1)));
    shatter->update(0.5f);
    EXPECT_TRUE(sameQuad(tileAt(2, 1), shattered));
    KTNode* other = KTNode::create();
    // The action has shattered once already, so on a second node it leaves the tiles as they were.
    // They are read through that node's own grid because tileAt looks at the fixture's node.
    runAt(shatter, 0.2f, other);
    EXPECT_TRUE(sameQuad(static_cast<KTTiledGrid3D*>(other->getGrid())->tile(KTPoint(2, 1)),
                         static_cast<KTTiledGrid3D*>(other->getGrid())->originalTile(KTPoint(2, 1))));
}

TEST_F(GridActionTest, TurnOffTilesRepeatsItsSeededOrder)
{
    // The order is read after the action has started, because starting is what builds it. The
    // lambda returns a copy, so the result does not depend on the action afterwards.
    auto orderOf = [&](KTTurnOffTiles* action) {
        runAt(action, 0);
        return action->getTilesOrder();
    };
    const std::vector<unsigned int> first = orderOf(KTTurnOffTiles::create(1, KTSize(4, 3)));
    ASSERT_EQ(first.size(), 12u);
    // Sorted, the order must read 0 to 11 without a gap, which rules out both a missing and a
    // repeated tile.
    std::vector<unsigned int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    for (unsigned int k = 0; k < 12; ++k)
        EXPECT_EQ(sorted[k], k) << "every tile once";
    // Drawing a number here shifts the shared random stream. An order that merely took the next
    // numbers, without seeding first, would come out different on the following line.
    std::rand(); // the stream moves on between runs
    EXPECT_EQ(orderOf(KTTurnOffTiles::create(1, KTSize(4, 3))), first);
    EXPECT_EQ(orderOf(KTTurnOffTiles::create(1, KTSize(4, 3), 0)), first) << "seed 0 by default";
    EXPECT_NE(orderOf(KTTurnOffTiles::create(1, KTSize(4, 3), 7)), first);

    KTTurnOffTiles* action = KTTurnOffTiles::create(1, KTSize(4, 3));
    runAt(action, 0);
    for (float i = 0; i < 4; ++i)
        for (float j = 0; j < 3; ++j)
            EXPECT_FALSE(isOff(tileAt(i, j)));
    // A quarter of the way: the first three tiles of the order are off.
    action->update(0.25f);
    // Entries of the order count tiles column by column with three rows to a column, so entry 7 is
    // column 7 / 3 = 2, row 7 % 3 = 1. At 0.25 of 12 tiles exactly the entries 0, 1 and 2 are off.
    for (unsigned int k = 0; k < 12; ++k) {
        const ktQuad3 tile = tileAt(float(first[k] / 3), float(first[k] % 3));
        EXPECT_EQ(isOff(tile), k < 3) << k;
    }
    action->update(1);
    for (float i = 0; i < 4; ++i)
        for (float j = 0; j < 3; ++j)
            EXPECT_TRUE(isOff(tileAt(i, j)));
    // Started again, it builds its order anew.
    runAt(action, 0);
    // Comparing whole vectors also checks the length: a second start that appended to the old
    // order would give 24 entries.
    EXPECT_EQ(action->getTilesOrder(), first);
}

TEST_F(GridActionTest, ShuffledTilesEndOnTheirTargetCells)
{
    KTShuffleTiles* shuffle = runAt(KTShuffleTiles::create(1, KTSize(4, 3), 11), 0);
    KTTiledGrid3D* grid = tiledGrid();
    int moved = 0;
    for (float i = 0; i < 4; ++i)
        for (float j = 0; j < 3; ++j)
            EXPECT_TRUE(sameQuad(tileAt(i, j), originalTileAt(i, j)));
    shuffle->update(1);
    std::vector<bool> covered(12, false);
    for (float i = 0; i < 4; ++i)
        for (float j = 0; j < 3; ++j) {
            // The delta is in cells, not points: the target is the tile's own column and row plus
            // this offset.
            const KTSize delta = shuffle->getDelta(KTSize(i, j));
            const KTPoint target(i + delta.width, j + delta.height);
            // Has to stop the test before the next line, where a target outside the grid would
            // index past the 12 entries of covered.
            ASSERT_TRUE(target.x >= 0 && target.x < 4 && target.y >= 0 && target.y < 3);
            covered[size_t(target.x * 3 + target.y)] = true;
            const ktQuad3 want = grid->originalTile(target);
            // Offsets are whole points: within one point of the cell.
            EXPECT_NEAR(tileAt(i, j).bl.x, want.bl.x, 1);
            // Three rows share 64 points, about 21.33 each, so an offset in whole points can miss
            // the target cell by a fraction.
            EXPECT_NEAR(tileAt(i, j).tr.y, want.tr.y, 1);
            moved += (delta.width != 0 || delta.height != 0) ? 1 : 0;
        }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), true), 12) << "every cell taken once";
    // Tiles that all stay put would pass every check above, so at least one must have a delta
    // other than zero.
    EXPECT_GT(moved, 0);
}

TEST_F(GridActionTest, FadeOutTilesClearFromTheirCorner)
{
    // The first tile the front reaches, and one it has not reached at t.
    struct Row {
        const char* name;
        // The other three effects are held through this type too, since they convert to it, and
        // one loop can drive them all.
        KTFadeOutTRTiles* action;
        float t;
        KTPoint first;
        KTPoint last;
    };
    const Row rows[] = {
        {"TR", KTFadeOutTRTiles::create(1, KTSize(4, 4)), 0.05f, KTPoint(0, 0), KTPoint(3, 3)},
        {"BL", KTFadeOutBLTiles::create(1, KTSize(4, 4)), 0.4f, KTPoint(3, 3), KTPoint(0, 0)},
        {"Up", KTFadeOutUpTiles::create(1, KTSize(4, 4)), 0.05f, KTPoint(2, 0), KTPoint(2, 3)},
        {"Down", KTFadeOutDownTiles::create(1, KTSize(4, 4)), 0.4f, KTPoint(2, 3), KTPoint(2, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        runAt(row.action, 0);
        for (float i = 0; i < 4; ++i)
            for (float j = 0; j < 4; ++j)
                EXPECT_TRUE(sameQuad(tileAt(i, j), originalTileAt(i, j))) << "whole at the start";
        // Carries on the run started at 0 instead of starting anew, so the start, the moving front
        // and the end are seen on one grid.
        row.action->update(row.t);
        EXPECT_FALSE(sameQuad(tileAt(row.first.x, row.first.y), originalTileAt(row.first.x, row.first.y)));
        EXPECT_TRUE(sameQuad(tileAt(row.last.x, row.last.y), originalTileAt(row.last.x, row.last.y)));
        row.action->update(1);
        EXPECT_TRUE(isOff(tileAt(row.first.x, row.first.y))) << "off at the end";
    }
    // Near the front a tile shrinks toward its centre.
    KTFadeOutTRTiles* fade = runAt(KTFadeOutTRTiles::create(1, KTSize(4, 4)), 0.5f);
    // The distance is the share of its size the tile keeps. The checks below say something only
    // strictly between 0 and 1: at 1 the tile is whole, at 0 it has closed up.
    const float distance = fade->testFunc(KTSize(3, 0), 0.5f);
    ASSERT_GT(distance, 0);
    ASSERT_LT(distance, 1);
    // 8 is half of a 16 point tile. With a distance of 0.25, for example, each side would move in
    // by 6 points and leave a tile 4 points wide.
    const float dx = (1 - distance) * 8;
    EXPECT_NEAR(tileAt(3, 0).bl.x, originalTileAt(3, 0).bl.x + dx, 1e-3f);
    EXPECT_NEAR(tileAt(3, 0).tr.y, originalTileAt(3, 0).tr.y - dx, 1e-3f);
}

TEST_F(GridActionTest, SplitsMoveHalvesAcrossTheWindow)
{
    runAt(KTSplitRows::create(1, 3), 1);
    for (float j = 0; j < 3; ++j) {
        // Even rows go left and odd rows right. Both corners shift by the same 64 points, the full
        // width, so a row slides out without being stretched.
        const float direction = int(j) % 2 == 0 ? -1 : 1;
        EXPECT_FLOAT_EQ(tileAt(0, j).bl.x, originalTileAt(0, j).bl.x + direction * 64);
        EXPECT_FLOAT_EQ(tileAt(0, j).tr.x, originalTileAt(0, j).tr.x + direction * 64);
        EXPECT_FLOAT_EQ(tileAt(0, j).tr.y, originalTileAt(0, j).tr.y);
    }
    runAt(KTSplitCols::create(1, 3), 0.5f);
    // Half way the columns have covered half of 64: column 0 is 32 down and column 1 is 32 up,
    // both from a bottom edge at 0.
    EXPECT_FLOAT_EQ(tileAt(0, 0).bl.y, -32);
    EXPECT_FLOAT_EQ(tileAt(1, 0).bl.y, 32);
}

TEST_F(GridActionTest, TileWavesAndJumpsKeepTilesFlat)
{
    runAt(KTJumpTiles3D::create(1, KTSize(4, 4), 2, 10), 0);
    for (float i = 0; i < 4; ++i)
        for (float j = 0; j < 4; ++j)
            EXPECT_NEAR(tileAt(i, j).tl.z, 0, 1e-4f) << "flat at the start";
    // A quarter of the way through a single jump the sine is at its peak, so the tile stands at
    // the full amplitude of 10.
    runAt(KTJumpTiles3D::create(1, KTSize(4, 4), 1, 10), 0.25f);
    EXPECT_NEAR(tileAt(0, 0).tl.z, 10, 1e-4f);
    EXPECT_NEAR(tileAt(1, 0).tl.z, -10, 1e-4f) << "the other colour in opposite phase";
    runAt(KTWavesTiles3D::create(1, KTSize(4, 4), 1, 10), 0.3f);
    const ktQuad3 tile = tileAt(2, 1);
    // The lower left corner of tile (2, 1) is at (32, 16), and its wave height is used for all
    // four corners. Were each corner to take its own height, the tile would tilt and the next two
    // checks would fail.
    EXPECT_NEAR(tile.bl.z, sinf(0.3f * kKTGridPi * 2 + (32 + 16) * 0.01f) * 10, 1e-4f);
    EXPECT_FLOAT_EQ(tile.br.z, tile.bl.z);
    EXPECT_FLOAT_EQ(tile.tr.z, tile.bl.z);
}

TEST_F(GridActionTest, TheOrbitCameraSwingsTheEyeRoundTheCentre)
{
    const float zEye = KTCamera::getZEye();
    float x, y, z;
    for (float azimuth : {0.0f, 45.0f, 270.0f}) {
        // The zenith stays at 0, which keeps the eye on the z axis; turning about that axis cannot
        // move it, so neither the azimuth nor its change of 30 degrees shows.
        runAt(KTOrbitCamera::create(1, 1, 0, 0, 0, azimuth, 30), 0.5f);
        node->getCamera()->getEyeXYZ(&x, &y, &z);
        EXPECT_NEAR(x, 0, 1e-12f);
        EXPECT_NEAR(y, 0, 1e-12f);
        EXPECT_FLOAT_EQ(z, zEye) << "the front view whatever the azimuth";
    }

    // A half turn: edge-on half way, from behind at the end.
    KTOrbitCamera* flip = runAt(KTOrbitCamera::create(1, 1, 0, 0, 180, 0, 0), 0.5f);
    node->getCamera()->getEyeXYZ(&x, &y, &z);
    // The tolerance is a fraction of zEye, so the check stays equally strict whatever the size of
    // that distance.
    EXPECT_NEAR(z, 0, zEye * 1e-5f);
    EXPECT_NEAR(x, zEye, zEye * 1e-5f);
    flip->update(1);
    node->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_NEAR(z, -zEye, zEye * 1e-5f);

    // NaN starts from where the camera is: here edge-on along +y.
    node->getCamera()->setEyeXYZ(0, 2 * zEye, 0);
    const float nan = std::nanf("");
    // The eye is set before the start because that is when the NaN values are replaced by the
    // camera's own. With all changes at 0 the eye must stay at 2 * zEye on the y axis even half
    // way through.
    runAt(KTOrbitCamera::create(1, nan, 0, nan, 0, nan, 0), 0.5f);
    node->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_NEAR(x, 0, zEye * 1e-5f);
    EXPECT_NEAR(y, 2 * zEye, zEye * 1e-5f);
    EXPECT_NEAR(z, 0, zEye * 1e-5f);

    // With the eye on the centre the radius is the epsilon's, zenith pi/2.
    KTOrbitCamera* orbit = runAt(KTOrbitCamera::create(1, 1, 0, 0, 0, 0, 0), 0);
    // Moved after the start, so the result must come from the camera as it is now and not from
    // values kept at the start.
    node->getCamera()->setEyeXYZ(0, 0, 0);
    float radius, zenith, azimuth;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(radius, 1);
    EXPECT_FLOAT_EQ(zenith, kKTGridPi / 2);
    EXPECT_FLOAT_EQ(azimuth, 0);

    // Not started: no camera to read.
    KTOrbitCamera::create(1, 1, 0, 0, 0, 0, 0)->sphericalRadius(&radius, &zenith, &azimuth);
    // The previous block left 1 in radius, so the 0 must have been written by this call.
    EXPECT_EQ(radius, 0);
}

} // namespace
} // namespace kite

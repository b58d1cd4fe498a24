// Grids: the meshes they build, their window-sized texture at each content
// scale, the vertex and tile access of the grid effects, and nodes drawn
// through an untouched grid, which must look as if drawn plainly.

#include "kite/core/gl/KTGrid3D.h"
#include "kite/core/gl/KTTiledGrid3D.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"

#include "GLCallCounter.h"
#include "ViewGLTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using test::recordedDraws;

class KTGridBaseTest : public test::ViewGLTest
{
protected:
    /// The draw the grid's blit makes.
    const test::RecordedDraw& blitOf(KTGridBase* grid)
    {
        // Also has to empty the list of recorded draws, since the check below expects the blit to
        // be the only one in it.
        test::resetGLCallCounts();
        grid->blit();
        EXPECT_EQ(recordedDraws().size(), 1u);
        // The reference points into the shared recording, so read what you need from it before the
        // next reset or blit.
        return recordedDraws().back();
    }
};

TEST_F(KTGridBaseTest, AGrid3DSharesCornersBetweenCells)
{
    KTGrid3D* grid = KTGrid3D::create(KTSize(2, 2));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isActive());
    // The window is 64 points on a side here, so two cells each way are 32 points apart.
    EXPECT_TRUE(grid->getStep().equals(KTPoint(32, 32)));
    const test::RecordedDraw& draw = blitOf(grid);
    EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLES));
    // Four cells of two triangles each, with three indices per triangle.
    ASSERT_EQ(draw.indices.size(), 24u);
    // With three points to a column, point (x, y) has index x 3 + y. The first cell's corners are
    // therefore 0 at the bottom left, 3 at the bottom right, 1 at the top left and 4 at the top
    // right, and its two triangles share the diagonal from 3 to 1.
    EXPECT_EQ(std::vector<unsigned short>(draw.indices.begin(), draw.indices.begin() + 6),
              (std::vector<unsigned short>{0, 3, 1, 3, 4, 1}));
    ASSERT_EQ(draw.positionSize, 3);
    EXPECT_EQ(draw.positions.size(), 9u * 3) << "nine points";
    // Point (1, 2) is index 1 x 3 + 2 = 5.
    EXPECT_FLOAT_EQ(draw.positions[5 * 3], 32);
    EXPECT_FLOAT_EQ(draw.positions[5 * 3 + 1], 64);
}

TEST_F(KTGridBaseTest, ATiledGridHasOneQuadPerTile)
{
    KTTiledGrid3D* grid = KTTiledGrid3D::create(KTSize(2, 2));
    ASSERT_NE(grid, nullptr);
    // A copy, so changing it does nothing to the grid until setTile() hands it back.
    ktQuad3 moved = grid->originalTile(KTPoint(1, 0));
    EXPECT_FLOAT_EQ(moved.bl.x, 32);
    EXPECT_FLOAT_EQ(moved.bl.y, 0);
    moved.tr.z = 5;
    grid->setTile(KTPoint(1, 0), moved);
    const test::RecordedDraw& draw = blitOf(grid);
    ASSERT_EQ(draw.indices.size(), 24u);
    // Unlike KTGrid3D, neighbouring tiles share no corners, so each tile can move without pulling
    // on the next.
    EXPECT_EQ(draw.positions.size(), 16u * 3) << "four tiles of four corners";
    // Tile (1, 0) is tile 2: its top-right corner is vertex 2 x 4 + 3.
    EXPECT_FLOAT_EQ(draw.positions[11 * 3 + 2], 5);
    // setTile() changes the tile that is drawn and leaves the original in place, so an effect can
    // keep computing from the untouched shape.
    EXPECT_FLOAT_EQ(grid->originalTile(KTPoint(1, 0)).tr.z, 0);
}

// A grid keeps two sets of vertices: those being drawn, which setVertex() changes, and the
// originals. reuse() copies the drawn ones over the originals only while the reuse count is above
// zero, and it counts down by one each time, so a count of 1 serves for one call.
TEST_F(KTGridBaseTest, MovedVerticesBecomeTheOriginalsOnlyWhenReused)
{
    KTGrid3D* grid = KTGrid3D::create(KTSize(2, 2));
    ASSERT_NE(grid, nullptr);
    const KTPoint centre(1, 1);
    grid->setVertex(centre, ktVertex3F{30, 31, 2});
    EXPECT_FLOAT_EQ(grid->originalVertex(centre).x, 32);
    EXPECT_FLOAT_EQ(grid->vertex(centre).x, 30);
    grid->reuse();
    EXPECT_FLOAT_EQ(grid->originalVertex(centre).x, 32) << "no reuse asked";
    grid->setReuseGrid(1);
    grid->reuse();
    EXPECT_FLOAT_EQ(grid->originalVertex(centre).y, 31);
    EXPECT_EQ(grid->getReuseGrid(), 0);

    // Outside the grid nothing is read or written.
    for (KTPoint outside : {KTPoint(3, 0), KTPoint(0, 3), KTPoint(-1, 1), KTPoint(2, 2.5f)}) {
        // Valid points run from 0 to 2 on each axis. The point (2, 2.5) would pass if it were cut
        // down to whole numbers before the check, so the range has to be tested on the value as
        // given.
        grid->setVertex(outside, ktVertex3F{9, 9, 9});
        EXPECT_FLOAT_EQ(grid->originalVertex(outside).x, 0);
    }
    KTTiledGrid3D* tiles = KTTiledGrid3D::create(KTSize(2, 2));
    // Two tiles on an axis are numbered 0 and 1, so 2 is already outside, although it is a valid
    // point of a KTGrid3D of the same size.
    EXPECT_FLOAT_EQ(tiles->tile(KTPoint(2, 0)).tr.x, 0);
    EXPECT_FLOAT_EQ(tiles->tile(KTPoint(0, 2)).tr.x, 0);
}

TEST_F(KTGridBaseTest, GridsThatCannotBeDrawnAreRefused)
{
    // Covers a zero side, a negative side and a mesh that is too large. A 300 x 300 grid has 301 x
    // 301 = 90601 points, and four corners per tile make 360000, both more than the 65536 a 16-bit
    // index can tell apart.
    for (KTSize size : {KTSize(0, 2), KTSize(2, -1), KTSize(300, 300)}) {
        EXPECT_EQ(KTGrid3D::create(size), nullptr) << size.width << " x " << size.height;
        EXPECT_EQ(KTTiledGrid3D::create(size), nullptr) << size.width << " x " << size.height;
    }
}

TEST_F(KTGridBaseTest, TheTextureCoversTheWindowInPixels)
{
    // The size is given in points, so at scale 2 the window is 960 x 640 pixels.
    useView(480, 320, 2);
    KTGrid3D* grid = KTGrid3D::create(KTSize(4, 2));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->getStep().equals(KTPoint(120, 160))) << "cells in points";
    const test::RecordedDraw& draw = blitOf(grid);
    // The last point, (4, 2), is the window's top-right corner: 960 x 640
    // pixels of a 1024 x 1024 texture.
    const size_t last = 4 * 3 + 2;
    ASSERT_EQ(draw.texCoords.size(), (last + 1) * 2);
    // Texture coordinates are a share of the texture in pixels, while the positions below stay in
    // points. Mixing the two would go unnoticed at scale 1, where both sizes are the same.
    EXPECT_FLOAT_EQ(draw.texCoords[last * 2], 960.0f / 1024);
    EXPECT_FLOAT_EQ(draw.texCoords[last * 2 + 1], 640.0f / 1024);
    EXPECT_FLOAT_EQ(draw.positions[last * 3], 480);
    EXPECT_FLOAT_EQ(draw.positions[last * 3 + 1], 320);
}

TEST_F(KTGridBaseTest, ANodeThroughAnUntouchedGridLooksDrawnPlainly)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "content scale " << scale);
        // Dividing by the scale keeps the window at 64 x 64 pixels in both rounds; only the number
        // of points changes.
        useView(64 / scale, 64 / scale, scale);
        KTSprite* sprite = gradientSprite(5, 7);
        const test::GLImage plain = frameOf([&] { sprite->visit(); });

        // The uneven 2 x 5 grid would show a mix-up of columns and rows that a square one hides.
        KTGridBase* grids[] = {KTGrid3D::create(KTSize(3, 3)), KTTiledGrid3D::create(KTSize(2, 5))};
        for (KTGridBase* grid : grids) {
            ASSERT_NE(grid, nullptr);
            // Grids start inactive, and an inactive one would leave the sprite drawn plainly, so
            // the comparison would prove nothing.
            grid->setActive(true);
            sprite->setGrid(grid);
            // Near and not equal, because the picture passes through a texture and is drawn a
            // second time.
            EXPECT_TRUE(test::imagesNear(frameOf([&] { sprite->visit(); }), plain));
        }

        // A batch node grabs the same way.
        KTSpriteBatchNode* batch = KTSpriteBatchNode::createWithTexture(sprite->getTexture());
        KTSprite* inBatch = KTSprite::createWithTexture(sprite->getTexture());
        // Puts the sprite where gradientSprite(5, 7) puts its own, so the same plain picture
        // serves for comparison.
        inBatch->setAnchorPoint(KTPoint(0, 0));
        inBatch->setPosition(KTPoint(5, 7));
        batch->addChild(inBatch);
        KTGrid3D* grid = KTGrid3D::create(KTSize(2, 2));
        grid->setActive(true);
        batch->setGrid(grid);
        EXPECT_TRUE(test::imagesNear(frameOf([&] { batch->visit(); }), plain));
    }
}

TEST_F(KTGridBaseTest, AnInactiveGridLeavesDrawingAlone)
{
    KTSprite* sprite = gradientSprite(5, 7);
    const test::GLImage plain = frameOf([&] { sprite->visit(); });
    KTGrid3D* grid = KTGrid3D::create(KTSize(2, 2));
    sprite->setGrid(grid);
    test::resetGLCallCounts();
    EXPECT_TRUE(test::imagesNear(frameOf([&] { sprite->visit(); }), plain));
    // The sprite's own quad, drawn through the frame's batch: no grid mesh.
    EXPECT_EQ(test::glCallCount("glDrawElements"), 1);
    // Being inactive only switches the grid off; the node still holds it for later.
    EXPECT_EQ(sprite->getGrid(), grid);
}

} // namespace
} // namespace kite

// The texture atlas: quad bookkeeping (each quad tagged by its top-left x)
// and what one indexed draw of its quads puts on the headless surface.

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"

#include "TextureTestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using test::RGBA;

// The nested braces follow the field order of the struct: position, colour, texture coordinates.
// Depth is fixed at 0.
ktV3F_C4B_T2F vertex(float x, float y, ktColor4B colour, float u, float v)
{
    return {{x, y, 0}, colour, {u, v}};
}

/// A quad over [x, x + size) x [y, y + size) showing the whole texture.
ktV3F_C4B_T2F_Quad quadAt(float x, float y, float size = 8, ktColor4B colour = {255, 255, 255, 255})
{
    // The corners go top left, bottom left, top right, bottom right. Texture v is 0 at the top
    // because the image's first row is uploaded first. For example quadAt(4, 4) runs from (4, 12)
    // at the top left to (12, 4) at the bottom right.
    return {vertex(x, y + size, colour, 0, 0), vertex(x, y, colour, 0, 1),
            vertex(x + size, y + size, colour, 1, 0), vertex(x + size, y, colour, 1, 1)};
}

/// Tag of a quad: its top-left x.
std::vector<float> tags(KTTextureAtlas& atlas)
{
    // Copies the values out, so the result stays valid after the atlas is released. Its length is
    // the number of used quads, which means that comparing tags also checks the count.
    std::vector<float> out;
    const ktV3F_C4B_T2F_Quad* quads = atlas.getQuads();
    for (unsigned int i = 0; i < atlas.getTotalQuads(); ++i)
        out.push_back(quads[i].tl.vertices.x);
    return out;
}

class KTTextureAtlasTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // Quad coordinates in these tests are surface pixels, which needs this projection before
        // the first draw.
        test::setPixelProjection();
        KTImage* image = new KTImage();
        // Plain white, so that sampling it leaves the vertex colours as they are and a drawn pixel
        // shows the colour of its quad.
        const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 255, 255, 255, 255, 255, 255};
        ASSERT_TRUE(image->initWithImageData(white, 16, KTImage::kFmtRawData, 2, 2, 8));
        texture = new KTTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        // The pixels have been uploaded, so the image is no longer needed.
        image->release();
    }
    void TearDown() override
    {
        // Null when a test made no atlas or has already released it. A test that releases the
        // atlas itself must clear the pointer, or it would be released twice here.
        if (atlas)
            atlas->release();
        texture->release();
        // The cache is shared between tests, so the programs it holds are dropped with the
        // fixture.
        KTShaderCache::purgeSharedShaderCache();
    }

    /// A new atlas holding quads tagged with the given values.
    KTTextureAtlas& make(unsigned int capacity, const std::vector<float>& quadTags)
    {
        // Overwrites the pointer without releasing an earlier atlas, so a test that calls this
        // more than once has to release the previous one first.
        atlas = new KTTextureAtlas();
        EXPECT_TRUE(atlas->initWithTexture(texture, capacity));
        // Writing indices 0, 1, 2 and so on raises the used count by one each time. There must be
        // no more tags than capacity, since updateQuad refuses an index beyond it.
        for (unsigned int i = 0; i < quadTags.size(); ++i) {
            ktV3F_C4B_T2F_Quad quad = quadAt(quadTags[i], 0);
            atlas->updateQuad(&quad, i);
        }
        return *atlas;
    }

    /// Draws the atlas as the batching nodes do: program, uniforms, blending.
    void draw(unsigned int n, unsigned int start)
    {
        KTGLProgram* program = KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor");
        // The program has to be current before its uniforms are set, because glUniform calls write
        // to the program in use.
        program->use();
        program->setUniformsForBuiltins();
        // The source replaces what is on the surface, so a pixel read back is the quad's own
        // colour and not a mix with the background.
        ktGLBlendFunc(GL_ONE, GL_ZERO);
        atlas->drawNumberOfQuads(n, start);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    test::ConfigurationOverride m_configuration{test::Capabilities{}};
    // The fixture holds the creating reference; an atlas adds its own on top.
    KTTexture2D* texture = nullptr;
    KTTextureAtlas* atlas = nullptr;
};

// Each row applies one edit to an atlas of capacity 10 and compares all used quads. In "move run",
// two quads from index 0 land at index 3 of the result: 1 2 3 4 5 becomes 3 4 5 1 2. The
// two-argument move only copies the tail down and keeps the count, hence 1 3 4 4. Writing at index
// 5 of an empty atlas makes six quads used, the gap zeroed.
TEST_F(KTTextureAtlasTest, QuadEditsKeepTheUsedQuadsAPrefix)
{
    ktV3F_C4B_T2F_Quad q = quadAt(99, 0);
    struct Row {
        const char* what;
        std::vector<float> before;
        // A plain function pointer, so the lambdas in the table cannot capture. What they need
        // arrives through the two parameters.
        void (*edit)(KTTextureAtlas&, const ktV3F_C4B_T2F_Quad&);
        std::vector<float> after;
    } rows[] = {
        {"insert at 0", {1, 2}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad& q) { a.insertQuad(&q, 0); }, {99, 1, 2}},
        {"insert at end", {1, 2}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad& q) { a.insertQuad(&q, 2); }, {1, 2, 99}},
        {"remove one", {1, 2, 3}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.removeQuadAtIndex(1); }, {1, 3}},
        {"remove last", {1, 2, 3}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.removeQuadAtIndex(2); }, {1, 2}},
        {"remove run", {1, 2, 3, 4}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.removeQuadsAtIndex(1, 2); }, {1, 4}},
        {"move back", {1, 2, 3, 4}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.moveQuadsFromIndex(3, 1, 0); }, {4, 1, 2, 3}},
        {"move forward", {1, 2, 3, 4}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.moveQuadsFromIndex(0, 1, 3); }, {2, 3, 4, 1}},
        {"move run", {1, 2, 3, 4, 5}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.moveQuadsFromIndex(0, 2, 3); }, {3, 4, 5, 1, 2}},
        {"move tail", {1, 2, 3, 4}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.moveQuadsFromIndex(2, 1); }, {1, 3, 4, 4}},
        {"update past the end", {}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad& q) { a.updateQuad(&q, 5); }, {0, 0, 0, 0, 0, 99}},
        {"grow", {1}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.increaseTotalQuadsWith(2); }, {1, 0, 0}},
        {"empty fill", {1, 2, 3}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.fillWithEmptyQuadsFromIndex(1, 1); }, {1, 0, 3}},
        {"shrink", {1, 2, 3, 4}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { EXPECT_TRUE(a.resizeCapacity(2)); }, {1, 2}},
        {"enlarge", {1, 2}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { EXPECT_TRUE(a.resizeCapacity(40)); }, {1, 2}},
        // Out of range: refused, nothing changes.
        {"insert when full", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad& q) { a.insertQuad(&q, 0); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"insert past the end", {1}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad& q) { a.insertQuad(&q, 3); }, {1}},
        {"update past capacity", {1}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad& q) { a.updateQuad(&q, 10); }, {1}},
        {"remove unused", {1, 2}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.removeQuadsAtIndex(1, 2); }, {1, 2}},
        {"move past capacity", {1, 2}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.moveQuadsFromIndex(0, 2, 9); }, {1, 2}},
        {"grow past capacity", {1}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.increaseTotalQuadsWith(10); }, {1}},
        {"fill past capacity", {1}, [](KTTextureAtlas& a, const ktV3F_C4B_T2F_Quad&) { a.fillWithEmptyQuadsFromIndex(5, 6); }, {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The refusals in the table are counted against this 10: growing 1 by 10, filling 6 from
        // index 5 and moving 2 to index 9 all reach 11. "Remove unused" fails on the used count
        // instead, as 1 + 2 is more than 2.
        KTTextureAtlas& a = make(10, row.before);
        row.edit(a, q);
        EXPECT_EQ(tags(a), row.after);
        atlas->release();
        // Cleared so that TearDown does not release it again after the last row.
        atlas = nullptr;
    }
}

TEST_F(KTTextureAtlasTest, CapacityGoesPastSixteenBitIndicesUpToItsBound)
{
    atlas = new KTTextureAtlas();
    // The bound is 4194304 quads, and one more is refused. The same object is then initialised
    // again, so a refusal must leave it usable.
    EXPECT_FALSE(atlas->initWithTexture(texture, (1u << 22) + 1));
    EXPECT_TRUE(atlas->initWithTexture(texture, 0));
    // A quad has four vertices, so 16384 quads use up the 65536 values of a 16-bit index. One quad
    // more needs index 65539, which a single run of such indices cannot reach.
    EXPECT_TRUE(atlas->resizeCapacity(16385));
    EXPECT_EQ(atlas->getCapacity(), 16385u);
    // Multiplying this count by the size of a quad would overflow 32 bits, so it has to be refused
    // before any size is computed from it. The resize to 0 that follows must still work.
    EXPECT_FALSE(atlas->resizeCapacity(0xFFFFFFFFu));
    EXPECT_TRUE(atlas->resizeCapacity(0));
    EXPECT_EQ(atlas->getCapacity(), 0u);
}

TEST_F(KTTextureAtlasTest, RunsPastSixteenThousandQuadsDrawInChunks)
{
    // Quads are empty except three: the first, one just past the first
    // chunk and the last; each must show where it lies.
    constexpr unsigned int kQuads = 2 * 16384 + 10;
    make(kQuads, {});
    const ktV3F_C4B_T2F_Quad red = quadAt(4, 4, 8, {255, 0, 0, 255});
    const ktV3F_C4B_T2F_Quad green = quadAt(20, 4, 8, {0, 255, 0, 255});
    const ktV3F_C4B_T2F_Quad blue = quadAt(36, 4, 8, {0, 0, 255, 255});
    // Indices 0, 16387 and 32777 fall into the first, second and third chunk. The quads between
    // them are zeroed when the used count jumps ahead, and a quad with all corners in one point
    // covers no pixel.
    atlas->updateQuad(&red, 0);
    atlas->updateQuad(&green, 16384 + 3);
    atlas->updateQuad(&blue, kQuads - 1);
    // The counter is global and keeps running, so only the difference is compared.
    const unsigned int draws = g_uNumberOfDraws;
    draw(kQuads, 0);
    EXPECT_EQ(g_uNumberOfDraws, draws + 3);
    test::GLImage image = gl().readPixels();
    // Samples the middle of each 8 pixel quad: the red one starts at 4, so 8 is well inside.
    EXPECT_TRUE(test::pixelNear(image, 8, 8, {255, 0, 0, 255}));
    EXPECT_TRUE(test::pixelNear(image, 24, 8, {0, 255, 0, 255}));
    EXPECT_TRUE(test::pixelNear(image, 40, 8, {0, 0, 255, 255}));

    // A run that starts inside the second chunk.
    ASSERT_TRUE(gl().reset());
    test::setPixelProjection();
    // Draws quads 16384 to 32777. This leaves out quad 0, so the red spot stays clear while green
    // and blue must keep their places.
    draw(kQuads - 16384, 16384);
    image = gl().readPixels();
    EXPECT_TRUE(test::pixelNear(image, 8, 8, {0, 0, 0, 0}));
    EXPECT_TRUE(test::pixelNear(image, 24, 8, {0, 255, 0, 255}));
    EXPECT_TRUE(test::pixelNear(image, 40, 8, {0, 0, 255, 255}));
}

TEST_F(KTTextureAtlasTest, OneDrawCallShowsTheRequestedQuads)
{
    make(8, {});
    const RGBA colours[5] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
    for (unsigned int i = 0; i < 5; ++i) {
        const RGBA& c = colours[i];
        // The quads start at x 0, 12, 24, 36 and 48 and are 8 wide, which leaves a gap of 4 pixels
        // between neighbours.
        ktV3F_C4B_T2F_Quad quad = quadAt(float(i) * 12, 8, 8, {c[0], c[1], c[2], c[3]});
        atlas->updateQuad(&quad, i);
    }
    unsigned int draws = g_uNumberOfDraws;
    draw(2, 3); // 12 indices from byte 36: quads 3 and 4 only
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_FALSE(atlas->isDirty());
    test::GLImage image = gl().readPixels();
    for (unsigned int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(test::pixelNear(image, int(i) * 12 + 4, 12, i >= 3 ? colours[i] : RGBA{0, 0, 0, 0}));
    }

    // Edits through getQuads are uploaded by the next draw.
    ASSERT_TRUE(gl().reset());
    test::setPixelProjection();
    // Plain writes through the pointer cannot notify the atlas, so it has to count as changed from
    // handing the pointer out. All four corners are set to make the quad one flat colour.
    atlas->getQuads()[0].tl.colors = {255, 0, 255, 255};
    atlas->getQuads()[0].bl.colors = {255, 0, 255, 255};
    atlas->getQuads()[0].tr.colors = {255, 0, 255, 255};
    atlas->getQuads()[0].br.colors = {255, 0, 255, 255};
    EXPECT_TRUE(atlas->isDirty());
    draw(atlas->getTotalQuads(), 0);
    EXPECT_EQ(g_uNumberOfDraws, draws + 2);
    image = gl().readPixels();
    EXPECT_TRUE(test::pixelNear(image, 4, 12, {255, 0, 255, 255}));
    // Quad 2, drawn at x 24, was not edited and has to keep its blue through the new upload.
    EXPECT_TRUE(test::pixelNear(image, 28, 12, {0, 0, 255, 255}));

    // Nothing to draw: no draw call.
    draw(3, 5);
    // The draw above asked for quads from index 5 while only 0 to 4 are in use. After emptying the
    // atlas the next one asks for a quad when none is left. Neither may raise the draw counter.
    atlas->removeAllQuads();
    draw(1, 0);
    EXPECT_EQ(g_uNumberOfDraws, draws + 2);
}

// A few changed quads go up on their own, more (or quads past the uploaded
// ones) with all the others: either way the next draw shows every change.
TEST_F(KTTextureAtlasTest, ChangedQuadsReachTheNextDraw)
{
    // Quad i sits in cell i of a 4-wide grid of 12-pixel cells.
    auto cellX = [](unsigned int i) { return float(i % 4) * 12; };
    // Integer division gives the row: quad 6 sits in column 2 of row 1, at (24, 12).
    auto cellY = [](unsigned int i) { return float(i / 4) * 12; };
    auto paint = [&](unsigned int i, const RGBA& c) {
        ktV3F_C4B_T2F_Quad quad = quadAt(cellX(i), cellY(i), 8, {c[0], c[1], c[2], c[3]});
        atlas->updateQuad(&quad, i);
    };
    const RGBA red = {255, 0, 0, 255};
    const RGBA green = {0, 255, 0, 255};
    // Twice the eight quads painted first, so the last case can add a ninth without a resize.
    make(16, {});
    for (unsigned int i = 0; i < 8; ++i)
        paint(i, red);
    draw(atlas->getTotalQuads(), 0);
    struct Case {
        const char* name;
        std::vector<unsigned int> changed;
    };
    // The case that adds quad 8 has to stay last: the used count remains 9 afterwards, so that
    // quad would no longer lie past the uploaded ones.
    const Case cases[] = {
        {"one quad", {5}},
        {"two quads apart", {1, 6}},
        {"every quad", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"a quad past the uploaded ones", {3, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One flag per quad up to index 8, the highest in the cases. A case with a higher index
        // needs a longer vector.
        std::vector<bool> isGreen(9, false);
        for (unsigned int index : c.changed) {
            paint(index, green);
            isGreen[index] = true;
        }
        EXPECT_TRUE(atlas->isDirty());
        // Clears the surface after the quads were changed, so whatever is read back comes from the
        // draw that follows.
        ASSERT_TRUE(gl().reset());
        test::setPixelProjection();
        draw(atlas->getTotalQuads(), 0);
        EXPECT_FALSE(atlas->isDirty());
        test::GLImage image = gl().readPixels();
        // The count is read from the atlas because it differs: 8 in the first three cases and 9 in
        // the last. Checking the unchanged quads as well shows that a partial upload did not
        // disturb them.
        for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(test::pixelNear(image, int(cellX(i)) + 4, int(cellY(i)) + 4, isGreen[i] ? green : red));
        }
        // Back to red for the next case.
        for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i)
            paint(i, red);
        // Uploads the red quads, so that the next case starts with nothing pending but its own
        // changes.
        draw(atlas->getTotalQuads(), 0);
    }
}

// A quad written in place through quadToUpdate counts as updateQuad's copy
// would: the used quads grow to it and the next draw shows it.
TEST_F(KTTextureAtlasTest, QuadsWrittenInPlaceReachTheNextDraw)
{
    const RGBA red = {255, 0, 0, 255};
    const RGBA green = {0, 255, 0, 255};
    make(8, {});
    for (unsigned int i = 0; i < 4; ++i) {
        // Asking for the pointer already makes the quad count as used, so four calls bring the
        // total to 4.
        ktV3F_C4B_T2F_Quad* quad = atlas->quadToUpdate(i);
        ASSERT_NE(quad, nullptr);
        *quad = quadAt(float(i) * 12, 0, 8, {255, 0, 0, 255});
    }
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    draw(4, 0);
    *atlas->quadToUpdate(2) = quadAt(24, 0, 8, {0, 255, 0, 255});
    // The earlier draw had uploaded everything, so the change can only come from the second
    // quadToUpdate call.
    EXPECT_TRUE(atlas->isDirty());
    ASSERT_TRUE(gl().reset());
    test::setPixelProjection();
    draw(4, 0);
    test::GLImage image = gl().readPixels();
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(test::pixelNear(image, int(i) * 12 + 4, 4, i == 2 ? green : red));
    }
    // Index 8 equals the capacity: the result is null and the used count must not grow.
    EXPECT_EQ(atlas->quadToUpdate(8), nullptr);
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
}

TEST_F(KTTextureAtlasTest, ResizedAtlasesDrawEveryQuad)
{
    // Starts at 1 because doubling needs a capacity above zero. Six quads take it through 2 and 4
    // to 8.
    make(1, {});
    for (unsigned int i = 0; i < 6; ++i) {
        // Checked before each insert, since a full atlas refuses the quad. The index i equals the
        // used count, so each insert appends, and the earlier quads have to survive every resize.
        if (atlas->getTotalQuads() == atlas->getCapacity()) {
            ASSERT_TRUE(atlas->resizeCapacity(atlas->getCapacity() * 2));
        }
        ktV3F_C4B_T2F_Quad quad = quadAt(float(i) * 10, float(i) * 10, 8);
        atlas->insertQuad(&quad, i);
    }
    draw(atlas->getTotalQuads(), 0);
    test::GLImage image = gl().readPixels();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(test::pixelNear(image, i * 10 + 4, i * 10 + 4, {255, 255, 255, 255}));
    // Lies below the third quad's row but left of it, between the diagonal's squares, so it must
    // stay clear; a corner joined wrongly after a resize could fill it.
    EXPECT_TRUE(test::pixelNear(image, 4, 20, {0, 0, 0, 0}));
}

TEST_F(KTTextureAtlasTest, TheTextureIsRetainedAndSwapped)
{
    // Taken before the atlas exists, so later counts are measured against the fixture's own
    // reference.
    unsigned int references = texture->retainCount();
    make(2, {});
    EXPECT_EQ(atlas->getTexture(), texture);
    EXPECT_EQ(texture->retainCount(), references + 1);
    atlas->setTexture(nullptr);
    EXPECT_EQ(texture->retainCount(), references);
    // Set again so that the atlas holds a reference when it is released; the count must then fall
    // back to the starting value.
    atlas->setTexture(texture);
    atlas->release();
    atlas = nullptr;
    EXPECT_EQ(texture->retainCount(), references);
}

} // namespace
} // namespace kite

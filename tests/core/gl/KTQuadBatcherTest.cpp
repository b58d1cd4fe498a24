#include "kite/core/gl/KTQuadBatcher.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include "core/sprite_nodes/SpriteTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using test::GLImage;
using test::Pixels;
using test::RGBA;

using test::kRed;
using test::kGreen;
using test::kBlue;

class KTQuadBatcherTest : public test::SpriteGLTest
{
protected:
    /// A texture of 8 x 8 texels of one colour.
    static KTTexture2D* plain(RGBA colour)
    {
        return texture(test::makePixels(8, 8, [colour](int, int) { return colour; }));
    }

    /// An 8 x 8 sprite of the texture with its bottom-left corner at (x, y).
    static KTSprite* sprite(KTTexture2D* tex, float x, float y)
    {
        KTSprite* s = KTSprite::createWithTexture(tex);
        s->setAnchorPoint(KTPointZero);
        s->setPosition(KTPoint(x, y));
        return s;
    }

    static KTGLProgram* program(const char* key) { return KTShaderCache::sharedShaderCache()->programForKey(key); }
};

// Standalone sprites that follow each other on one texture are one upload
// and one draw, and look as they did drawn one by one: each keeps its own
// place, colour and opacity.
TEST_F(KTQuadBatcherTest, SpritesOnOneTextureDrawOnce)
{
    KTTexture2D* white = plain({255, 255, 255, 255});
    KTNode* root = KTNode::create();
    KTSprite* tinted = sprite(white, 0, 0);
    tinted->setColor(ktColor3B{255, 0, 0});
    KTSprite* faded = sprite(white, 16, 0);
    faded->setOpacity(128);
    KTSprite* flipped = sprite(white, 32, 16);
    flipped->setFlipX(true);
    KTSprite* hidden = sprite(white, 48, 48);
    hidden->setVisible(false);
    for (KTSprite* s : {tinted, faded, flipped, hidden})
        root->addChild(s);

    unsigned int draws = 0;
    const GLImage frame = render(root, &draws);
    EXPECT_EQ(draws, 1u);
    EXPECT_TRUE(test::pixelNear(frame, 4, 4, kRed));
    EXPECT_NEAR(frame.pixel(20, 4)[0], 128, 2) << "half opaque white over black";
    EXPECT_TRUE(test::pixelNear(frame, 36, 20, {255, 255, 255, 255}));
    EXPECT_TRUE(test::pixelNear(frame, 52, 52, {0, 0, 0, 0}));
}

// A run ends where the texture or the blend function changes; order is kept.
TEST_F(KTQuadBatcherTest, ATextureOrBlendChangeStartsANewDraw)
{
    KTTexture2D* red = plain(kRed);
    KTTexture2D* blue = plain(kBlue);
    struct Case {
        const char* name;
        bool secondOnBlue;
        bool secondAdditive;
        unsigned int draws;
    };
    const Case cases[] = {
        {"one texture", false, false, 1},
        {"texture change", true, false, 3},
        {"blend change", false, true, 3},
    };
    for (const Case& c : cases) {
        KTNode* root = KTNode::create();
        root->addChild(sprite(red, 0, 0));
        KTSprite* second = sprite(c.secondOnBlue ? blue : red, 4, 0);
        if (c.secondAdditive)
            second->setBlendFunc(ktBlendFunc{GL_ONE, GL_ONE});
        root->addChild(second);
        root->addChild(sprite(red, 8, 0));
        unsigned int draws = 0;
        const GLImage frame = render(root, &draws);
        EXPECT_EQ(draws, c.draws) << c.name;
        EXPECT_TRUE(test::pixelNear(frame, 2, 4, kRed)) << c.name;
        // The third sprite covers the second's right half.
        EXPECT_TRUE(test::pixelNear(frame, 6, 4, c.secondOnBlue ? kBlue : kRed)) << c.name;
        EXPECT_TRUE(test::pixelNear(frame, 14, 4, kRed)) << c.name;
    }
}

// A node that draws itself (a colour layer) flushes the quads before it:
// the sprite under it stays under, the one after it stays on top.
TEST_F(KTQuadBatcherTest, ANodeDrawingItselfKeepsItsPlaceInTheOrder)
{
    KTTexture2D* red = plain(kRed);
    KTTexture2D* blue = plain(kBlue);
    KTNode* root = KTNode::create();
    root->addChild(sprite(red, 0, 0));
    KTLayerColor* layer = KTLayerColor::create(ktColor4B{0, 255, 0, 255}, 8, 8);
    layer->setPosition(KTPoint(4, 0));
    root->addChild(layer);
    root->addChild(sprite(blue, 8, 0));
    unsigned int draws = 0;
    const GLImage frame = render(root, &draws);
    EXPECT_EQ(draws, 3u);
    EXPECT_TRUE(test::pixelNear(frame, 2, 4, kRed));
    EXPECT_TRUE(test::pixelNear(frame, 6, 4, kGreen));
    EXPECT_TRUE(test::pixelNear(frame, 10, 4, kBlue));
}

// Only programs that depend on nothing but the vertices, the texture and the
// projection are merged; a node with another program draws itself.
TEST_F(KTQuadBatcherTest, ProgramsWithUniformsOfTheirOwnAreNotMerged)
{
    EXPECT_TRUE(program("ShaderPositionTextureColor")->isQuadBatchable());
    EXPECT_FALSE(program("ShaderPositionTexture_uColor")->isQuadBatchable());
    EXPECT_FALSE(program("ShaderPositionTextureColorAlphaTest")->isQuadBatchable());

    KTTexture2D* red = plain(kRed);
    KTNode* root = KTNode::create();
    root->addChild(sprite(red, 0, 0));
    KTSprite* alphaTested = sprite(red, 8, 0);
    alphaTested->setShaderProgram(program("ShaderPositionTextureColorAlphaTest"));
    root->addChild(alphaTested);
    root->addChild(sprite(red, 16, 0));
    unsigned int draws = 0;
    const GLImage frame = render(root, &draws);
    EXPECT_EQ(draws, 3u);
    for (int x : {4, 12, 20})
        EXPECT_TRUE(test::pixelNear(frame, x, 4, kRed)) << x;
}

// A model-view with a projective row cannot be carried by the batch's
// vertices: the caller is told to draw itself.
TEST_F(KTQuadBatcherTest, AProjectiveModelViewIsRefused)
{
    const ktV3F_C4B_T2F_Quad quad = {};
    kmMat4 projective;
    kmMat4Identity(&projective);
    projective.mat[3] = 0.5f;
    kmGLPushMatrix();
    kmGLMultMatrix(&projective);
    EXPECT_FALSE(KTQuadBatcher::shared().append(&quad, 1, program("ShaderPositionTextureColor"), 0,
                                                {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    kmGLPopMatrix();
}

// The frame buffer grows to hold a frame's quads, doubling, and keeps its
// size for smaller frames after: its storage is not re-specified per frame.
TEST_F(KTQuadBatcherTest, TheFrameBufferGrowsAndNeverShrinks)
{
    KTQuadBatcher& batcher = KTQuadBatcher::shared();
    const std::vector<ktV3F_C4B_T2F_Quad> quads(20000, ktV3F_C4B_T2F_Quad{});
    KTGLProgram* ptc = program("ShaderPositionTextureColor");
    const ktBlendFunc blend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    ASSERT_TRUE(batcher.append(quads.data(), unsigned(quads.size()), ptc, 0, blend));
    batcher.endFrame();
    const unsigned int grown = batcher.getCapacity();
    EXPECT_GE(grown, 20000u);
    EXPECT_LT(grown, 40000u);
    for (unsigned int n : {10u, 3000u, 20000u}) {
        ASSERT_TRUE(batcher.append(quads.data(), n, ptc, 0, blend));
        batcher.endFrame();
        EXPECT_EQ(batcher.getCapacity(), grown) << n;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace kite

// Atlas nodes: the set colour premultiplied by the opacity on premultiplied
// textures, blending from the texture, and tiles counted from its size.

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/sprite_nodes/KTAtlasNode.h"

#include "SpriteTestSupport.h"

namespace kite {
namespace {

using namespace test;

// Checks how an atlas node derives its displayed colour and blending from its texture. A texture
// loaded from a PNG is premultiplied here, so opacity scales the displayed colour, while one made
// from raw pixels keeps straight alpha and the colour as set. Creation from a missing file or a
// null texture must fail.
class KTAtlasNodeTest : public SpriteGLTest
{
};

bool sameColour(const ktColor3B& a, const ktColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST_F(KTAtlasNodeTest, OpacityModifiesTheColourOfPremultipliedTextures)
{
    writePngFile("tiles.png", makePixels(64, 32, [](int, int) { return RGBA{255, 255, 255, 200}; }));
    KTAtlasNode* node = KTAtlasNode::create("tiles.png", 16, 16, 3);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->getTexture()->hasPremultipliedAlpha());
    EXPECT_TRUE(node->isOpacityModifyRGB());
    EXPECT_EQ(node->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(node->getQuadsToDraw(), 3u);
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 3u);

    node->setColor({200, 100, 50});
    node->setOpacity(128);
    EXPECT_TRUE(sameColour(node->getColor(), {200, 100, 50}));
    // The set colour is kept and the displayed one scaled by 128 / 255: 200 gives 100.4, cut to
    // 100, and likewise 100 gives 50 and 50 gives 25.
    EXPECT_TRUE(sameColour(node->getDisplayedColor(), {100, 50, 25}));

    // Switching the flag off must recompute the displayed colour at once from the stored one,
    // without a new call to setColor.
    node->setOpacityModifyRGB(false);
    EXPECT_TRUE(sameColour(node->getDisplayedColor(), {200, 100, 50}));
    EXPECT_TRUE(sameColour(node->getColor(), {200, 100, 50}));
}

TEST_F(KTAtlasNodeTest, StraightAlphaTexturesBlendBySourceAlpha)
{
    KTAtlasNode* node = new KTAtlasNode();
    ASSERT_TRUE(node->initWithTexture(texture(makePixels(8, 8, [](int, int) { return RGBA{10, 20, 30, 255}; })), 4, 4, 1));
    EXPECT_FALSE(node->isOpacityModifyRGB());
    EXPECT_EQ(node->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    node->setColor({200, 100, 50});
    node->setOpacity(128);
    EXPECT_TRUE(sameColour(node->getDisplayedColor(), {200, 100, 50}));
    node->release();

    KTAtlasNode* none = new KTAtlasNode();
    // A failed init leaves an object without a texture, which the test still owns and has to
    // release.
    EXPECT_FALSE(none->initWithTexture(nullptr, 4, 4, 1));
    EXPECT_EQ(none->getTexture(), nullptr);
    none->release();
    EXPECT_EQ(KTAtlasNode::create("missing.png", 4, 4, 1), nullptr);
}

} // namespace
} // namespace kite

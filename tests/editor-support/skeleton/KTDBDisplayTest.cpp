// The engine side of skeleton displays: atlas quads and texture coordinates,
// image displays made by the factory, the display bridge's placement,
// transform and colour, and the pixels the atlas nodes draw.

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/KTDBAtlasNode.h"
#include "kite/editor-support/skeleton/KTDBDisplayBridge.h"
#include "kite/editor-support/skeleton/KTDBFactory.h"
#include "kite/editor-support/skeleton/KTDBNode.h"
#include "kite/editor-support/skeleton/KTDBTextureAtlas.h"
#include "kite/editor-support/skeleton/Matrix.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"

#include "SkeletonGLTest.h"

#include <limits>
#include <memory>

namespace kite {
namespace {

using namespace test;
using skeleton::KTDBDisplayBridge;
using skeleton::KTDBNode;
using skeleton::KTDBTextureAtlas;
using skeleton::TextureAtlasData;

// Checks how skeleton displays become engine nodes, from atlas data through quads and factory-made
// displays to drawn pixels. The fixture writes an image and builds an atlas over it, either
// directly or through the factory; the tests then make nodes from quad indexes or region names.
// The bridge tests use plain nodes in wrappers instead, because placement, transform and colour
// need no texture. Image files have to exist before the atlas that names them is built, and a
// missing image leaves an atlas object without its GL part.
class KTDBDisplayTest : public SkeletonGLTest
{
protected:
    /// An atlas over a width x height PNG of one colour with the regions.
    std::unique_ptr<KTDBTextureAtlas> atlasOver(int width, int height, RGBA colour,
                                                const std::vector<Region>& regions)
    {
        // Written first, because the atlas made at the end of this helper loads the file named in
        // imagePath.
        writePngFile("atlas.png", makePixels(width, height, [&](int, int) { return colour; }));
        // Handed to the atlas as a raw pointer and not deleted here.
        auto* data = new TextureAtlasData();
        data->name = "atlas";
        data->imagePath = "atlas.png";
        for (const Region& region : regions)
            data->regions[region.name] = {region.x, region.y, region.width, region.height};
        return std::make_unique<KTDBTextureAtlas>(data);
    }

    /// The hero atlas as the factory loads it, sampled nearest.
    KTDBTextureAtlas* heroAtlas(skeleton::KTDBFactory& factory)
    {
        writeHero();
        factory.loadTextureAtlasFile("texture.xml", "hero");
        auto* atlas = dynamic_cast<KTDBTextureAtlas*>(factory.getTextureAtlas("hero"));
        // A failed load comes back as null for the caller to assert on. Nearest sampling keeps
        // neighbouring texels from mixing, so drawn pixels can be compared with the source texels.
        if (atlas != nullptr && atlas->getTextureAtlas() != nullptr)
            atlas->getTextureAtlas()->getTexture()->setAliasTexParameters();
        return atlas;
    }
};

bool sameColour(const ktColor3B& a, const ktColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST_F(KTDBDisplayTest, QuadsAreNumberedByRegionNameWithTheirTextureCoordinates)
{
    // The regions are given in the order b, a, c to show that the index follows the sorted names
    // and not the order of insertion.
    const auto atlas = atlasOver(128, 64, {255, 255, 255, 255},
                                 {{"b", 0, 0, 8, 8}, {"a", 64, 32, 32, 32}, {"c", 8, 8, 8, 8}});
    ASSERT_NE(atlas->getTextureAtlas(), nullptr);
    EXPECT_EQ(atlas->getName(), "atlas");
    EXPECT_EQ(atlas->getQuadIndex("a"), 0);
    EXPECT_EQ(atlas->getQuadIndex("b"), 1);
    EXPECT_EQ(atlas->getQuadIndex("c"), 2);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3u);
    // Region a starts at (64, 32) and is 32 x 32 in a 128 x 64 image. That gives u from 64 / 128 =
    // 0.5 to 96 / 128 = 0.75, and v from 32 / 64 = 0.5 at the top to 64 / 64 = 1 at the bottom.
    const ktV3F_C4B_T2F_Quad& a = atlas->getTextureAtlas()->getQuads()[0];
    EXPECT_FLOAT_EQ(a.tl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(a.tr.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(a.tl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(a.bl.texCoords.v, 1.0f);
    EXPECT_FLOAT_EQ(a.br.texCoords.u, 0.75f);
    EXPECT_EQ(a.bl.colors.a, 255);

    // An unknown name gives a rectangle of zeros rather than an error, so callers have to look at
    // the size.
    const skeleton::Rectangle none = atlas->getRegion("missing");
    EXPECT_EQ(none.x + none.y + none.width + none.height, 0);
    EXPECT_EQ(atlas->getRegion("a").width, 32);
}

TEST_F(KTDBDisplayTest, AnAtlasWithoutItsImageMakesNoDisplays)
{
    auto* data = new TextureAtlasData();
    data->name = "lost";
    data->imagePath = "missing.png";
    data->regions["a"] = {0, 0, 4, 4};
    skeleton::KTDBFactory factory;
    factory.addTextureAtlas(new KTDBTextureAtlas(data), "");
    // The atlas stays registered and can be found by its name, but has no GL atlas behind it. Code
    // that fetches it must check for null before using its texture.
    EXPECT_EQ(static_cast<KTDBTextureAtlas*>(factory.getTextureAtlas("lost"))->getTextureAtlas(), nullptr);
    // The region a is known to the data, so it is the missing texture that prevents the display.
    EXPECT_EQ(factory.createTextureDisplay("a", "lost", 0, 0), nullptr);
}

TEST_F(KTDBDisplayTest, ImageDisplaysAreAnchoredAtTheirPivot)
{
    skeleton::KTDBFactory factory;
    // release() passes the atlas from the unique_ptr to the factory. The region flat has no
    // height, which would mean a division by zero when its anchor is worked out.
    factory.addTextureAtlas(
        atlasOver(128, 64, {255, 255, 255, 255}, {{"wide", 0, 0, 100, 50}, {"flat", 0, 0, 10, 0}}).release(), "");
    std::unique_ptr<skeleton::Object> display(factory.createTextureDisplay("wide", "atlas", 25, 10));
    auto* wrapper = dynamic_cast<KTDBNode*>(display.get());
    ASSERT_NE(wrapper, nullptr);
    KTNode* node = wrapper->getNode();
    ASSERT_NE(dynamic_cast<KTDBAtlasNode*>(node), nullptr);
    // The pivot is in pixels from the top left and the anchor is a fraction from the bottom left:
    // x is 25 / 100 = 0.25 and y is 1 - 10 / 50 = 0.8.
    EXPECT_FLOAT_EQ(node->getAnchorPoint().x, 0.25f);
    EXPECT_FLOAT_EQ(node->getAnchorPoint().y, 0.8f);
    EXPECT_FLOAT_EQ(node->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(node->getContentSize().height, 50);
    EXPECT_TRUE(node->isCascadeOpacityEnabled());
    // The display holds the node; the factory's caller owns the display.
    EXPECT_EQ(node->retainCount(), 2u);

    // No size to anchor in, no atlas of that name, no such region: no display.
    EXPECT_EQ(factory.createTextureDisplay("flat", "atlas", 0, 0), nullptr);
    EXPECT_EQ(factory.createTextureDisplay("wide", "", 0, 0), nullptr);
    EXPECT_EQ(factory.createTextureDisplay("wide", "other", 0, 0), nullptr);
    EXPECT_EQ(factory.createTextureDisplay("missing", "atlas", 0, 0), nullptr);
    // A NaN pivot takes the skeleton's pivot table, (0, 0) without one.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN x drops the given y as well: a pivot y of 3 would give 1 - 3 / 50 = 0.94, while the 1
    // expected below belongs to a pivot y of 0.
    std::unique_ptr<skeleton::Object> unpivoted(factory.createTextureDisplay("wide", "atlas", nan, 3));
    ASSERT_NE(unpivoted, nullptr);
    EXPECT_FLOAT_EQ(static_cast<KTDBNode*>(unpivoted.get())->getNode()->getAnchorPoint().y, 1);
}

TEST_F(KTDBDisplayTest, DisplaysAddedAtMinusOneStackDownwards)
{
    KTNode* root = KTNode::create();
    KTDBNode container(root);
    KTDBDisplayBridge bridges[3];
    KTDBNode displays[3] = {KTDBNode(KTNode::create()), KTDBNode(KTNode::create()), KTDBNode(KTNode::create())};
    // The next lower z order is process-wide: earlier displays in this
    // process have taken some already.
    int first = 0;
    // Each add at -1 takes a z order one below the one before it, so the three displays end at
    // first, first - 1 and first - 2. The checks are made against the first value because the
    // starting point depends on what ran earlier.
    for (int i = 0; i < 3; ++i) {
        bridges[i].setDisplay(&displays[i]);
        bridges[i].addDisplay(&container, -1);
        if (i == 0)
            first = displays[0].getNode()->getZOrder();
        EXPECT_EQ(displays[i].getNode()->getZOrder(), first - i);
        EXPECT_EQ(displays[i].getNode()->getParent(), root);
    }
    // A new display takes the old one's place and z order.
    KTDBNode replacement(KTNode::create());
    // Swapping while the bridge is attached moves the parent and z order to the new node and takes
    // the old one off the container.
    bridges[0].setDisplay(&replacement);
    EXPECT_EQ(displays[0].getNode()->getParent(), nullptr);
    EXPECT_EQ(replacement.getNode()->getParent(), root);
    EXPECT_EQ(replacement.getNode()->getZOrder(), first);
    EXPECT_EQ(bridges[0].getDisplay(), &replacement);
    bridges[0].removeDisplay();
    EXPECT_EQ(replacement.getNode()->getParent(), nullptr);
    // Not a node wrapper: kept as the display, nothing placed.
    skeleton::Object plain;
    // Replacing a placed display with an object that wraps no node takes the old node out of the
    // container, and the following addDisplay has nothing to add.
    bridges[2].setDisplay(&plain);
    bridges[2].addDisplay(&container, 3);
    EXPECT_EQ(bridges[2].getDisplay(), &plain);
    // The node left is the one of the second bridge. The first bridge removed its replacement and
    // the third gave up its node for the plain object.
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(KTDBDisplayTest, BridgeAppliesTransformAndClampedColour)
{
    KTDBNode display(KTNode::create());
    KTNode* node = display.getNode();
    KTDBDisplayBridge bridge;
    bridge.setDisplay(&display);
    // Just the translation is filled in, because the bridge takes the position from the matrix and
    // the rotation and scale from the transform.
    skeleton::Matrix matrix;
    matrix.tx = 12;
    matrix.ty = 5;
    skeleton::DBTransform transform;
    transform.skewX = 3.1415927f / 2;
    transform.skewY = 3.1415927f;
    transform.scaleX = 2;
    transform.scaleY = 0.5f;
    bridge.updateTransform(matrix, transform);
    EXPECT_FLOAT_EQ(node->getPositionX(), 12);
    // The skeleton's y grows downwards and the engine's upwards, so ty 5 becomes -5. Angles change
    // from radians to degrees but keep their sign.
    EXPECT_FLOAT_EQ(node->getPositionY(), -5);
    EXPECT_NEAR(node->getRotationX(), 90, 1e-4);
    EXPECT_NEAR(node->getRotationY(), 180, 1e-4);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);

    // The first four arguments are offsets and leave no trace in the result. The multipliers
    // follow in the order alpha, red, green, blue: 0.5 * 255 = 127.5 is cut to 127, 1.2 is held at
    // 1, and both -0.5 and NaN end as 0.
    bridge.updateColor(99, 99, 99, 99, 0.5f, 1.2f, -0.5f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(sameColour(node->getColor(), {255, 0, 0}));
    EXPECT_EQ(node->getOpacity(), 127);
    bridge.setVisible(false);
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(bridge.getVisible());
}

TEST_F(KTDBDisplayTest, AtlasNodesDrawTheirRegionsAtTheirPlaces)
{
    skeleton::KTDBFactory factory;
    KTDBTextureAtlas* atlas = heroAtlas(factory);
    ASSERT_NE(atlas, nullptr);
    KTNode* root = KTNode::create();
    // The node draws one quad of the shared atlas, picked by index; the rectangle gives its place
    // and size in the node's own space.
    KTDBAtlasNode* arm = KTDBAtlasNode::create(atlas->getTextureAtlas(), atlas->getQuadIndex("arm"),
                                               KTRect(0, 0, 16, 16));
    KTDBAtlasNode* body = KTDBAtlasNode::create(atlas->getTextureAtlas(), atlas->getQuadIndex("body"),
                                                KTRect(0, 0, 16, 16));
    ASSERT_TRUE(arm != nullptr && body != nullptr);
    arm->setPosition(KTPoint(4, 6));
    body->setPosition(KTPoint(30, 40));
    root->addChild(arm);
    root->addChild(body);

    unsigned int draws = 0;
    const GLImage frame = render(root, &draws);
    // Paints the expected frame with the arm alone. The body is painted into a second image and
    // its block copied over, which works because the two 16 x 16 squares at (4, 6) and (30, 40) do
    // not overlap.
    GLImage expected = painted(4, 6, 16, 16, heroTexel);
    // The body's texels begin 16 columns to the right in the hero image, hence the shift of i.
    const GLImage bodyPart = painted(30, 40, 16, 16, [](int i, int j) { return heroTexel(16 + i, j); });
    for (int y = 40; y < 56; ++y)
        for (int x = 30; x < 46; ++x)
            expected.setPixel(x, y, bodyPart.pixel(x, y));
    EXPECT_TRUE(imagesNear(frame, expected, 1));
    // Both nodes' quads go through the frame's quad batch: one draw, and the
    // shared atlas's own buffer is not uploaded for it.
    EXPECT_EQ(draws, 1u);
    // A node written since marks the quads for the atlas's own draws.
    ASSERT_NE(KTDBAtlasNode::create(atlas->getTextureAtlas(), atlas->getQuadIndex("arm"), KTRect(0, 0, 16, 16)),
              nullptr);
    // Creating a node writes its quad into the shared atlas, which marks it as changed. Drawing
    // again must still give the same picture.
    EXPECT_TRUE(atlas->getTextureAtlas()->isDirty());
    EXPECT_TRUE(imagesNear(render(root), expected, 1));
    // Out of range quads and missing atlases make no node.
    EXPECT_EQ(KTDBAtlasNode::create(atlas->getTextureAtlas(), 2, KTRect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(KTDBAtlasNode::create(nullptr, 0, KTRect(0, 0, 1, 1)), nullptr);
}

TEST_F(KTDBDisplayTest, OpacityPremultipliesTheColourOfPremultipliedTextures)
{
    const auto atlas = atlasOver(8, 8, {255, 255, 255, 255}, {{"white", 0, 0, 8, 8}});
    KTDBAtlasNode* node = KTDBAtlasNode::create(atlas->getTextureAtlas(), 0, KTRect(0, 0, 8, 8));
    ASSERT_NE(node, nullptr);
    // The blend function and the colour checks that follow hold for premultiplied textures, so the
    // test stops here if the loaded PNG is not one.
    ASSERT_TRUE(node->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(node->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    node->setColor({255, 0, 0});
    node->setOpacity(128);
    // The getter returns the colour as it was set. The multiplication by opacity goes into what is
    // drawn and does not build up over repeated calls.
    EXPECT_TRUE(sameColour(node->getColor(), {255, 0, 0}));
    node->setPosition(KTPoint(10, 10));
    // The node covers 10 to 17 on both axes, so (14, 14) lies inside. Red is 255 * 128 / 255 =
    // 128, and with GL_ONE as the source factor it reaches the frame unchanged.
    EXPECT_TRUE(pixelNear(render(node), 14, 14, {128, 0, 0, 128}, 2));
}

TEST_F(KTDBDisplayTest, StraightAlphaTexturesBlendBySourceAlpha)
{
    const auto atlas = atlasOver(8, 8, {255, 255, 255, 255}, {{"white", 0, 0, 8, 8}});
    KTDBAtlasNode* node = KTDBAtlasNode::create(atlas->getTextureAtlas(), 0, KTRect(0, 0, 8, 8));
    ASSERT_NE(node, nullptr);
    // The atlas began with a premultiplied PNG. Replacing the texture with one of straight alpha
    // has to switch the blend function and the opacity rule along with it.
    node->setTexture(texture(makePixels(8, 8, [](int, int) { return RGBA{0, 255, 0, 255}; })));
    EXPECT_FALSE(node->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(node->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(node->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(node->isOpacityModifyRGB());
    node->setColor({255, 0, 255});
    node->setOpacity(128);
    // With straight alpha the opacity stays out of the colour, so the displayed colour equals the
    // one that was set even at opacity 128.
    EXPECT_TRUE(sameColour(node->getColor(), node->getDisplayedColor()));
    EXPECT_TRUE(sameColour(node->getColor(), {255, 0, 255}));
    // Without an atlas (made by the constructor alone) the node draws nothing.
    KTDBAtlasNode* bare = new KTDBAtlasNode();
    // A node without an atlas must get through a draw without touching one. The tolerance is 0,
    // since nothing at all may be drawn.
    EXPECT_TRUE(pixelNear(render(bare), 0, 0, {0, 0, 0, 0}, 0));
    // Made with new and not by create, so this reference is the test's to give back.
    bare->release();
}

} // namespace
} // namespace kite

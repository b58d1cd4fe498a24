// Standalone sprites drawn into the headless frame: texels land where the
// texture rectangle, trim offset, rotation and flips put them; colours,
// opacity and blending follow the texture's premultiplication.

#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

#include "SpriteTestSupport.h"

namespace kite {
namespace {

using test::GLImage;
using test::gradient;
using test::makePixels;
using test::Pixels;
using test::pixelOf;
using test::RGBA;

// Draws standalone sprites into the headless frame and compares the pixels read back with a
// picture painted from the same source pixels. A test makes known pixels, wraps them in a texture
// or frame, puts the sprite under a fresh root with place() and passes that root to render(),
// while painted() builds the expected picture. Patterns from gradient() have no two texels alike,
// so a shifted or mirrored draw shows up. Other checks read the sprite's quad, offset and blend
// function directly, and a derived parameterised class repeats the rotated-frame test for four
// flip combinations.
class KTSpriteTest : public test::SpriteGLTest
{
protected:
    /// A root node holding sprite with its lower-left corner at (x, y).
    KTNode* place(KTSprite* sprite, float x, float y)
    {
        // With the anchor at zero the position is the lower-left corner, which is also the corner
        // painted() takes. An anchor or position set on the sprite earlier is overwritten here.
        sprite->setAnchorPoint(KTPointZero);
        sprite->setPosition(KTPoint(x, y));
        KTNode* root = KTNode::create();
        root->addChild(sprite);
        return root;
    }
};

TEST_F(KTSpriteTest, ShowsTheTexelsOfItsTextureAtItsPosition)
{
    const Pixels pixels = makePixels(8, 6, gradient);
    KTSprite* sprite = KTSprite::createWithTexture(texture(pixels));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(KTSize(8, 6)));

    unsigned int draws = 0;
    GLImage frame = render(place(sprite, 20, 30), &draws);
    // Row j counts from the top in the source pixels and in painted()'s callback alike, so it is
    // passed on unchanged. painted() turns it into a frame row: j = 0 lands in row 30 + 6 - 1 =
    // 35.
    EXPECT_TRUE(imagesNear(frame, painted(20, 30, 8, 6, [&](int i, int j) { return pixelOf(pixels, i, j); })));
    EXPECT_EQ(draws, 1u);
}

TEST_F(KTSpriteTest, ATextureRectShowsOnlyThatPartAtTheAnchor)
{
    const Pixels pixels = makePixels(64, 64, gradient);
    KTSprite* sprite = KTSprite::createWithTexture(texture(pixels), KTRect(10, 20, 12, 8));
    ASSERT_NE(sprite, nullptr);
    // Anchor in the middle: the rect's centre lands on the position.
    sprite->setPosition(KTPoint(32, 32));
    // place() would reset the anchor this test relies on, so the root is built by hand.
    KTNode* root = KTNode::create();
    root->addChild(sprite);

    // The lower-left corner is 32 - 12 / 2 = 26 across and 32 - 8 / 2 = 28 up.
    EXPECT_TRUE(imagesNear(render(root), painted(26, 28, 12, 8, [&](int i, int j) {
        return pixelOf(pixels, 10 + i, 20 + j);
    })));
}

// A trimmed frame: a 50 x 40 rectangle of a 64 x 64 image, offset (3, -2)
// from the centre.
TEST_F(KTSpriteTest, ATrimmedFrameLandsAtItsOffsetAndFlipsAboutTheUntrimmedBox)
{
    const Pixels pixels = makePixels(64, 64, gradient);
    KTSpriteFrame* frame = KTSpriteFrame::createWithTexture(texture(pixels), KTRect(7, 11, 50, 40), false,
                                                            KTPoint(3, -2), KTSize(64, 64));
    KTSprite* sprite = KTSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    KTNode* root = place(sprite, 0, 0);

    EXPECT_TRUE(sprite->getContentSize().equals(KTSize(64, 64)));
    // The trimmed part is centred in the untrimmed box, then moved by the offset: (64 - 50) / 2 +
    // 3 = 10 and (64 - 40) / 2 - 2 = 10.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(KTPoint(10, 10)));
    EXPECT_TRUE(imagesNear(render(root), painted(10, 10, 50, 40, [&](int i, int j) {
        return pixelOf(pixels, 7 + i, 11 + j);
    }), 1, "plain"));

    sprite->setFlipX(true);
    // Mirroring about the box negates the offset's x, giving 7 - 3 = 4. The texels are mirrored as
    // well: column 0 shows source column 7 + 49 = 56, the last of the 50.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(KTPoint(4, 10)));
    EXPECT_TRUE(imagesNear(render(root), painted(4, 10, 50, 40, [&](int i, int j) {
        return pixelOf(pixels, 7 + 49 - i, 11 + j);
    }), 1, "flipX"));

    // The horizontal flip is undone first so that the vertical one is checked alone.
    sprite->setFlipX(false);
    sprite->setFlipY(true);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(KTPoint(3 + 7, 2 + 12)));
    EXPECT_TRUE(imagesNear(render(root), painted(10, 14, 50, 40, [&](int i, int j) {
        return pixelOf(pixels, 7 + i, 11 + 39 - j);
    }), 1, "flipY"));
}

// A sheet stores a rotated image turned 90 degrees clockwise: the image's
// bottom-left corner at the top-left of its place in the texture.
struct RotatedCase {
    // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    bool flipX;
    bool flipY;
};

class KTSpriteRotatedTest : public KTSpriteTest, public ::testing::WithParamInterface<RotatedCase>
{
};

TEST_P(KTSpriteRotatedTest, ARotatedFrameShowsTheUprightImage)
{
    // Unequal sides expose a rectangle whose width and height were swapped. Once turned, the image
    // fills columns 4 to 15 and rows 8 to 27 of the sheet.
    constexpr int kImageW = 20, kImageH = 12, kLeft = 4, kTop = 8;
    const Pixels image = makePixels(kImageW, kImageH, gradient);
    const Pixels sheet = makePixels(32, 32, [&](int x, int y) -> RGBA {
        // Finds the image texel stored at sheet (x, y). Sheet (4, 8) gives column 0 and row 4 + 12
        // - 1 - 4 = 11, the image's bottom-left corner, and sheet (15, 8) gives row 0, its
        // top-left.
        const int column = y - kTop, row = kLeft + kImageH - 1 - x;
        // Texels around the image are magenta, which gradient() does not produce, so reading past
        // the image's edge is noticed.
        if (column < 0 || column >= kImageW || row < 0 || row >= kImageH)
            return {255, 0, 255, 255};
        return pixelOf(image, column, row);
    });
    // The rectangle carries the upright size, 20 x 12, although the image covers 12 x 20 texels of
    // the sheet.
    KTSpriteFrame* frame = KTSpriteFrame::createWithTexture(texture(sheet), KTRect(kLeft, kTop, kImageW, kImageH),
                                                            true, KTPointZero, KTSize(kImageW, kImageH));
    KTSprite* sprite = KTSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    sprite->setFlipX(GetParam().flipX);
    sprite->setFlipY(GetParam().flipY);

    // Flips act on the upright picture: flipX mirrors the columns seen on screen, even though
    // these are stored as rows in the sheet.
    EXPECT_TRUE(imagesNear(render(place(sprite, 5, 9)), painted(5, 9, kImageW, kImageH, [&](int i, int j) {
        return pixelOf(image, GetParam().flipX ? kImageW - 1 - i : i, GetParam().flipY ? kImageH - 1 - j : j);
    })));
}

INSTANTIATE_TEST_SUITE_P(Flips, KTSpriteRotatedTest,
                         ::testing::Values(RotatedCase{"upright", false, false}, RotatedCase{"flipX", true, false},
                                           RotatedCase{"flipY", false, true}, RotatedCase{"both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KTSpriteTest, AnEmptySpriteUsesTheSharedWhiteTexture)
{
    KTSprite* sprite = KTSprite::create();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture(), KTTextureCache::sharedTextureCache()->textureForKey("kt_2x2_white_image"));
    EXPECT_TRUE(sprite->getTextureRect().equals(KTRectZero));
    EXPECT_TRUE(sprite->getContentSize().equals(KTSizeZero));
    EXPECT_EQ(sprite->getAtlasIndex(), kKTSpriteIndexNotInitialized);

    // A white rectangle once it is given a size.
    sprite->setTextureRect(KTRect(0, 0, 2, 2));
    // Two texels at scale 5 cover 10 x 10 pixels, so pixel (4, 4) is inside, and white times the
    // colour is the colour itself.
    sprite->setScale(5);
    sprite->setColor({0, 255, 0});
    EXPECT_TRUE(test::pixelNear(render(place(sprite, 0, 0)), 4, 4, {0, 255, 0, 255}));
    EXPECT_EQ(KTSprite::create()->getTexture(), sprite->getTexture());
}

TEST_F(KTSpriteTest, BlendingAndVertexColoursFollowPremultiplication)
{
    // PNG images with alpha decode premultiplied; raw pixels do not.
    const Pixels pixels = makePixels(4, 4, [](int, int) { return RGBA{255, 255, 255, 255}; });
    KTSprite* premultiplied = KTSprite::create(writePngFile("white.png", pixels).c_str());
    KTSprite* straight = KTSprite::createWithTexture(texture(pixels));
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_NE(straight, nullptr);
    ASSERT_TRUE(premultiplied->getTexture()->hasPremultipliedAlpha());

    EXPECT_EQ(premultiplied->getBlendFunc().src, GLenum(GL_ONE));
    EXPECT_EQ(premultiplied->getBlendFunc().dst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
    // GL_ONE does not multiply the source by alpha, so opacity has to scale the vertex colour too,
    // or a faded sprite would keep its full brightness.
    EXPECT_TRUE(premultiplied->isOpacityModifyRGB());
    EXPECT_EQ(straight->getBlendFunc().src, GLenum(GL_SRC_ALPHA));
    EXPECT_FALSE(straight->isOpacityModifyRGB());

    premultiplied->setOpacity(128);
    straight->setOpacity(128);
    const ktColor4B expectedPremultiplied = {128, 128, 128, 128};
    const ktColor4B expectedStraight = {255, 255, 255, 128};
    for (const ktV3F_C4B_T2F* v : {&premultiplied->getQuad().tl, &premultiplied->getQuad().br})
        EXPECT_EQ(0, memcmp(&v->colors, &expectedPremultiplied, 4));
    for (const ktV3F_C4B_T2F* v : {&straight->getQuad().tl, &straight->getQuad().br})
        EXPECT_EQ(0, memcmp(&v->colors, &expectedStraight, 4));

    // Both blend to the same half-white over black.
    EXPECT_TRUE(test::pixelNear(render(place(premultiplied, 0, 0)), 1, 1, {128, 128, 128, 128}, 2));
    premultiplied->removeFromParent();
    // The source-alpha factor applies to the alpha channel as well: 128 * 128 / 255 is about 64,
    // while the colour comes to 128 as before.
    EXPECT_TRUE(test::pixelNear(render(place(straight, 0, 0)), 1, 1, {128, 128, 128, 64}, 2));
}

TEST_F(KTSpriteTest, ColourTintsTheTexels)
{
    const Pixels pixels = makePixels(4, 4, [](int, int) { return RGBA{200, 100, 50, 255}; });
    KTSprite* sprite = KTSprite::createWithTexture(texture(pixels));
    sprite->setColor({255, 128, 0});
    // Each channel is texel times colour over 255, so green is 100 * 128 / 255, about 50.
    EXPECT_TRUE(test::pixelNear(render(place(sprite, 0, 0)), 2, 2, {200, 50, 0, 255}, 2));
}

TEST_F(KTSpriteTest, FlippingTwiceFlipsOnce)
{
    KTSprite* sprite = KTSprite::createWithTexture(texture(makePixels(8, 8, gradient)), KTRect(0, 0, 4, 8));
    const ktTex2F before = sprite->getQuad().bl.texCoords;
    sprite->setFlipX(true);
    // The call sets a state and does not toggle it. The rectangle is the left half of the texture,
    // so u runs from 0 to 4 / 8 = 0.5, and swapping the corners a second time would put bl back at
    // 0.
    sprite->setFlipX(true);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(sprite->getQuad().br.texCoords.u, before.u);
}

TEST_F(KTSpriteTest, DisplayedFramesAreRecognisedAndDescribed)
{
    KTTexture2D* first = texture(makePixels(16, 16, gradient));
    KTTexture2D* second = texture(makePixels(16, 16, gradient));
    KTSpriteFrame* frame = KTSpriteFrame::createWithTexture(first, KTRect(2, 3, 8, 6), false, KTPoint(1, -1),
                                                            KTSize(12, 10));
    KTSprite* sprite = KTSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // The pixels are equal but the texture is another object, and that alone makes the frames
    // differ.
    EXPECT_FALSE(sprite->isFrameDisplayed(KTSpriteFrame::createWithTexture(second, KTRect(2, 3, 8, 6), false,
                                                                           KTPoint(1, -1), KTSize(12, 10))));
    // Texture and rectangle match here, yet the frame is made without the offset and untrimmed
    // size, so matching those two is not enough.
    EXPECT_FALSE(sprite->isFrameDisplayed(KTSpriteFrame::createWithTexture(first, KTRect(2, 3, 8, 6))));

    // The description is rebuilt from the sprite and must give back the values the frame was made
    // with, so that the sprite recognises it as the frame on display.
    KTSpriteFrame* described = sprite->displayFrame();
    EXPECT_EQ(described->getTexture(), first);
    EXPECT_TRUE(described->getRectInPixels().equals(KTRect(2, 3, 8, 6)));
    EXPECT_TRUE(described->getOffsetInPixels().equals(KTPoint(1, -1)));
    EXPECT_TRUE(described->getOriginalSizeInPixels().equals(KTSize(12, 10)));
    EXPECT_TRUE(sprite->isFrameDisplayed(described));

    // Showing a frame of another texture switches the texture.
    sprite->setDisplayFrame(KTSpriteFrame::createWithTexture(second, KTRect(0, 0, 4, 4)));
    EXPECT_EQ(sprite->getTexture(), second);
    EXPECT_TRUE(sprite->getContentSize().equals(KTSize(4, 4)));
}

TEST_F(KTSpriteTest, BadInputIsRefused)
{
    // A factory that fails returns null, not an empty sprite, so callers must check the result.
    EXPECT_EQ(KTSprite::create("no-such-image.png"), nullptr);
    EXPECT_EQ(KTSprite::create(nullptr), nullptr);
    EXPECT_EQ(KTSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(KTSprite::createWithSpriteFrameName("no-such-frame"), nullptr);

    KTSprite* sprite = KTSprite::createWithTexture(texture(makePixels(4, 4, gradient)));
    KTTexture2D* tex = sprite->getTexture();
    sprite->setDisplayFrame(nullptr);
    EXPECT_EQ(sprite->getTexture(), tex);
    EXPECT_FALSE(sprite->isFrameDisplayed(nullptr));
}

TEST_F(KTSpriteTest, ChildSpritesDrawInTheirParentsSpace)
{
    const Pixels red = makePixels(4, 4, [](int, int) { return RGBA{255, 0, 0, 255}; });
    const Pixels blue = makePixels(2, 2, [](int, int) { return RGBA{0, 0, 255, 255}; });
    KTSprite* parent = KTSprite::createWithTexture(texture(red));
    KTSprite* child = KTSprite::createWithTexture(texture(blue));
    parent->setScale(4);
    child->setAnchorPoint(KTPointZero);
    child->setPosition(KTPoint(1, 1));
    // A z order of 1 puts the child over its parent, whose opaque red would otherwise hide it.
    parent->addChild(child, 1);

    // Parent covers [10, 26); the child covers parent units [1, 3) = pixels [14, 22).
    GLImage frame = render(place(parent, 10, 10));
    EXPECT_TRUE(test::pixelNear(frame, 11, 11, {255, 0, 0, 255}));
    EXPECT_TRUE(test::pixelNear(frame, 14, 14, {0, 0, 255, 255}));
    EXPECT_TRUE(test::pixelNear(frame, 21, 21, {0, 0, 255, 255}));
    EXPECT_TRUE(test::pixelNear(frame, 22, 22, {255, 0, 0, 255}));
}

} // namespace
} // namespace kite

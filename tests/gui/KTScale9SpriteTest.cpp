// The nine-slice sprite: slice layout for a size, insets set one by one,
// rebuilds that keep or reset the size, cascading colour, refusals of
// missing images and frames, and the pixels of a stretched fixture drawn in
// one call.

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/gui/KTScale9Sprite.h"

#include "gui/GuiTestSupport.h"

namespace kite {
namespace {

using extension::KTScale9Sprite;
using test::RGBA;

// Builds sprites from small generated images and checks how they are cut into nine slices and put
// together again at another size. The cap insets fix the cuts, the requested size fixes the scale
// of the middle row and column, and the slices are children of one batch node, where the tests
// read their scale, position and colour by tag. Changing an inset or the sprite frame rebuilds the
// slices, so several tests set a property first and check afterwards whether the rebuild kept or
// reset it. One test also renders the result and compares pixels.
class KTScale9SpriteTest : public test::GuiTest
{
protected:
    KTScale9Sprite* fixture()
    {
        // The image is 30 x 30 with cells of 10, so cuts at thirds fall exactly on the colour
        // borders. The path is a temporary string that lives until create returns.
        KTScale9Sprite* sprite = KTScale9Sprite::create(nineColourFile().c_str());
        EXPECT_NE(sprite, nullptr);
        // Nearest-pixel sampling keeps neighbouring colours from blending when a slice is
        // stretched, which the pixel checks depend on.
        sprite->getBatchNode()->getTexture()->setAliasTexParameters();
        return sprite;
    }
    /// The slice sprite of a tag (centre 0, top 1, left 2, right 3, bottom 4,
    /// top-right 5, top-left 6, bottom-right 7, bottom-left 8).
    static KTSprite* slice(KTScale9Sprite* sprite, int tag)
    {
        // Tests look a slice up again after a change instead of keeping the pointer, so that they
        // read the slices of the current layout.
        return static_cast<KTSprite*>(sprite->getBatchNode()->getChildByTag(tag));
    }
};

TEST_F(KTScale9SpriteTest, ZeroInsetsCutThirdsAndAPreferredSizeStretchesTheMiddle)
{
    KTScale9Sprite* sprite = fixture();
    EXPECT_TRUE(sprite->getOriginalSize().equals(KTSize(30, 30)));
    EXPECT_EQ(sprite->getBatchNode()->getChildrenCount(), 9u);
    sprite->setPreferredSize(KTSize(100, 40));
    EXPECT_TRUE(sprite->getPreferredSize().equals(KTSize(100, 40)));
    EXPECT_TRUE(sprite->getContentSize().equals(KTSize(100, 40)));
    KTSprite* centre = slice(sprite, 0);
    // The corners keep their 10 points on each side. The centre has 100 - 20 = 80 points to fill
    // across and 40 - 20 = 20 upwards, from a cell of 10: scales 8 and 2.
    EXPECT_FLOAT_EQ(centre->getScaleX(), 8);
    EXPECT_FLOAT_EQ(centre->getScaleY(), 2);
    EXPECT_TRUE(centre->getPosition().equals(KTPoint(10, 10)));
    // The right column starts after the left corner and the stretched centre, at 10 + 80 = 90, and
    // the top row at 10 + 20 = 30.
    EXPECT_TRUE(slice(sprite, 5)->getPosition().equals(KTPoint(90, 30))) << "top-right corner";
    EXPECT_FLOAT_EQ(slice(sprite, 1)->getScaleX(), 8) << "top edge";
    EXPECT_FLOAT_EQ(slice(sprite, 2)->getScaleY(), 2) << "left edge";
}

TEST_F(KTScale9SpriteTest, TheStretchedFixtureKeepsItsCornersInOneDrawCall)
{
    KTScale9Sprite* sprite = fixture();
    sprite->setPreferredSize(KTSize(100, 40));
    // Puts the sprite's origin at its bottom left corner, so that a sprite point maps to the frame
    // by adding the shift alone.
    sprite->setAnchorPoint(KTPointZero);
    // The frame is 64 wide: the left part, then the right part moved in.
    for (float shift : {0.0f, -40.0f}) {
        SCOPED_TRACE(shift);
        sprite->setPosition(KTPoint(shift, 0));
        unsigned int draws = 0;
        const test::GLImage frame = render(sprite, &draws);
        EXPECT_EQ(draws, 1u);
        // Takes points in the sprite's own coordinates and adds the shift: x 91 is read at frame
        // column 51 in the second pass. Cells count from the top row while y counts from the
        // bottom, so a low y belongs to cells 6 to 8.
        auto at = [&](float x, float y, int cell) {
            EXPECT_TRUE(test::pixelNear(frame, int(x + shift), int(y), test::kNineColours[cell]))
                << "at (" << x << ", " << y << ")";
        };
        if (shift == 0) {
            at(1, 38, 0); // top-left corner, unscaled
            // Together with the point before it this spans the 10-point corner nearly from edge to
            // edge; a scaled corner would still match here, but the centre colour at (12, 12)
            // would not.
            at(8, 31, 0);
            at(1, 1, 6); // bottom-left corner
            at(8, 8, 6);
            at(5, 20, 3);  // left edge
            at(30, 38, 1); // top edge
            at(12, 12, 4); // centre from (10, 10)
            at(50, 28, 4);
        } else {
            at(91, 38, 2); // top-right corner at (90, 30)
            at(98, 31, 2);
            at(91, 1, 8);
            at(98, 8, 8);
            at(95, 20, 5);
            at(88, 28, 4); // centre up to (90, 30)
            at(70, 5, 7);  // bottom edge
        }
    }
}

TEST_F(KTScale9SpriteTest, InsetsSetOneByOneCountTheOthersAsZero)
{
    KTScale9Sprite* sprite = KTScale9Sprite::create(plainFile("wide.png", 40, 20, {9, 9, 9, 255}).c_str());
    ASSERT_NE(sprite, nullptr);
    sprite->setPreferredSize(KTSize(80, 50));
    sprite->setInsetLeft(5);
    // The rectangle is what the insets leave of the 40 x 20 image: x from 5, width 40 - 5 = 35,
    // full height.
    EXPECT_TRUE(sprite->getCapInsets().equals(KTRect(5, 0, 35, 20)));
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), 5);
    EXPECT_TRUE(sprite->getContentSize().equals(KTSize(80, 50))) << "the size is kept over the rebuild";
    sprite->setInsetLeft(0);
    // With no inset left the stored rectangle is the zero one, not the full image, and zero is the
    // value that asks for thirds.
    EXPECT_TRUE(sprite->getCapInsets().equals(KTRectZero)) << "all zero: thirds again";
}

TEST_F(KTScale9SpriteTest, ASpriteFrameResetsSizeAndInsets)
{
    KTScale9Sprite* sprite = fixture();
    // Both the inset and the size are moved off their defaults first, so that the reset below can
    // be seen.
    sprite->setInsetTop(4);
    sprite->setPreferredSize(KTSize(90, 90));
    KTTexture2D* texture = KTTextureCache::sharedTextureCache()->addImage("nine.png");
    sprite->setSpriteFrame(KTSpriteFrame::createWithTexture(texture, KTRect(0, 0, 20, 20)));
    // Unlike a change of insets, a new frame drops the requested 90 x 90 and takes the size of the
    // frame.
    EXPECT_TRUE(sprite->getContentSize().equals(KTSize(20, 20)));
    EXPECT_TRUE(sprite->getCapInsets().equals(KTRectZero));
    EXPECT_FLOAT_EQ(sprite->getInsetTop(), 0);
}

TEST_F(KTScale9SpriteTest, ASmallSizeMirrorsTheMiddleAndAZeroCentreStretchesToNothing)
{
    KTScale9Sprite* sprite = fixture();
    sprite->setContentSize(KTSize(10, 10));
    // The two corners need 20 points and only 10 are given, so the centre gets (10 - 20) / 10 =
    // -1. The top-right corner follows it to 10 - 10 = 0.
    EXPECT_FLOAT_EQ(slice(sprite, 0)->getScaleX(), -1);
    EXPECT_TRUE(slice(sprite, 5)->getPosition().equals(KTPoint(0, 0))) << "the top-right corner moved in";

    KTScale9Sprite* thin = fixture();
    // The centre is 0 wide and 10 high, which leaves 10 points on the left and 20 on the right.
    // The height still scales as usual: (50 - 20) / 10 = 3.
    thin->setCapInsets(KTRect(10, 10, 0, 10));
    thin->setContentSize(KTSize(50, 50));
    EXPECT_EQ(slice(thin, 0)->getScaleX(), 0) << "no division by a zero-wide centre";
    EXPECT_FLOAT_EQ(slice(thin, 0)->getScaleY(), 3);
}

TEST_F(KTScale9SpriteTest, ColourAndOpacityCascadeIntoEverySliceAlsoAfterARebuild)
{
    KTScale9Sprite* sprite = fixture();
    sprite->setColor(ktColor3B{10, 20, 30});
    sprite->setOpacity(99);
    // The insets change after colour and opacity, so the values read below must have outlived the
    // rebuild.
    sprite->setCapInsets(KTRect(5, 5, 20, 20));
    for (int tag = 0; tag < 9; ++tag) {
        KTSprite* s = slice(sprite, tag);
        EXPECT_EQ(s->getDisplayedColor().g, 20) << tag;
        EXPECT_EQ(s->getDisplayedOpacity(), 99) << tag;
    }
}

TEST_F(KTScale9SpriteTest, MissingImagesAndFramesGiveNull)
{
    EXPECT_EQ(KTScale9Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(KTScale9Sprite::create(KTRectZero, "missing.png"), nullptr);
    EXPECT_EQ(KTScale9Sprite::createWithSpriteFrameName("nothing"), nullptr);
    EXPECT_EQ(KTScale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    // A sprite without an image is valid, in contrast to one whose image cannot be found. Insets
    // given to it are not kept, and it has nothing to make a resizable copy from.
    KTScale9Sprite* empty = KTScale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    empty->setCapInsets(KTRect(1, 1, 1, 1));
    EXPECT_TRUE(empty->getCapInsets().equals(KTRectZero)) << "nothing without a batch node";
    EXPECT_EQ(empty->resizableSpriteWithCapInsets(KTRectZero), nullptr);
}

TEST_F(KTScale9SpriteTest, AResizableCopyHasABatchNodeOfItsOwn)
{
    KTScale9Sprite* sprite = fixture();
    KTScale9Sprite* copy = sprite->resizableSpriteWithCapInsets(KTRect(2, 2, 26, 26));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getBatchNode(), sprite->getBatchNode());
    // Only the texture is shared. Each sprite needs its own batch node because the slices are
    // children of it, and a common node would mix two layouts.
    EXPECT_EQ(copy->getBatchNode()->getTexture(), sprite->getBatchNode()->getTexture());
    EXPECT_EQ(sprite->getBatchNode()->getChildrenCount(), 9u) << "the original keeps its slices";
    EXPECT_TRUE(copy->getCapInsets().equals(KTRect(2, 2, 26, 26)));
}

TEST_F(KTScale9SpriteTest, ABlendFunctionGivenBeforeTheImageIsAppliedAtTheRebuild)
{
    KTScale9Sprite* sprite = KTScale9Sprite::create();
    // There is no batch node yet, so the sprite itself has to hold the function until
    // setSpriteFrame creates one.
    sprite->setBlendFunc(ktBlendFunc{GL_SRC_ALPHA, GL_ONE});
    EXPECT_EQ(sprite->getBlendFunc().dst, GLenum(GL_ONE));
    KTTexture2D* texture = KTTextureCache::sharedTextureCache()->addImage(nineColourFile().c_str());
    sprite->setSpriteFrame(KTSpriteFrame::createWithTexture(texture, KTRect(0, 0, 30, 30)));
    EXPECT_EQ(sprite->getBatchNode()->getBlendFunc().src, GLenum(GL_SRC_ALPHA));
}

TEST_F(KTScale9SpriteTest, ARotatedFrameSwapsTheInsetRoles)
{
    KTTexture2D* texture = KTTextureCache::sharedTextureCache()->addImage(nineColourFile().c_str());
    KTSpriteFrame* frame = KTSpriteFrame::createWithTexture(texture, KTRect(0, 0, 30, 20), true, KTPointZero,
                                                             KTSize(30, 20));
    ASSERT_NE(frame, nullptr);
    KTScale9Sprite* sprite = KTScale9Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    sprite->setInsetLeft(3);
    sprite->setInsetBottom(4);
    // In a rotated frame x comes from the bottom inset, 4, and y from the left one, 3. The width
    // still loses the left inset, 30 - 3 = 27, and the height the bottom one, 20 - 4 = 16.
    EXPECT_TRUE(sprite->getCapInsets().equals(KTRect(4, 3, 27, 16)));
}

} // namespace
} // namespace kite

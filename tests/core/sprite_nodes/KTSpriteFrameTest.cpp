// Sprite frames: points and pixels, the file-name form, copies.

#include "kite/core/sprite_nodes/KTSpriteFrame.h"

#include "SpriteTestSupport.h"

namespace kite {
namespace {

using test::gradient;
using test::makePixels;

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class KTSpriteFrameTest : public test::SpriteGLTest
{
};

TEST_F(KTSpriteFrameTest, PointsAndPixelsFollowTheContentScaleFactor)
{
    // Set before any frame is made, since create takes points and the pixel values below depend on
    // the factor: 10 points become 20 pixels.
    KTDirector::sharedDirector()->setContentScaleFactor(2);
    KTSpriteFrame* frame = KTSpriteFrame::create("sheet.png", KTRect(10, 20, 30, 40));
    EXPECT_TRUE(frame->getRectInPixels().equals(KTRect(20, 40, 60, 80)));
    EXPECT_TRUE(frame->getRect().equals(KTRect(10, 20, 30, 40)));
    EXPECT_TRUE(frame->getOffsetInPixels().equals(KTPointZero));
    // No original size was given, so it follows the rectangle: 30 by 40 points, or 60 by 80
    // pixels.
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(KTSize(60, 80)));
    EXPECT_TRUE(frame->getOriginalSize().equals(KTSize(30, 40)));
    EXPECT_FALSE(frame->isRotated());

    frame->setOffsetInPixels(KTPoint(6, -4));
    EXPECT_TRUE(frame->getOffset().equals(KTPoint(3, -2)));
    frame->setOffset(KTPoint(1, 1));
    EXPECT_TRUE(frame->getOffsetInPixels().equals(KTPoint(2, 2)));
    frame->setRectInPixels(KTRect(2, 4, 6, 8));
    EXPECT_TRUE(frame->getRect().equals(KTRect(1, 2, 3, 4)));

    // The two original sizes are independent.
    frame->setOriginalSize(KTSize(5, 5));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(KTSize(60, 80)));
    frame->setOriginalSizeInPixels(KTSize(7, 7));
    EXPECT_TRUE(frame->getOriginalSize().equals(KTSize(5, 5)));

    // Unlike create, this form takes pixels, so every value is halved when read in points. A null
    // texture is accepted, as only the geometry is read.
    KTSpriteFrame* full = KTSpriteFrame::createWithTexture(nullptr, KTRect(4, 8, 12, 16), true, KTPoint(2, 2),
                                                           KTSize(20, 20));
    EXPECT_TRUE(full->getRect().equals(KTRect(2, 4, 6, 8)));
    EXPECT_TRUE(full->getOffset().equals(KTPoint(1, 1)));
    EXPECT_TRUE(full->getOriginalSize().equals(KTSize(10, 10)));
    EXPECT_TRUE(full->isRotated());
}

TEST_F(KTSpriteFrameTest, AFileNameFrameAsksTheTextureCacheEveryTime)
{
    const std::string name = writePngFile("frame.png", makePixels(8, 8, gradient));
    KTSpriteFrame* frame = KTSpriteFrame::create(name.c_str(), KTRect(0, 0, 4, 4));
    EXPECT_EQ(frame->getTextureFilename(), name);

    KTTexture2D* tex = frame->getTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex, KTTextureCache::sharedTextureCache()->textureForKey(name.c_str()));
    // The single reference is the texture cache's own.
    EXPECT_EQ(tex->retainCount(), 1u) << "the frame keeps no reference";

    // Once the cache lets the texture go, the next call loads it again.
    KTTextureCache::sharedTextureCache()->removeAllTextures();
    EXPECT_NE(frame->getTexture(), nullptr);
    // The frame is created even though its file is missing. The failure shows only when the
    // texture is asked for, as a null result.
    EXPECT_EQ(KTSpriteFrame::create("missing.png", KTRect(0, 0, 1, 1))->getTexture(), nullptr);
}

TEST_F(KTSpriteFrameTest, ACopyDescribesTheSameImage)
{
    KTTexture2D* tex = texture(makePixels(8, 8, gradient));
    KTSpriteFrame* frame = KTSpriteFrame::createWithTexture(tex, KTRect(1, 2, 3, 4), true, KTPoint(1, 1), KTSize(5, 6));
    // The copy comes back with one reference that belongs to the caller, hence the release further
    // down.
    KTSpriteFrame* copy = static_cast<KTSpriteFrame*>(frame->copy());
    EXPECT_NE(copy, frame);
    EXPECT_EQ(copy->retainCount(), 1u);
    // The texture is shared, not duplicated.
    EXPECT_EQ(copy->getTexture(), tex);
    EXPECT_TRUE(copy->getRectInPixels().equals(frame->getRectInPixels()));
    EXPECT_TRUE(copy->getOffsetInPixels().equals(frame->getOffsetInPixels()));
    EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(frame->getOriginalSizeInPixels()));
    EXPECT_TRUE(copy->isRotated());
    copy->release();

    // The texture setter retains and releases.
    const unsigned int held = tex->retainCount();
    // Setting the texture it already has must leave the count unchanged.
    frame->setTexture(tex);
    EXPECT_EQ(tex->retainCount(), held);
    // Clearing the texture gives up exactly the one reference the frame held.
    frame->setTexture(nullptr);
    EXPECT_EQ(tex->retainCount(), held - 1);
}

} // namespace
} // namespace kite

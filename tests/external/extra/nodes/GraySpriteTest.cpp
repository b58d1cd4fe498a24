// The gray sprite: every factory gives a sprite on the built-in gray
// program, which draws the luminance of each texel with its own alpha and
// ignores the sprite's colour.

#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/external/extra/nodes/KTGraySprite.h"

#include "core/gl/ViewGLTest.h"

#include <functional>
#include <vector>

namespace kite::test {
namespace {

// One colour for every texel, so that a factory taking a part of the texture shows the same result
// as one taking all of it.
RGBA warm(int, int)
{
    return {200, 100, 50, 255};
}

class GraySpriteTest : public ViewGLTest
{
};

TEST_F(GraySpriteTest, EveryFactoryDrawsTheTexelsInGrey)
{
    // The file and the cached frame must exist before the loop runs the factories that look them
    // up by name.
    writePngFile("warm.png", makePixels(8, 8, warm));
    KTTexture2D* tex = texture(makePixels(8, 8, warm));
    KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(KTSpriteFrame::createWithTexture(tex, KTRect(0, 0, 8, 8)),
                                                                 "warm");
    const std::vector<std::function<KTGraySprite*()>> factories = {
        [] { return KTGraySprite::create("warm.png"); },
        [] { return KTGraySprite::create("warm.png", KTRect(0, 0, 4, 4)); },
        [&] { return KTGraySprite::createWithTexture(tex); },
        [&] { return KTGraySprite::createWithTexture(tex, KTRect(2, 2, 4, 4)); },
        [&] { return KTGraySprite::createWithSpriteFrame(KTSpriteFrame::createWithTexture(tex, KTRect(0, 0, 8, 8))); },
        [] { return KTGraySprite::createWithSpriteFrameName("warm"); },
    };
    for (size_t i = 0; i < factories.size(); ++i) {
        SCOPED_TRACE(i);
        KTGraySprite* sprite = factories[i]();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getShaderProgram(),
                  KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureGray"));
        // Red and half opacity would both show in the pixel if the program used the sprite's
        // colour: the expected alpha stays 255.
        sprite->setColor(ktColor3B{255, 0, 0});
        sprite->setOpacity(128);
        sprite->setAnchorPoint(KTPoint(0, 0));
        sprite->setPosition(KTPoint(10, 10));
        const GLImage frame = render(sprite);
        // The luminance is 200 * 0.299 + 100 * 0.587 + 50 * 0.114 = 124.2. Pixel (11, 11) lies
        // inside even the 4 x 4 sprites, which cover 10 to 13.
        EXPECT_TRUE(pixelNear(frame, 11, 11, {124, 124, 124, 255}, 1));
    }
    // No arguments still give a sprite, whereas a missing file, frame or name gives null.
    ASSERT_NE(KTGraySprite::create(), nullptr);
    EXPECT_EQ(KTGraySprite::create("missing.png"), nullptr);
    EXPECT_EQ(KTGraySprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(KTGraySprite::createWithSpriteFrameName("missing"), nullptr);
}

} // namespace
} // namespace kite::test

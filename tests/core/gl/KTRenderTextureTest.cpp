// The render texture: its size at each content scale, what lands in it
// between begin and end, reading it back in both row orders, saving it, auto
// draw, and the creations that must fail cleanly.

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include "ViewGLTest.h"

#include <gtest/gtest.h>

#include <png.h>

namespace kite {
namespace {

using test::RGBA;

// The sampled coordinates 0, 5, 9 and kSide - 1 must fit inside this side, and the 24 in the
// on-screen check is worked out from it.
constexpr int kSide = 16;

class KTRenderTextureTest : public test::ViewGLTest
{
protected:
    static RGBA colorAt(KTImage* image, int column, int row)
    {
        // Callers count columns and rows from 0 while getColor4B is given them from 1, so (5, 5)
        // here asks for (6, 6).
        const ktColor4B c = image->getColor4B(KTPoint(float(column + 1), float(row + 1)));
        return {c.r, c.g, c.b, c.a};
    }
};

TEST_F(KTRenderTextureTest, ItsTextureHasPointsTimesTheContentScalePixels)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // The view's scale has to be in force before the texture is created: 100 x 50 points
        // become 100 x 50 pixels at scale 1 and 200 x 100 at scale 2.
        useView(32, 32, scale);
        KTRenderTexture* rt = KTRenderTexture::create(100, 50);
        ASSERT_NE(rt, nullptr);
        KTTexture2D* tex = rt->getSprite()->getTexture();
        EXPECT_EQ(tex->getPixelsWide(), unsigned(100 * scale));
        EXPECT_EQ(tex->getPixelsHigh(), unsigned(50 * scale));
        EXPECT_EQ(tex->getContentSizeInPixels().width, 100 * scale);
        EXPECT_EQ(tex->getContentSizeInPixels().height, 50 * scale);
    }
}

TEST_F(KTRenderTextureTest, ClearingKeepsTheGLClearValues)
{
    KTRenderTexture* rt = KTRenderTexture::create(kSide, kSide, kKTTexture2DPixelFormat_RGBA8888, 0x88F0);
    ASSERT_NE(rt, nullptr);
    // These values differ from the 1, 0, 0 and 7 passed to beginWithClear, so a clear value left
    // behind in GL would show in the comparisons.
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    glClearStencil(3);
    rt->beginWithClear(1, 0, 0, 1, 0.5f, 7);
    rt->end();
    GLfloat colour[4] = {};
    GLint stencil = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    EXPECT_EQ(stencil, 3);

    // Without this read a beginWithClear that cleared nothing would pass too, as it also leaves
    // the GL values alone.
    KTImage* image = rt->newKTImage();
    EXPECT_EQ(colorAt(image, 5, 5), (RGBA{255, 0, 0, 255}));
    image->release();
}

TEST_F(KTRenderTextureTest, ThePictureIsTheSameUnderEitherProjection)
{
    // Indexed by the projection's own enum value, so the two must be 0 and 1; both slots are
    // filled before the comparison reads them.
    KTImage* images[2] = {};
    for (ktDirectorProjection projection : {kKTDirectorProjection2D, kKTDirectorProjection3D}) {
        KTDirector::sharedDirector()->setProjection(projection);
        KTRenderTexture* rt = KTRenderTexture::create(kSide, kSide);
        ASSERT_NE(rt, nullptr);
        rt->beginWithClear(0, 0, 0, 0);
        gradientSprite(0, 0)->visit();
        rt->end();
        images[projection] = rt->newKTImage(true);
    }
    for (int y : {0, 5, kSide - 1})
        for (int x : {0, 9, kSide - 1})
            EXPECT_EQ(colorAt(images[1], x, y), colorAt(images[0], x, y)) << x << ", " << y;
    images[0]->release();
    images[1]->release();
}

TEST_F(KTRenderTextureTest, WhatIsDrawnBetweenBeginAndEndReadsBackInBothRowOrders)
{
    KTRenderTexture* rt = KTRenderTexture::create(kSide, kSide);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 0, 0);
    gradientSprite(0, 0)->visit();
    rt->end();

    KTImage* topFirst = rt->newKTImage(true);
    KTImage* bottomFirst = rt->newKTImage(false);
    ASSERT_NE(topFirst, nullptr);
    ASSERT_NE(bottomFirst, nullptr);
    // Nine samples, corners included; the inner 5 and 9 are off-centre, so a flipped row or column
    // cannot land on itself.
    for (int y : {0, 5, kSide - 1}) {
        for (int x : {0, 9, kSide - 1}) {
            EXPECT_EQ(colorAt(topFirst, x, y), test::gradient(x, y)) << x << ", " << y;
            // The same picture with its rows reversed: y = 5 from the top is row 16 - 1 - 5 = 10
            // here.
            EXPECT_EQ(colorAt(bottomFirst, x, kSide - 1 - y), test::gradient(x, y)) << x << ", " << y;
        }
    }
    topFirst->release();
    bottomFirst->release();

    // On screen the sprite shows the texture upright, centred on the node.
    rt->setPosition(KTPoint(32, 32));
    const test::GLImage shown = frameOf([&] { rt->visit(); });
    // A 16-point square centred on (32, 32) starts at 32 - 16 / 2 = 24, where the plain sprite has
    // its bottom-left corner.
    const test::GLImage plain = frameOf([&] { gradientSprite(24, 24)->visit(); });
    EXPECT_TRUE(test::imagesNear(shown, plain));
}

TEST_F(KTRenderTextureTest, SavedFilesDecodeToThePixelsReadBack)
{
    KTRenderTexture* rt = KTRenderTexture::create(kSide, kSide);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    gradientSprite(0, 0)->visit();
    rt->end();

    const std::string path = folder.file("x.png");
    ASSERT_TRUE(rt->saveToFile(path.c_str()));
    const test::Pixels saved = test::readPngFile(path);
    ASSERT_EQ(saved.width, kSide);
    ASSERT_EQ(saved.height, kSide);
    KTImage* image = rt->newKTImage(true);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(test::pixelOf(saved, x, y), colorAt(image, x, y)) << x << ", " << y;
    image->release();

    // The form with a format argument takes a bare name and joins it to the writable path, which
    // therefore has to be set first.
    KTFileUtils::sharedFileUtils()->setWritablePath(folder.path().c_str());
    ASSERT_TRUE(rt->saveToFile("y.png", KTImage::kFmtPng));
    const test::Bytes file = test::readFile(folder.file("y.png"));
    // Guards the read of byte 25, which is the colour type in a PNG: 8 signature bytes, 8 of chunk
    // length and type, 4 each of width and height and 1 of bit depth come before it.
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[25], PNG_COLOR_TYPE_RGB) << "the writable-path form drops alpha";
    EXPECT_EQ(test::pixelOf(test::readPngFile(folder.file("y.png")), 3, 4), test::gradient(3, 4));

    EXPECT_FALSE(rt->saveToFile(folder.file("missing/z.png").c_str())) << "a write that fails says so";
}

TEST_F(KTRenderTextureTest, AutoDrawClearsAndDrawsTheOtherChildrenEveryFrame)
{
    KTRenderTexture* rt = KTRenderTexture::create(kSide, kSide);
    ASSERT_NE(rt, nullptr);
    rt->setAutoDraw(true);
    rt->setClearFlags(GL_COLOR_BUFFER_BIT);
    rt->setClearColor(ktColor4F{0, 0, 1, 1});
    KTSprite* child = gradientSprite(4, 4);
    // Cuts the child down to the top-left 2 x 2 texels, leaving the rest of the texture to the
    // clear colour.
    child->setTextureRect(KTRect(0, 0, 2, 2));
    rt->addChild(child);

    frameOf([&] { rt->visit(); });
    // Bottom-first rows match the node's upward y axis, so the child at (4, 4) covers columns and
    // rows 4 and 5. Row 4 is its lower row, which is gradient row 1, and row 5 is its upper one,
    // gradient row 0.
    KTImage* image = rt->newKTImage(false);
    EXPECT_EQ(colorAt(image, 0, 0), (RGBA{0, 0, 255, 255})) << "cleared";
    EXPECT_EQ(colorAt(image, 4, 4), test::gradient(0, 1)) << "the child, drawn into the texture";
    EXPECT_EQ(colorAt(image, 5, 5), test::gradient(1, 0)) << "the child, drawn into the texture";
    image->release();

    // The setter takes a float but the stencil value is whole: 2.7 is cut to 2, not rounded to 3.
    rt->setClearStencil(2.7f);
    EXPECT_EQ(rt->getClearStencil(), 2);
}

TEST_F(KTRenderTextureTest, CreationsThatCannotWorkReturnNullAndLeaveGLClean)
{
    struct Case {
        const char* what;
        int w;
        int h;
        KTTexture2DPixelFormat format;
        GLuint depthStencil;
    };
    const Case cases[] = {
        {"a colour format as depth buffer", kSide, kSide, kKTTexture2DPixelFormat_RGBA8888, 0x8056},
        {"no such format", kSide, kSide, kKTTexture2DPixelFormat_RGBA8888, 0x1234},
        {"an empty size", 0, kSide, kKTTexture2DPixelFormat_RGBA8888, 0},
        {"a negative size", kSide, -4, kKTTexture2DPixelFormat_RGBA8888, 0},
        {"beyond the largest texture", 1 << 20, kSide, kKTTexture2DPixelFormat_RGBA8888, 0},
    };
    GLint framebuffer = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KTRenderTexture::create(c.w, c.h, c.format, c.depthStencil), nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(framebuffer, 0);
    }
    // A usable request still succeeds after the refusals, so they came from the arguments and not
    // from a context unable to make render textures.
    EXPECT_NE(KTRenderTexture::create(kSide, kSide, kKTTexture2DPixelFormat_RGBA8888, 0x88F0), nullptr);
}

} // namespace
} // namespace kite

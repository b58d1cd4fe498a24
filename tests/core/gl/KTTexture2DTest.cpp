// Textures made from images, raw data and text on the headless context: the
// pixel conversions and upload parameters GL receives, and what drawing the
// texture puts on the surface.

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/ktFontDefinition.h"
#include "kite/core/objects/KTGeometry.h"

#include "TextureTestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace kite {
namespace {

using test::GLImage;
using test::RGBA;

using test::kW;
using test::kH;

// Objects are reference counted, so the deleter drops one reference and never calls delete. If
// something else still retains the object, it outlives the pointer.
struct Releaser {
    void operator()(KTObject* object) const { object->release(); }
};
// Owns the reference that `new` creates. Passing get() to a call keeps that ownership here, and
// the object is released at the end of the scope, also when an ASSERT leaves the test early.
template <typename T> using Ref = std::unique_ptr<T, Releaser>;

/// An image of raw RGBA pixels, rows top to bottom.
Ref<KTImage> rawImage(int width, int height, const std::vector<unsigned char>& rgba)
{
    // A failed load is recorded with EXPECT because ASSERT needs a function returning void. The
    // image is returned either way, and the caller's own init checks then show the consequence.
    Ref<KTImage> image(new KTImage());
    // The byte count comes from the vector, so the caller must supply width * height * 4 values: a
    // 2 by 2 image takes 16.
    EXPECT_TRUE(image->initWithImageData(rgba.data(), int(rgba.size()), KTImage::kFmtRawData, width,
                                         height, 8));
    return image;
}

// Reads the first two bytes in the machine's own byte order, the order in which GL takes packed
// 16-bit pixels. The caller must have checked that two bytes exist; memcpy avoids any alignment
// demand on the buffer.
uint16_t word(const test::Bytes& bytes)
{
    uint16_t value = 0;
    memcpy(&value, bytes.data(), 2);
    return value;
}

class KTTexture2DTest : public test::TextureGLTest
{
protected:
    void TearDown() override
    {
        // The default format is static and would leak into the next test, since several tests here
        // change it. It is restored before the base class tears down.
        KTTexture2D::setDefaultAlphaPixelFormat(kKTTexture2DPixelFormat_RGBA8888);
        test::TextureGLTest::TearDown();
    }

    // GoogleTest builds a new fixture for each test, so this member exists before SetUp runs and
    // until after TearDown.
    test::ConfigurationOverride m_configuration{test::Capabilities{}};
};

// Sends one opaque pixel (255, 128, 64) through each format. The grey is (76245 + 75136 + 7296) /
// 1000 = 158.677, so 159 expects rounding where truncation would give 158.
TEST_F(KTTexture2DTest, ConvertsImagePixelsToTheDefaultAlphaFormatBeforeUpload)
{
    // Luminance with the grey shader's weights: (299 R + 587 G + 114 B) / 1000.
    const unsigned char grey = 159;
    // Packed words keep the top bits of each channel. For RGB565 that is 31, 32 and 8, so 0xF800 +
    // 0x0400 + 0x0008 = 0xFC08. For RGB5A1 it is 31, 16, 8 and alpha 1, so 0xF800 + 0x0400 +
    // 0x0010 + 1 = 0xFC11.
    struct Row {
        KTTexture2DPixelFormat format;
        GLenum glFormat, glType;
        test::Bytes bytes; // the pixel as uploaded; 16-bit formats as native words
        // Zero marks a row that is compared byte by byte. This works because no expected packed
        // value is 0; a 16-bit row expecting 0 would need another marker.
        uint16_t word;
    } rows[] = {
        {kKTTexture2DPixelFormat_RGBA8888, GL_RGBA, GL_UNSIGNED_BYTE, {255, 128, 64, 255}, 0},
        {kKTTexture2DPixelFormat_RGB888, GL_RGB, GL_UNSIGNED_BYTE, {255, 128, 64}, 0},
        {kKTTexture2DPixelFormat_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {}, 0xFC08},
        {kKTTexture2DPixelFormat_A8, GL_ALPHA, GL_UNSIGNED_BYTE, {255}, 0},
        {kKTTexture2DPixelFormat_I8, GL_LUMINANCE, GL_UNSIGNED_BYTE, {grey}, 0},
        {kKTTexture2DPixelFormat_AI88, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, {grey, 255}, 0},
        {kKTTexture2DPixelFormat_RGBA4444, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, {}, 0xF84F},
        {kKTTexture2DPixelFormat_RGB5A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, {}, 0xFC11},
    };
    Ref<KTImage> image = rawImage(1, 1, {255, 128, 64, 255});
    for (const Row& row : rows) {
        SCOPED_TRACE(KTTexture2D::bitsPerPixelForFormat(row.format));
        // Must come before initWithImage, which picks its target format from this static setting.
        KTTexture2D::setDefaultAlphaPixelFormat(row.format);
        // Uploads accumulate in a shared record, so it is emptied to let the check below expect
        // exactly one.
        test::clearUploads();
        Ref<KTTexture2D> texture(new KTTexture2D());
        ASSERT_TRUE(texture->initWithImage(image.get()));
        EXPECT_EQ(texture->getPixelFormat(), row.format);
        ASSERT_EQ(test::uploads().size(), 1u);
        const test::Upload& upload = test::uploads()[0];
        EXPECT_EQ(upload.format, row.glFormat);
        // OpenGL ES 2.0 does no conversion in glTexImage2D: the internal format has to equal the
        // format of the data.
        EXPECT_EQ(upload.internalFormat, GLint(row.glFormat));
        EXPECT_EQ(upload.type, row.glType);
        if (row.word != 0) {
            // An ASSERT, not an EXPECT, because word() reads two bytes without checking the
            // length.
            ASSERT_EQ(upload.pixels.size(), 2u);
            EXPECT_EQ(word(upload.pixels), row.word);
        } else {
            EXPECT_EQ(upload.pixels, row.bytes);
        }
    }
}

// The expected alignment is the largest of 1, 2, 4 and 8 that divides the row size: 6 gives 2, 12
// gives 4. GL rounds each row up to the alignment, so 6-byte rows read with 4 would advance 8
// bytes and skew the rows that follow.
TEST_F(KTTexture2DTest, UploadsKeepSizesAndChooseTheUnpackAlignmentFromTheRowSize)
{
    struct Row {
        KTTexture2DPixelFormat format;
        unsigned int width, height;
        GLint alignment;
    } rows[] = {
        {kKTTexture2DPixelFormat_RGB565, 3, 1, 2},   // 6 bytes per row
        {kKTTexture2DPixelFormat_A8, 1, 1, 1},       // 1 byte
        {kKTTexture2DPixelFormat_RGB888, 4, 2, 4},   // 12 bytes
        {kKTTexture2DPixelFormat_RGBA8888, 2, 3, 8}, // 8 bytes
    };
    // 64 bytes cover every row of the table; the largest uploads, 4 by 2 RGB888 and 2 by 3
    // RGBA8888, read 24.
    const std::vector<unsigned char> data(4 * 4 * 4, 0x5A);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        test::clearUploads();
        Ref<KTTexture2D> texture(new KTTexture2D());
        // The content is one pixel narrower than the texture, so getMaxS has to be a true ratio:
        // 2/3 for width 3 and 0 for width 1. The height is full, which keeps getMaxT at 1.
        ASSERT_TRUE(texture->initWithData(data.data(), row.format, row.width, row.height,
                                          KTSize(float(row.width) - 1, float(row.height))));
        ASSERT_EQ(test::uploads().size(), 1u);
        EXPECT_EQ(test::uploads()[0].unpackAlignment, row.alignment);
        EXPECT_EQ(texture->getPixelsWide(), row.width);
        EXPECT_EQ(texture->getPixelsHigh(), row.height);
        EXPECT_FLOAT_EQ(texture->getMaxS(), (float(row.width) - 1) / float(row.width));
        EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        EXPECT_EQ(texture->getShaderProgram(),
                  KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTexture"));
    }
}

TEST_F(KTTexture2DTest, FormatNamesAndSizesCoverTheKnownFormatsOnly)
{
    // Indexed by the enumerator's numeric value, so reordering the enum or inserting a format in
    // the middle breaks this table.
    const int bits[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2};
    for (int format = 0; format < 10; ++format)
        EXPECT_EQ(KTTexture2D::bitsPerPixelForFormat(KTTexture2DPixelFormat(format)), bits[format]);
    EXPECT_EQ(KTTexture2D::bitsPerPixelForFormat(KTTexture2DPixelFormat(12)), -1);

    Ref<KTTexture2D> texture(new KTTexture2D());
    // A null pointer is accepted here: the texture gets its format and size without any pixel
    // data.
    ASSERT_TRUE(texture->initWithData(nullptr, kKTTexture2DPixelFormat_AI88, 2, 2, KTSize(2, 2)));
    EXPECT_STREQ(texture->stringForFormat(), "AI88");
    EXPECT_EQ(texture->bitsPerPixelForFormat(), 16);
}

TEST_F(KTTexture2DTest, RefusesFormatsItCannotUploadAndImagesAboveTheMaximumSize)
{
    Ref<KTTexture2D> texture(new KTTexture2D());
    EXPECT_FALSE(texture->initWithData(nullptr, kKTTexture2DPixelFormat_PVRTC4, 4, 4, KTSize(4, 4)));
    EXPECT_FALSE(texture->initWithData(nullptr, KTTexture2DPixelFormat(12), 4, 4, KTSize(4, 4)));
    // Neither refusal may leave a GL name behind in the object.
    EXPECT_EQ(texture->getName(), 0u);

    test::Capabilities small;
    small.maxTextureSize = 4;
    // Has to exist before the images below are turned into textures, because the limit is checked
    // during their init. It lasts to the end of the test.
    test::ConfigurationOverride configuration(small);
    // The limit holds for each side separately: 4 by 4 lies exactly on it and passes, while 5 by 1
    // and 1 by 5 each exceed it on one side although they have fewer pixels.
    Ref<KTImage> fits = rawImage(4, 4, std::vector<unsigned char>(4 * 4 * 4, 255));
    Ref<KTImage> wide = rawImage(5, 1, std::vector<unsigned char>(5 * 4, 255));
    Ref<KTImage> high = rawImage(1, 5, std::vector<unsigned char>(5 * 4, 255));
    EXPECT_TRUE(texture->initWithImage(fits.get()));
    // A second object is needed because the first now owns a GL name, and the check below expects
    // the name to be 0.
    Ref<KTTexture2D> refused(new KTTexture2D());
    EXPECT_FALSE(refused->initWithImage(wide.get()));
    EXPECT_FALSE(refused->initWithImage(high.get()));
    EXPECT_FALSE(refused->initWithImage(nullptr));
    EXPECT_EQ(refused->getName(), 0u);
    // Asking for more pixels than the image holds would read past its data.
    EXPECT_FALSE(refused->initPremultipliedATextureWithImage(fits.get(), 4, 5));
}

TEST_F(KTTexture2DTest, DrawnTexturesShowTheirTexelsTopRowFirst)
{
    // Image rows run top to bottom: red, green over blue, white.
    Ref<KTImage> image = rawImage(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    Ref<KTTexture2D> texture(new KTTexture2D());
    ASSERT_TRUE(texture->initWithImage(image.get()));
    // Nearest filtering gives the four texels hard edges. With linear filtering the pixels around
    // the middle would be blends and the exact picture below would not match.
    texture->setAliasTexParameters();

    texture->drawInRect(KTRect(0, 0, kW, kH));
    GLImage expected = GLImage::filled(kW, kH, {0, 0, 0, 0});
    // Listed from the bottom, since the surface counts y upwards: blue and white are the image's
    // second row, red and green its first. A pixel in the upper right quarter has index 1 * 2 + 1
    // = 3, green.
    const RGBA texels[4] = {{0, 0, 255, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            expected.setPixel(x, y, texels[(y >= kH / 2) * 2 + (x >= kW / 2)]);
    EXPECT_TRUE(test::imagesNear(gl().readPixels(), expected, 1, "rect"));

    // At its own size in pixels, lower left corner at the point.
    ASSERT_TRUE(gl().reset());
    // Set again after the reset and before drawing, so that the point (10, 20) means surface
    // pixels.
    test::setPixelProjection();
    texture->drawAtPoint(KTPoint(10, 20));
    // The 2 by 2 texture covers x 10 to 11 and y 20 to 21, with the image's top row at y 21.
    // Pixels (12, 20) and (10, 22) are the first ones outside and must stay clear.
    GLImage image2 = gl().readPixels();
    EXPECT_TRUE(test::pixelNear(image2, 10, 21, {255, 0, 0, 255}));
    EXPECT_TRUE(test::pixelNear(image2, 11, 21, {0, 255, 0, 255}));
    EXPECT_TRUE(test::pixelNear(image2, 10, 20, {0, 0, 255, 255}));
    EXPECT_TRUE(test::pixelNear(image2, 11, 20, {255, 255, 255, 255}));
    EXPECT_TRUE(test::pixelNear(image2, 12, 20, {0, 0, 0, 0}));
    EXPECT_TRUE(test::pixelNear(image2, 10, 22, {0, 0, 0, 0}));
}

TEST_F(KTTexture2DTest, ConvertedFormatsDrawTheirQuantisedColours)
{
    // Expected values are the kept bits widened back to 0..255. With four bits 128 becomes 8 and
    // draws as 8 * 17 = 136; with five bits it becomes 16 and draws as 16 * 255 / 31, about 132.
    // Luminance fills red, green and blue alike, and an alpha-only texture samples as black.
    struct Row {
        KTTexture2DPixelFormat format;
        RGBA drawn;
    } rows[] = {
        {kKTTexture2DPixelFormat_RGBA4444, {255, 136, 68, 255}},
        {kKTTexture2DPixelFormat_RGB5A1, {255, 132, 66, 255}},
        {kKTTexture2DPixelFormat_I8, {159, 159, 159, 255}},
        {kKTTexture2DPixelFormat_A8, {0, 0, 0, 255}},
    };
    Ref<KTImage> image = rawImage(1, 1, {255, 128, 64, 255});
    for (const Row& row : rows) {
        SCOPED_TRACE(KTTexture2D::bitsPerPixelForFormat(row.format));
        ASSERT_TRUE(gl().reset());
        test::setPixelProjection();
        KTTexture2D::setDefaultAlphaPixelFormat(row.format);
        Ref<KTTexture2D> texture(new KTTexture2D());
        ASSERT_TRUE(texture->initWithImage(image.get()));
        texture->drawInRect(KTRect(0, 0, 4, 4));
        // Reads a pixel inside the 4 by 4 rectangle, away from its edges. The tolerance of 2
        // leaves room for rounding when the few bits are widened.
        EXPECT_TRUE(test::pixelNear(gl().readPixels(), 1, 1, row.drawn, 2));
    }
}

TEST_F(KTTexture2DTest, MipmapsAndParametersChangeTheFilters)
{
    Ref<KTImage> image = rawImage(2, 2, std::vector<unsigned char>(16, 200));
    Ref<KTTexture2D> texture(new KTTexture2D());
    ASSERT_TRUE(texture->initWithImage(image.get()));
    // glGetTexParameteriv answers for the bound texture, so each query binds this one first,
    // through the state cache to keep the cache in step with GL.
    auto minFilter = [&] {
        GLint value = 0;
        ktGLBindTexture2D(texture->getName());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        return value;
    };
    EXPECT_EQ(minFilter(), GL_LINEAR);
    texture->setAliasTexParameters();
    EXPECT_EQ(minFilter(), GL_NEAREST);
    texture->generateMipmap();
    EXPECT_TRUE(texture->hasMipmaps());
    // The same call means something else once mipmaps exist: the minifying filter becomes a mipmap
    // filter, not the plain GL_LINEAR seen at the start.
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(minFilter(), GL_LINEAR_MIPMAP_NEAREST);
    texture->setTexParameters({GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, GL_REPEAT, GL_REPEAT});
    EXPECT_EQ(minFilter(), GL_NEAREST_MIPMAP_LINEAR);
    // GL keeps an error until it is asked for, so one query at the end covers the calls above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Builds the same text twice, once from the definition and once through an image with an explicit
// alignment byte, and requires both to draw the same pixels.
TEST_F(KTTexture2DTest, TextTexturesFollowTheDefinitionsAlignment)
{
    ktFontDefinition definition;
    definition.m_fontName = "DejaVu Sans";
    definition.m_fontSize = 12;
    definition.m_dimensions = KTSize(60, 40);
    definition.m_fontFillColor = {255, 255, 0};
    struct Row {
        KTTextAlignment horizontal;
        KTVerticalTextAlignment vertical;
        unsigned char align;
    } rows[] = {
        {kKTTextAlignmentLeft, kKTVerticalTextAlignmentTop, 0x11},
        {kKTTextAlignmentCenter, kKTVerticalTextAlignmentCenter, 0x33},
        {kKTTextAlignmentRight, kKTVerticalTextAlignmentBottom, 0x22},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.align));
        definition.m_alignment = row.horizontal;
        definition.m_vertAlignment = row.vertical;
        Ref<KTTexture2D> texture(new KTTexture2D());
        ASSERT_TRUE(texture->initWithString("Kite", definition));
        EXPECT_TRUE(texture->hasPremultipliedAlpha());

        Ref<KTImage> image(new KTImage());
        // Repeats the definition's values by hand: the box of 60 by 40, size 12, and the fill
        // colour as fractions, where 255, 255, 0 becomes 1, 1, 0. Changing the definition above
        // means changing this call too.
        ASSERT_TRUE(image->initWithString("Kite", 60, 40, row.align, "DejaVu Sans", 12, 1, 1, 0));
        Ref<KTTexture2D> reference(new KTTexture2D());
        ASSERT_TRUE(reference->initWithImage(image.get()));
        EXPECT_EQ(texture->getPixelsWide(), reference->getPixelsWide());
        EXPECT_EQ(texture->getPixelsHigh(), reference->getPixelsHigh());

        ASSERT_TRUE(gl().reset());
        test::setPixelProjection();
        reference->drawAtPoint(KTPoint(0, 0));
        GLImage expected = gl().readPixels();
        ASSERT_TRUE(gl().reset());
        test::setPixelProjection();
        texture->drawAtPoint(KTPoint(0, 0));
        // Tolerance 0: both textures take the same drawing path, so any difference comes from the
        // text image itself.
        EXPECT_TRUE(test::imagesNear(gl().readPixels(), expected, 0));
    }

    definition.m_vertAlignment = KTVerticalTextAlignment(3);
    Ref<KTTexture2D> refused(new KTTexture2D());
    EXPECT_FALSE(refused->initWithString("Kite", definition));
    // Back to a valid alignment, so that the null string is the only reason left for the next
    // refusal.
    definition.m_vertAlignment = kKTVerticalTextAlignmentTop;
    EXPECT_FALSE(refused->initWithString(nullptr, definition));
}

TEST_F(KTTexture2DTest, ContentSizeIsInPointsAndInPixels)
{
    Ref<KTTexture2D> texture(new KTTexture2D());
    ASSERT_TRUE(texture->initWithData(nullptr, kKTTexture2DPixelFormat_RGBA8888, 8, 4, KTSize(6, 4)));
    KTDirector* director = KTDirector::sharedDirector();
    // Set after the texture was made, which shows that points are worked out when asked for: 6 by
    // 4 pixels at scale 2 are 3 by 2 points. The spare columns of the 8 pixel wide texture do not
    // count.
    director->setContentScaleFactor(2);
    KTSize points = texture->getContentSize();
    // The director is shared, so the scale goes back to 1 before anything is checked.
    director->setContentScaleFactor(1);
    EXPECT_FLOAT_EQ(points.width, 3);
    EXPECT_FLOAT_EQ(points.height, 2);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, 6);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().height, 4);
}

TEST_F(KTTexture2DTest, PremultiplicationFollowsTheImage)
{
    Ref<KTImage> raw = rawImage(1, 1, {10, 20, 30, 40});
    Ref<KTImage> text(new KTImage());
    ASSERT_TRUE(text->initWithString("a", 0, 0, 0x11, "DejaVu Sans", 10));
    // Preconditions: without one image of each kind the checks below would prove nothing.
    ASSERT_FALSE(raw->isPremultipliedAlpha());
    ASSERT_TRUE(text->isPremultipliedAlpha());
    Ref<KTTexture2D> texture(new KTTexture2D());
    ASSERT_TRUE(texture->initWithImage(text.get()));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    // Loads into the same object on purpose: the flag left by the text image has to be
    // overwritten, not merely set when an image is premultiplied.
    ASSERT_TRUE(texture->initWithImage(raw.get()));
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
}

TEST_F(KTTexture2DTest, TheDestructorDeletesTheTextureAndReleasesTheProgram)
{
    KTGLProgram* program = KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTexture");
    ASSERT_NE(program, nullptr);
    unsigned int references = program->retainCount();
    // A plain pointer instead of Ref, because the test itself has to drop the last reference
    // halfway through.
    auto* texture = new KTTexture2D();
    ASSERT_TRUE(texture->initWithData(nullptr, kKTTexture2DPixelFormat_A8, 2, 2, KTSize(2, 2)));
    // Copied out because the object is gone after release, while GL can still be asked about the
    // name.
    GLuint name = texture->getName();
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(program->retainCount(), references + 1);
    texture->release();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(program->retainCount(), references);
}

TEST_F(KTTexture2DTest, EtcFilesNeverLoad)
{
    // Released by Ref like the others, although no init has succeeded on it: destroying a texture
    // that never loaded has to work too.
    Ref<KTTexture2D> texture(new KTTexture2D());
    EXPECT_FALSE(texture->initWithETCFile("any.pkm"));
}

} // namespace
} // namespace kite

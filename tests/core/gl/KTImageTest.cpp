/*
 * Feeds pictures, broken data, text and files to KTImage and compares the decoded pixels, alpha
 * flags and log output with what is expected. The sources come from the small test pictures below,
 * written out in memory as PNG, TIFF, WebP or JPEG, or passed as raw bytes. Most tests load the
 * fixture's image through init() and read it back with dataOf(), and Snapshot shows whether a
 * failed load changed anything. Log lines are checked by capturing standard output around the
 * call.
 */
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/core/platform/ios/KTBitmap.h"

#include "support/ImageWriters.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace kite;
using namespace kite::test;

namespace {

/// A 2 x 2 picture: opaque orange, half-transparent brown, clear, white.
Pixels rgbaQuad()
{
    return Pixels{2, 2, 4, {255, 128, 64, 255, 200, 100, 50, 128, 10, 20, 30, 0, 255, 255, 255, 255}};
}

// rgbaQuad() with each colour multiplied by alpha / 255. The brown becomes 200 x 128 / 255 = 100,
// then 50 and 25 in the same way, and the clear pixel loses its colour altogether.
const Bytes kPremultipliedQuad = {255, 128, 64, 255, 100, 50, 25, 128, 0, 0, 0, 0, 255, 255, 255, 255};

// The same four colours without an alpha channel, for the formats and cases that have none.
Pixels rgbQuad()
{
    return Pixels{2, 2, 3, {255, 128, 64, 200, 100, 50, 10, 20, 30, 255, 255, 255}};
}

// Takes four bytes per pixel, whatever the image's bits per component say. The image must hold
// data; Snapshot checks for null before calling this.
Bytes dataOf(KTImage& image)
{
    return Bytes(image.getData(), image.getData() + size_t(image.getWidth()) * image.getHeight() * 4);
}

/// The image's fields, to check that a failed init leaves them alone.
struct Snapshot {
    unsigned short width, height;
    int bits;
    bool alpha, premultiplied;
    // A copy of the bytes, not the pointer, so a change made in place is noticed too.
    Bytes data;

    explicit Snapshot(KTImage& image)
        : width(image.getWidth()), height(image.getHeight()), bits(image.getBitsPerComponent()),
          alpha(image.hasAlpha()), premultiplied(image.isPremultipliedAlpha()),
          data(image.getData() ? dataOf(image) : Bytes())
    {
    }
    bool operator==(const Snapshot& o) const
    {
        return width == o.width && height == o.height && bits == o.bits && alpha == o.alpha
               && premultiplied == o.premultiplied && data == o.data;
    }
};

/// A lossless WebP whose header claims width x height.
Bytes webpClaiming(uint32_t width, uint32_t height)
{
    // Starts from a real small picture and changes only the size it claims, so the file holds far
    // less pixel data than its header promises.
    Bytes webp = writeWebp(rgbaQuad(), true);
    // "RIFF" size "WEBP" "VP8L" size, then the signature byte 0x2F and 14-bit sizes minus one.
    uint32_t bits = (width - 1) | ((height - 1) << 14) | (1u << 28);
    // The five four-byte fields fill bytes 0 to 19 and the signature is byte 20, so the packed
    // sizes begin at 21, lowest byte first. Width minus one takes bits 0 to 13 and height minus
    // one bits 14 to 27; 16384 is stored as 16383, the largest value that fits. Bit 28 is the
    // alpha flag.
    for (int i = 0; i < 4; ++i)
        webp[21 + i] = static_cast<unsigned char>(bits >> (8 * i));
    return webp;
}

/// Pages this process has touched so far.
long minorFaults()
{
    // A minor fault is counted when memory is first touched, not when it is allocated. The number
    // covers the whole process since its start, so only the difference between two readings tells
    // anything.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

class KTImageTest : public ObjectTest
{
protected:
    void TearDown() override
    {
        image->release();
        ObjectTest::TearDown();
    }

    // Width and height matter for raw data, which has no header to say how large it is. The
    // encoded formats can leave them at 0.
    bool init(const Bytes& bytes, KTImage::EImageFormat format, int width = 0, int height = 0)
    {
        return image->initWithImageData(bytes.data(), int(bytes.size()), format, width, height, 8);
    }

    // A new image for each test, released in TearDown(). Tests with several cases load into this
    // same one again and again.
    KTImage* image = new KTImage();
};

TEST_F(KTImageTest, StartsEmpty)
{
    EXPECT_EQ(image->getWidth(), 0);
    EXPECT_EQ(image->getHeight(), 0);
    EXPECT_EQ(image->getBitsPerComponent(), 0);
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
}

TEST_F(KTImageTest, EveryFormatDecodesToRgbaWithAlpha)
{
    // Sources without alpha must come out with 255 in each fourth byte.
    const Bytes opaque = {255, 128, 64, 255, 200, 100, 50, 255, 10, 20, 30, 255, 255, 255, 255, 255};
    struct Case {
        const char* name;
        Bytes bytes;
        KTImage::EImageFormat format;
        bool premultiplied;
        Bytes expected;
    } cases[] = {
        {"PNG with alpha", writePng(rgbaQuad(), PNG_FORMAT_RGBA), KTImage::kFmtPng, true, kPremultipliedQuad},
        {"PNG without alpha", writePng(rgbQuad(), PNG_FORMAT_RGB), KTImage::kFmtPng, false, opaque},
        // The platform decoder goes by content, not by the format asked for.
        {"PNG named JPEG", writePng(rgbQuad(), PNG_FORMAT_RGB), KTImage::kFmtJpg, false, opaque},
        {"PNG of unknown format", writePng(rgbaQuad(), PNG_FORMAT_RGBA), KTImage::kFmtUnKnown, true, kPremultipliedQuad},
        {"TIFF", writeTiff(rgbQuad(), -1), KTImage::kFmtTiff, false, opaque},
        // WebP stays unpremultiplied even with alpha.
        {"WebP", writeWebp(rgbaQuad(), true), KTImage::kFmtWebp, false, rgbaQuad().data},
        {"raw", rgbaQuad().data, KTImage::kFmtRawData, false, rgbaQuad().data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads over the result of the one before, so this also checks that a new
        // picture replaces the old one and its flags.
        ASSERT_TRUE(init(c.bytes, c.format, 2, 2));
        EXPECT_EQ(image->getWidth(), 2);
        EXPECT_EQ(image->getHeight(), 2);
        EXPECT_EQ(image->getBitsPerComponent(), 8);
        EXPECT_TRUE(image->hasAlpha());
        EXPECT_EQ(image->isPremultipliedAlpha(), c.premultiplied);
        if (std::string(c.name) == "WebP") {
            // Fully clear pixels may lose their colour in a lossless encoder.
            Bytes actual = dataOf(*image);
            // The first eight bytes are the orange and brown pixels, which have alpha and so must
            // survive exactly.
            EXPECT_EQ(Bytes(actual.begin(), actual.begin() + 8), Bytes(c.expected.begin(), c.expected.begin() + 8));
            // Byte 11 is the alpha of the third pixel, the clear one.
            EXPECT_EQ(actual[11], 0);
        } else {
            EXPECT_EQ(dataOf(*image), c.expected);
        }
    }
}

TEST_F(KTImageTest, AJpegHasAlphaButIsNotPremultiplied)
{
    Pixels grey{8, 8, 3, Bytes(8 * 8 * 3, 90)};
    ASSERT_TRUE(init(writeJpeg(grey), KTImage::kFmtJpg));
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    // JPEG is lossy, so the grey may come back slightly off; the alpha is filled in by the decoder
    // and is exact.
    EXPECT_NEAR(image->getData()[0], 90, 2);
    EXPECT_EQ(image->getData()[3], 255);
}

// The 4 is only stored: the size is still worked out at four bytes per pixel, 1 x 2 x 4 = 8. The
// source has 16 bytes, and the surplus is ignored.
TEST_F(KTImageTest, RawDataKeepsTheBitsPerComponentGiven)
{
    Bytes raw = rgbaQuad().data;
    ASSERT_TRUE(image->initWithImageData(raw.data(), int(raw.size()), KTImage::kFmtRawData, 1, 2, 4));
    EXPECT_EQ(image->getBitsPerComponent(), 4);
    EXPECT_EQ(image->getWidth(), 1);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ(dataOf(*image), Bytes(raw.begin(), raw.begin() + 8));
}

TEST_F(KTImageTest, BadDataFailsWithALogLineAndChangesNothing)
{
    // Loads a good picture first, so that a failed load has something it could damage.
    ASSERT_TRUE(init(writePng(rgbQuad(), PNG_FORMAT_RGB), KTImage::kFmtPng));
    Snapshot before(*image);
    Bytes webp = writeWebp(rgbaQuad(), false);
    Bytes raw = rgbaQuad().data;
    struct Case {
        const char* name;
        const void* data;
        int length;
        KTImage::EImageFormat format;
        // The raw rows depend on these: 2 x 3 needs 24 bytes where only 16 are given, and a width
        // of 70000 would not fit the unsigned short that Snapshot keeps it in.
        int width, height;
    } cases[] = {
        {"null data", nullptr, 10, KTImage::kFmtPng, 0, 0},
        {"zero length", raw.data(), 0, KTImage::kFmtPng, 0, 0},
        {"negative length", raw.data(), -4, KTImage::kFmtRawData, 1, 1},
        {"not an image", raw.data(), int(raw.size()), KTImage::kFmtUnKnown, 0, 0},
        {"RGBA bytes read as WebP", raw.data(), int(raw.size()), KTImage::kFmtWebp, 0, 0},
        {"truncated WebP", webp.data(), int(webp.size()) - 10, KTImage::kFmtWebp, 0, 0},
        {"WebP header only", webp.data(), 20, KTImage::kFmtWebp, 0, 0},
        {"raw of zero width", raw.data(), int(raw.size()), KTImage::kFmtRawData, 0, 2},
        {"raw of negative height", raw.data(), int(raw.size()), KTImage::kFmtRawData, 2, -2},
        {"raw shorter than its size", raw.data(), int(raw.size()), KTImage::kFmtRawData, 2, 3},
        {"raw over the size limit", raw.data(), int(raw.size()), KTImage::kFmtRawData, 70000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image->initWithImageData(c.data, c.length, c.format, c.width, c.height, 8));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Kite: "), std::string::npos);
        // Compared after each case against the same first snapshot, so the first case to change
        // something is the one reported.
        EXPECT_TRUE(Snapshot(*image) == before);
    }
    // At four bytes per pixel this claims 1 GiB. The message checked below shows that the size was
    // refused, not that decoding was tried and failed.
    Bytes hugeWebp = webpClaiming(16384, 16384);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(init(hugeWebp, KTImage::kFmtWebp));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("larger than allowed"), std::string::npos);
    EXPECT_TRUE(Snapshot(*image) == before);
}

TEST_F(KTImageTest, AWebPClaimingALargePictureCostsOnlyWhatItHolds)
{
    // Within the limits, 216 MB that the few bytes of a small picture never fill.
    Bytes webp = webpClaiming(16136, 3348);
    // Comes to 216,093,312 bytes, or 52,757 pages of 4096 bytes.
    const long claimedPages = 16136L * 3348 * 4 / 4096;
    testing::internal::CaptureStdout();
    // Read right before and right after the load, so that building the WebP and starting the
    // capture do not count.
    const long before = minorFaults();
    EXPECT_FALSE(init(webp, KTImage::kFmtWebp));
    const long touched = minorFaults() - before;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WebP decoding failed"), std::string::npos);
    // Zeroing the picture touched every page; the address sanitizer's
    // shadow of the allocations (an eighth of them each) still counts.
    EXPECT_LT(touched, claimedPages / 2) << "pages touched of the " << claimedPages << " claimed";
}

TEST_F(KTImageTest, ReadsFilesByPath)
{
    ScratchFolder folder;
    std::string path = folder.file("quad.png");
    writeFile(path, writePng(rgbaQuad(), PNG_FORMAT_RGBA));
    ASSERT_TRUE(image->initWithImageFile(path.c_str(), KTImage::kFmtPng));
    EXPECT_EQ(dataOf(*image), kPremultipliedQuad);

    KTImage* other = new KTImage();
    // The thread-safe variant must give the same premultiplied pixels as the plain one.
    EXPECT_TRUE(other->initWithImageFileThreadSafe(path.c_str(), KTImage::kFmtPng));
    EXPECT_EQ(dataOf(*other), kPremultipliedQuad);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(other->initWithImageFile(folder.file("missing.png").c_str()));
    // A null path must fail like a missing file does, without reaching the file system with it.
    EXPECT_FALSE(other->initWithImageFile(nullptr));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Kite: KTImage: cannot read image file"),
              std::string::npos);
    other->release();
    // Drops the shared file helper that the loads above use, so it does not stay behind for later
    // tests.
    KTFileUtils::purgeFileUtils();
}

TEST_F(KTImageTest, RendersTextPremultipliedInAnEvenBox)
{
    // A width and height of 0 leave the size to the text, so only evenness can be checked, not
    // exact numbers.
    ASSERT_TRUE(image->initWithString("Hi", 0, 0, 0x11, "fonts/Marker Felt.ttf", 20));
    EXPECT_EQ(image->getWidth() % 2, 0);
    EXPECT_EQ(image->getHeight() % 2, 0);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_TRUE(image->isPremultipliedAlpha());
    EXPECT_EQ(image->getBitsPerComponent(), 8);
    int ink = 0;
    // Starts at 3 and steps by 4 to visit the alpha bytes only; a non-zero alpha means some part
    // of a letter covers the pixel.
    for (size_t i = 3; i < size_t(image->getWidth()) * image->getHeight() * 4; i += 4)
        ink += image->getData()[i] != 0;
    EXPECT_GT(ink, 40);

    KTImage* boxed = new KTImage();
    ASSERT_TRUE(boxed->initWithString("Hi", 100, 50, 0x33, nullptr, 20, 1, 1, 1, false, 0, 0, 0, 0,
                                      true, 0, 0, 0, 1.5f));
    // The result is 4 larger each way than the 100 x 50 asked for, and still even.
    EXPECT_EQ(boxed->getWidth(), 104);
    EXPECT_EQ(boxed->getHeight(), 54);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(boxed->initWithString(nullptr));
    testing::internal::GetCapturedStdout();
    // The failed call with null text must leave the earlier picture in place.
    EXPECT_EQ(boxed->getWidth(), 104);
    boxed->release();
}

TEST_F(KTImageTest, SavesPngOrJpegByNameAndReportsTheWrite)
{
    ScratchFolder folder;
    ASSERT_TRUE(init(writePng(rgbaQuad(), PNG_FORMAT_RGBA), KTImage::kFmtPng));
    // The rows show how the name picks the format: ".png" counts even when another ending follows,
    // capitals do not match, and a name shorter than four characters must be handled as well. What
    // does not match is written as JPEG, where the alpha column is not used.
    struct Case {
        const char* name;
        bool isToRGB;
        bool png;
        int alpha;  // alpha of the half-transparent pixel read back
    } cases[] = {
        {"shot.png", false, true, 128},
        {"shot.png.jpg", false, true, 128},
        {"rgb.png", true, true, 255},
        {"shot.PNG", false, false, 255},
        {"a.p", false, false, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.file(c.name);
        ASSERT_TRUE(image->saveToFile(path.c_str(), c.isToRGB));
        Bytes file = readFile(path);
        ASSERT_GE(file.size(), 8u);
        // Looks at the first bytes of the file, since the name says nothing sure about the content
        // here.
        EXPECT_EQ(std::memcmp(file.data(), c.png ? "\x89PNG" : "\xff\xd8\xff", c.png ? 4 : 3), 0);
        if (!c.png)
            continue;
        Pixels back = readPngFile(path);
        ASSERT_EQ(back.width, 2);
        EXPECT_EQ(back.at(1, 0)[3], c.alpha);
        // Dividing the alpha out again cannot restore what rounding lost: 100 x 255 / 128 gives
        // 199.2 where the source had 200, hence the tolerance of 1.
        if (c.alpha == 128) {
            // Stored premultiplied, written with straight alpha again.
            EXPECT_NEAR(back.at(1, 0)[0], 200, 1);
            EXPECT_NEAR(back.at(1, 0)[1], 100, 1);
            EXPECT_NEAR(back.at(1, 0)[2], 50, 1);
        } else {
            EXPECT_EQ(back.at(1, 0)[0], 100);  // premultiplied colour, alpha dropped
        }
    }
    // A bare ".png" of four characters is PNG too.
    std::string cwdPath = folder.file(".png");
    EXPECT_TRUE(image->saveToFile(cwdPath.c_str(), true));

    testing::internal::CaptureStdout();
    // Three reasons to fail: a folder that does not exist, a null path and an image without data.
    // Each must return false and not report a save that did not happen.
    EXPECT_FALSE(image->saveToFile(folder.file("missing/shot.png").c_str(), false));
    EXPECT_FALSE(image->saveToFile(nullptr, false));
    KTImage* empty = new KTImage();
    EXPECT_FALSE(empty->saveToFile(folder.file("empty.png").c_str(), false));
    empty->release();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Kite: "), std::string::npos);
}

TEST_F(KTImageTest, ReadsOnePixelCountedFromOne)
{
    ASSERT_TRUE(init(rgbaQuad().data, KTImage::kFmtRawData, 2, 2));
    ktColor4B first = image->getColor4B(KTPoint(1, 1));
    EXPECT_EQ((Bytes{first.r, first.g, first.b, first.a}), (Bytes{255, 128, 64, 255}));
    // Fractions are cut off, so (1.9, 2.5) means column 1, row 2, the clear pixel. It keeps its
    // colour because raw data is not premultiplied.
    ktColor4B secondRow = image->getColor4B(KTPoint(1.9f, 2.5f));
    EXPECT_EQ((Bytes{secondRow.r, secondRow.g, secondRow.b, secondRow.a}), (Bytes{10, 20, 30, 0}));
    ktColor4F f = image->getColor4F(KTPoint(2, 1));
    // The float version is the byte value divided by 255.
    EXPECT_FLOAT_EQ(f.r, 200 / 255.f);
    EXPECT_FLOAT_EQ(f.a, 128 / 255.f);
    // The picture is 2 x 2, so valid positions run from 1 to 2. The value 0.5 is cut down to 0 and
    // falls outside, and NAN fails every comparison, so the check has to be written in a way that
    // rejects it.
    for (KTPoint outside : {KTPoint(0, 1), KTPoint(3, 1), KTPoint(1, 3), KTPoint(0.5f, 1), KTPoint(NAN, 1)}) {
        testing::internal::CaptureStdout();
        ktColor4B c = image->getColor4B(outside);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("no pixel"), std::string::npos);
        // The bytes add up as ints without wrapping, so a sum of 0 means that all four are 0.
        EXPECT_EQ(c.r + c.g + c.b + c.a, 0);
    }
}

} // namespace

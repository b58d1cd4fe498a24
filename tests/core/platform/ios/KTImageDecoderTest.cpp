/*
 * Feeds the image decoder small PNG, JPEG and TIFF files built in memory and compares the bitmap
 * with pixels worked out by hand. The helpers at the top make the source pictures, read pixels
 * back and forge headers that claim a false size. The first tests cover valid layouts and the rule
 * that colour is multiplied by alpha only where the file has alpha that matters. The later ones
 * cover refusal: malformed, truncated and randomly damaged input must fail cleanly or give an
 * image of an allowed size.
 */
#include "kite/core/platform/ios/KTBitmap.h"
#include "kite/core/platform/ios/KTImageDecoder.h"

#include "support/ImageWriters.h"

#include <gtest/gtest.h>

#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <random>

using namespace kite;
using namespace kite::test;

namespace {

// One decoded pixel, R G B A, widened for printing and tolerances.
using Texel = std::array<int, 4>;

// Rows are packed without padding, four bytes per pixel, so pixel (1, 1) of a bitmap 2 wide starts
// at byte (1 * 2 + 1) * 4 = 12. The coordinates are not checked; callers must stay within the
// bitmap.
Texel pixelOf(const KTBitmap& bitmap, unsigned x, unsigned y)
{
    const unsigned char* p = bitmap.data.get() + (size_t(y) * bitmap.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

/// A 2 x 2 picture: opaque orange, half-transparent brown, clear, white.
Pixels rgbaQuad()
{
    return Pixels{2, 2, 4, {255, 128, 64, 255, 200, 100, 50, 128, 10, 20, 30, 0, 255, 255, 255, 255}};
}

/// The same quad as the decoder must give it: colour multiplied by alpha.
const Texel kPremultipliedQuad[4] = {{255, 128, 64, 255}, {100, 50, 25, 128}, {0, 0, 0, 0}, {255, 255, 255, 255}};

// Colours are copied as stored, not multiplied by alpha, so the clear pixel 10 20 30 0 turns into
// a visible 10 20 30.
Pixels dropAlpha(const Pixels& rgba)
{
    Pixels rgb{rgba.width, rgba.height, 3, {}};
    for (size_t i = 0; i < rgba.data.size(); i += 4)
        rgb.data.insert(rgb.data.end(), &rgba.data[i], &rgba.data[i] + 3);
    return rgb;
}

bool decodes(const Bytes& bytes, KTBitmap& out)
{
    return KTImageDecoder::decode(bytes.data(), bytes.size(), out);
}

// The size assertions come first because they leave this helper before pixelOf could read outside
// a smaller bitmap. They do not end the calling test. Index i runs row by row: 2 is x 0, y 1.
void expectQuad(const KTBitmap& bitmap, const Texel expected[4], int tolerance = 0)
{
    ASSERT_EQ(bitmap.width, 2u);
    ASSERT_EQ(bitmap.height, 2u);
    for (unsigned i = 0; i < 4; ++i) {
        Texel actual = pixelOf(bitmap, i % 2, i / 2);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[c], expected[i][c], tolerance) << "pixel " << i << " channel " << c;
    }
}

/// Rewrites the CRC of the PNG chunk whose data starts at offset (after length and type).
void fixPngCrc(Bytes& png, size_t dataOffset, size_t dataLength)
{
    // A PNG chunk's CRC covers its four type bytes and its data but not its length, hence the
    // start 4 bytes early and the 4 extra bytes. It is stored after the data, highest byte first.
    uLong crc = crc32(0, &png[dataOffset - 4], uInt(dataLength + 4));
    for (int i = 0; i < 4; ++i)
        png[dataOffset + dataLength + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

void setBigEndian32(Bytes& bytes, size_t offset, uint32_t value)
{
    // The shifts run 24, 16, 8, 0, so 200 is written as 0 0 0 200 whatever the machine's byte
    // order.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

/// A PNG whose header claims another size than its pixel data holds.
Bytes pngClaiming(uint32_t width, uint32_t height)
{
    Bytes png = writePng(dropAlpha(rgbaQuad()), PNG_FORMAT_RGB);
    // Signature (8), IHDR length and type (8), then width and height.
    setBigEndian32(png, 16, width);
    setBigEndian32(png, 20, height);
    // The IHDR data is 13 bytes long. With its CRC made valid again, the decoder has to refuse the
    // file for its size and not for a checksum error.
    fixPngCrc(png, 16, 13);
    return png;
}

/// A JPEG whose frame header claims another size.
Bytes jpegClaiming(uint16_t width, uint16_t height)
{
    Bytes jpeg = writeJpeg(dropAlpha(rgbaQuad()));
    // The scan starts after the two-byte start marker and looks for FF C0, the baseline frame
    // header. Marker, segment length and sample precision take 5 bytes, then come height and
    // width, in that order. If the marker is not found, the file is returned unchanged.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return jpeg;
}

} // namespace

TEST(KTImageDecoder, PngLayoutsBecomeRgbaAndArePremultipliedOnlyWithAlpha)
{
    const Texel opaqueQuad[4] = {{255, 128, 64, 255}, {200, 100, 50, 255}, {10, 20, 30, 255}, {255, 255, 255, 255}};
    const Texel greyQuad[4] = {{0, 0, 0, 255}, {128, 128, 128, 255}, {200, 200, 200, 255}, {255, 255, 255, 255}};
    // The second pixel is 128 * 128 / 255, about 64; the third has alpha 0, so its grey 200 must
    // vanish.
    const Texel greyAlphaQuad[4] = {{0, 0, 0, 255}, {64, 64, 64, 128}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    Pixels grey{2, 2, 1, {0, 128, 200, 255}};
    Pixels greyAlpha{2, 2, 2, {0, 255, 128, 128, 200, 0, 255, 255}};
    // Here the third value counts bytes per pixel, not channels: each pixel is one 16-bit sample.
    Pixels grey16{2, 2, 2, {}};
    for (uint16_t v : {0x0000, 0x8000, 0xC8FF, 0xFFFF}) {
        grey16.data.push_back(static_cast<unsigned char>(v));  // libpng takes native order
        grey16.data.push_back(static_cast<unsigned char>(v >> 8));
    }
    // These are the high bytes of the samples, for example 0xC8FF gives 200. The tolerance of 1 in
    // the case below also admits a decoder that scales and rounds.
    const Texel grey16Quad[4] = {{0, 0, 0, 255}, {128, 128, 128, 255}, {200, 200, 200, 255}, {255, 255, 255, 255}};
    Pixels indices{2, 2, 1, {0, 1, 2, 3}};
    // Index i picks entry i, so the palette picture has the same four pixels as the quad.
    Bytes colormap = rgbaQuad().data;
    Bytes opaqueColormap = {255, 128, 64, 255, 200, 100, 50, 255, 10, 20, 30, 255, 255, 255, 255, 255};

    struct Case {
        const char* name;
        Bytes png;
        const Texel* expected;
        bool premultiplied;
        int tolerance;
    } cases[] = {
        {"RGBA", writePng(rgbaQuad(), PNG_FORMAT_RGBA), kPremultipliedQuad, true, 0},
        {"RGB", writePng(dropAlpha(rgbaQuad()), PNG_FORMAT_RGB), opaqueQuad, false, 0},
        {"grey", writePng(grey, PNG_FORMAT_GRAY), greyQuad, false, 0},
        {"grey and alpha", writePng(greyAlpha, PNG_FORMAT_GA), greyAlphaQuad, true, 0},
        {"16-bit grey", writePng(grey16, PNG_FORMAT_GRAY | PNG_FORMAT_FLAG_LINEAR), grey16Quad, false, 1},
        {"palette with tRNS", writePalettePng(indices, colormap), kPremultipliedQuad, true, 0},
        {"opaque palette", writePalettePng(indices, opaqueColormap), opaqueQuad, false, 0},
    };
    for (const Case& c : cases) {
        // The cases share the same assertions, so the trace is what names the failing one.
        SCOPED_TRACE(c.name);
        KTBitmap bitmap;
        ASSERT_TRUE(decodes(c.png, bitmap));
        EXPECT_EQ(bitmap.premultiplied, c.premultiplied);
        expectQuad(bitmap, c.expected, c.tolerance);
    }
}

TEST(KTImageDecoder, JpegIsOpaqueAndNotPremultiplied)
{
    // 16 x 16 in four flat 8 x 8 blocks, so quality 100 keeps them nearly exact.
    const Texel blocks[4] = {{255, 128, 64, 255}, {20, 200, 90, 255}, {0, 0, 255, 255}, {240, 240, 240, 255}};
    Pixels rgb{16, 16, 3, {}};
    Pixels grey{16, 16, 1, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Picks the block by quadrant: x 12, y 4 gives 0 * 2 + 1 = block 1.
            const Texel& b = blocks[(y / 8) * 2 + x / 8];
            rgb.data.insert(rgb.data.end(), {static_cast<unsigned char>(b[0]), static_cast<unsigned char>(b[1]),
                                             static_cast<unsigned char>(b[2])});
            // The grey picture reuses the green values, so its blocks are 128, 200, 0 and 240.
            grey.data.push_back(static_cast<unsigned char>(b[1]));
        }
    }
    KTBitmap colour;
    ASSERT_TRUE(decodes(writeJpeg(rgb), colour));
    EXPECT_FALSE(colour.premultiplied);
    ASSERT_EQ(colour.width, 16u);
    ASSERT_EQ(colour.height, 16u);
    for (int i = 0; i < 4; ++i) {
        // Samples the middle of each block, away from its edges: i = 3 reads (12, 12). JPEG is
        // lossy, so a difference of 3 is allowed.
        Texel actual = pixelOf(colour, 4 + 8 * (i % 2), 4 + 8 * (i / 2));
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[c], blocks[i][c], 3) << "block " << i << " channel " << c;
    }
    KTBitmap greyBitmap;
    ASSERT_TRUE(decodes(writeJpeg(grey), greyBitmap));
    // (12, 4) lies in block 1, whose grey is 200. The value may drift by 2, but the three colour
    // channels must match exactly.
    Texel actual = pixelOf(greyBitmap, 12, 4);
    EXPECT_NEAR(actual[0], 200, 2);
    EXPECT_EQ(actual[0], actual[1]);
    EXPECT_EQ(actual[1], actual[2]);
    EXPECT_EQ(actual[3], 255);
}

// The two RGBA files hold different bytes for the same expected result: unassociated 200 at alpha
// 128 has to be multiplied down to 100, while the associated file already stores 100. RGB has no
// alpha and must not be flagged as premultiplied.
TEST(KTImageDecoder, TiffAlphaKindsAllComeOutPremultiplied)
{
    const Texel opaqueQuad[4] = {{255, 128, 64, 255}, {200, 100, 50, 255}, {10, 20, 30, 255}, {255, 255, 255, 255}};
    const Texel greyAlphaQuad[4] = {{0, 0, 0, 255}, {64, 64, 64, 128}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    Pixels greyAlpha{2, 2, 2, {0, 255, 128, 128, 200, 0, 255, 255}};
    // Associated alpha is stored premultiplied already and must pass unchanged.
    Pixels associated{2, 2, 4, {255, 128, 64, 255, 100, 50, 25, 128, 0, 0, 0, 0, 255, 255, 255, 255}};
    struct Case {
        const char* name;
        Bytes tiff;
        const Texel* expected;
        bool premultiplied;
    } cases[] = {
        {"RGB", writeTiff(dropAlpha(rgbaQuad()), -1), opaqueQuad, false},
        {"RGBA unassociated", writeTiff(rgbaQuad(), EXTRASAMPLE_UNASSALPHA), kPremultipliedQuad, true},
        {"RGBA associated", writeTiff(associated, EXTRASAMPLE_ASSOCALPHA), kPremultipliedQuad, true},
        {"grey and alpha", writeTiff(greyAlpha, EXTRASAMPLE_UNASSALPHA), greyAlphaQuad, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTBitmap bitmap;
        ASSERT_TRUE(decodes(c.tiff, bitmap));
        EXPECT_EQ(bitmap.premultiplied, c.premultiplied);
        expectQuad(bitmap, c.expected);
    }
}

TEST(KTImageDecoder, MalformedDataFailsWithALogLineAndLeavesTheResultAlone)
{
    Bytes png = writePng(rgbaQuad(), PNG_FORMAT_RGBA);
    Bytes badCrc = png;
    // Byte 20 belongs to the height in IHDR. The CRC is left as it was, so it no longer matches.
    badCrc[20] ^= 0x01;
    // The cuts follow the PNG layout: 33 bytes are the 8-byte signature plus the 25-byte IHDR
    // chunk, and the last 12 bytes are the IEND chunk.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"unknown signature", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"WebP is not the platform's", writeWebp(rgbaQuad(), true)},
        {"PNG header only", Bytes(png.begin(), png.begin() + 33)},
        {"PNG without its end", Bytes(png.begin(), png.end() - 12)},
        {"PNG header CRC", badCrc},
        {"PNG claims more rows than it holds", pngClaiming(2, 200)},
        {"PNG wider than the limit", pngClaiming(KTBitmap::kMaxSide + 1, 1)},
        {"PNG of 2^31 pixels", pngClaiming(0x7FFFFFFF, 0x7FFFFFFF)},
        {"PNG over the pixel budget", pngClaiming(KTBitmap::kMaxSide, KTBitmap::kMaxSide)},
        {"JPEG of 65000 x 65000", jpegClaiming(65000, 65000)},
        {"JPEG of zero width", jpegClaiming(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTBitmap bitmap;
        // A marker value: if a failing decode wrote its size into the result, the 7 would be lost.
        bitmap.width = 7;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(decodes(c.bytes, bitmap));
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("Kite: "), std::string::npos);
        EXPECT_EQ(bitmap.width, 7u);
        EXPECT_EQ(bitmap.data, nullptr);
    }
}

TEST(KTImageDecoder, EveryTruncationOfEachFormatIsRefused)
{
    Pixels rgb{16, 16, 3, Bytes(16 * 16 * 3)};
    for (size_t i = 0; i < rgb.data.size(); ++i)
        rgb.data[i] = static_cast<unsigned char>(i * 7);
    Bytes files[] = {writePng(rgb, PNG_FORMAT_RGB), writeJpeg(rgb, 90), writeTiff(rgb, -1)};
    for (const Bytes& file : files) {
        // The loop stops one short of the full size, because the complete file is valid and would
        // decode.
        for (size_t length = 0; length < file.size(); ++length) {
            KTBitmap bitmap;
            testing::internal::CaptureStdout();
            // Passes the shorter length over the complete buffer. A decoder that read on past it
            // would find the valid rest and might succeed, which the expectation below would
            // catch.
            bool ok = KTImageDecoder::decode(file.data(), length, bitmap);
            testing::internal::GetCapturedStdout();
            EXPECT_FALSE(ok) << "length " << length << " of " << file.size();
        }
    }
}

TEST(KTImageDecoder, CorruptedBytesNeverCrash)
{
    // Random damage to valid files: the result may be an image or a refusal,
    // but decoding must stay inside its buffers (the sanitizers watch).
    Pixels rgba{8, 8, 4, Bytes(8 * 8 * 4)};
    for (size_t i = 0; i < rgba.data.size(); ++i)
        rgba.data[i] = static_cast<unsigned char>(i * 13);
    Pixels rgb = dropAlpha(rgba);
    Bytes files[] = {writePng(rgba, PNG_FORMAT_RGBA), writeJpeg(rgb, 80), writeTiff(rgba, EXTRASAMPLE_UNASSALPHA)};
    // The fixed seed makes the damage the same on each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (const Bytes& file : files) {
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = file;
            int flips = 1 + int(random() % 8);
            // The mask is 1 to 255 and never 0, so each step changes the byte it hits.
            for (int i = 0; i < flips; ++i)
                damaged[random() % damaged.size()] ^= static_cast<unsigned char>(1 + random() % 255);
            // Keep the signature so the damage reaches the format's decoder.
            std::memcpy(damaged.data(), file.data(), 4);
            KTBitmap bitmap;
            testing::internal::CaptureStdout();
            bool ok = decodes(damaged, bitmap);
            testing::internal::GetCapturedStdout();
            if (ok) {
                // Damage may alter the stored size, so an accepted image must still report one
                // within the limits.
                EXPECT_TRUE(KTBitmap::isSizeAllowed(bitmap.width, bitmap.height));
            }
        }
    }
}

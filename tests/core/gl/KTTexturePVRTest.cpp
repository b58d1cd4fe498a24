// PVR files written by the tests (versions 2 and 3, plain, KTZ and gzip)
// loaded into textures on the headless context: the levels and formats GL
// receives, what the texture draws, and clean refusals of what cannot load.

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTexturePVR.h"
#include "kite/core/objects/KTGeometry.h"

#include "TextureTestSupport.h"
#include "support/GLTestContext.h"
#include "support/ImageWriters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::Bytes;
using test::RGBA;

constexpr uint32_t kV2RGBA8888 = 0x12;
// The low four bytes are the letters r, g, b, a from the lowest upwards, and the high four give
// each channel's bits in the same order, here 8 apiece.
constexpr uint64_t kV3RGBA8888 = 0x0808080861626772ULL;

// KTObject is reference counted, so the smart pointer must give back its reference and not delete
// the object. It takes over the reference that `new` creates and does not retain.
struct Releaser {
    void operator()(KTObject* object) const { object->release(); }
};
using TextureRef = std::unique_ptr<KTTexture2D, Releaser>;

/// 2 x 2 RGBA pixels, rows top to bottom: red, green over blue, white.
const Bytes kTexels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

class KTTexturePVRTest : public test::TextureGLTest
{
protected:
    void TearDown() override
    {
        // The setting is static and shared by all textures, so a test that turns it on would
        // otherwise change the tests after it.
        KTTexture2D::PVRImagesHavePremultipliedAlpha(false);
        test::TextureGLTest::TearDown();
    }

    std::string write(const std::string& name, const Bytes& bytes)
    {
        std::string path = m_folder.file(name);
        test::writeFile(path, bytes);
        return path;
    }

    /// A texture from the file, or null when it does not load.
    TextureRef load(const std::string& name, const Bytes& bytes)
    {
        // Owned from the start, so the early return for a failed load releases the half-made
        // texture as well.
        TextureRef texture(new KTTexture2D());
        if (!texture->initWithPVRFile(write(name, bytes).c_str()))
            return nullptr;
        return texture;
    }

    /// Draws texture over the surface and checks the four quadrants.
    void expectQuadrants(KTTexture2D* texture)
    {
        // With smoothing off the texels keep hard edges, so each sample point below sees one
        // texel's colour and no blend with its neighbours.
        texture->setAliasTexParameters();
        texture->drawInRect(KTRect(0, 0, test::GLTestContext::kWidth, test::GLTestContext::kHeight));
        test::GLImage image = gl().readPixels();
        // The projection puts y = 0 at the bottom, so y = 56 lies in the upper half, where the
        // first row of texels, red and green, must appear.
        EXPECT_TRUE(test::pixelNear(image, 8, 56, {255, 0, 0, 255}));
        EXPECT_TRUE(test::pixelNear(image, 56, 56, {0, 255, 0, 255}));
        EXPECT_TRUE(test::pixelNear(image, 8, 8, {0, 0, 255, 255}));
        EXPECT_TRUE(test::pixelNear(image, 56, 8, {255, 255, 255, 255}));
    }

    test::ConfigurationOverride m_configuration{test::Capabilities{}};
    test::ScratchFolder m_folder;
};

TEST_F(KTTexturePVRTest, VersionTwoAndThreeFilesDrawTheirTexels)
{
    // Set before the load so that the texture made from the file reports premultiplied alpha
    // below.
    KTTexture2D::PVRImagesHavePremultipliedAlpha(true);
    TextureRef v2 = load("v2.pvr", test::pvrV2(2, 2, kV2RGBA8888, 0xFF, kTexels));
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->getPixelFormat(), kKTTexture2DPixelFormat_RGBA8888);
    EXPECT_EQ(v2->getPixelsWide(), 2u);
    EXPECT_EQ(v2->getPixelsHigh(), 2u);
    EXPECT_FLOAT_EQ(v2->getMaxS(), 1);
    EXPECT_FLOAT_EQ(v2->getContentSizeInPixels().width, 2);
    EXPECT_TRUE(v2->hasPremultipliedAlpha());
    EXPECT_FALSE(v2->hasMipmaps());
    expectQuadrants(v2.get());

    // Level data follows 15 bytes of metadata: it starts at byte 67.
    ASSERT_TRUE(gl().reset());
    // expectQuadrants draws in pixel units, so the projection is set again after the reset.
    test::setPixelProjection();
    // The filler of 0xEE would show up as wrong colours if metadata were taken for pixels. The odd
    // length also puts the level data at an unaligned address within the file.
    TextureRef v3 = load("v3.pvr", test::pvrV3(2, 2, kV3RGBA8888, 1, Bytes(15, 0xEE), kTexels));
    ASSERT_NE(v3, nullptr);
    expectQuadrants(v3.get());
}

TEST_F(KTTexturePVRTest, EveryUncompressedFormatUploadsAsItsRecordSays)
{
    // One row drives two files, one of each version, which must reach GL in the same way.
    struct Row {
        uint32_t v2Type;
        uint64_t v3Format;
        GLenum format, type;
        int bytesPerPixel;
        KTTexture2DPixelFormat engineFormat;
    } rows[] = {
        {0x12, 0x0808080861626772ULL, GL_RGBA, GL_UNSIGNED_BYTE, 4, kKTTexture2DPixelFormat_RGBA8888},
        {0x10, 0x0404040461626772ULL, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2, kKTTexture2DPixelFormat_RGBA4444},
        {0x11, 0x0105050561626772ULL, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2, kKTTexture2DPixelFormat_RGB5A1},
        {0x13, 0x0005060500626772ULL, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, kKTTexture2DPixelFormat_RGB565},
        {0x15, 0x0008080800626772ULL, GL_RGB, GL_UNSIGNED_BYTE, 3, kKTTexture2DPixelFormat_RGB888},
        {0x1B, 0x0000000800000061ULL, GL_ALPHA, GL_UNSIGNED_BYTE, 1, kKTTexture2DPixelFormat_A8},
        {0x16, 0x000000080000006CULL, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1, kKTTexture2DPixelFormat_I8},
        {0x17, 0x000008080000616CULL, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2, kKTTexture2DPixelFormat_AI88},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v2Type);
        // For example, RGB888 takes 4 x 2 x 3 = 24 bytes; the widest format here takes 32.
        Bytes data(size_t(4 * 2 * row.bytesPerPixel));
        // The values run 1, 8, 15 and so on, at most 31 x 7 + 1 = 218, so none repeats and a
        // shifted or swapped byte is noticed.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<unsigned char>(i * 7 + 1);
        // The version 2 alpha mask is 0 in each row, so the expected format has to come from the
        // pixel type and not from the mask.
        const Bytes files[] = {test::pvrV2(4, 2, row.v2Type, 0, data),
                               test::pvrV3(4, 2, row.v3Format, 1, {}, data)};
        for (const Bytes& file : files) {
            // Without this, uploads()[0] below would be the upload of the first file ever loaded
            // in the test.
            test::clearUploads();
            TextureRef texture = load("format.pvr", file);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getPixelFormat(), row.engineFormat);
            ASSERT_EQ(test::uploads().size(), 1u);
            const test::Upload& upload = test::uploads()[0];
            EXPECT_EQ(upload.format, row.format);
            EXPECT_EQ(upload.type, row.type);
            EXPECT_EQ(upload.unpackAlignment, 1);
            EXPECT_EQ(upload.pixels, data);
        }
    }
}

TEST_F(KTTexturePVRTest, MipmapLevelsHalveDownToOnePixel)
{
    // 4 x 2, 2 x 1 and 1 x 1 levels of RGBA8888: 32 + 8 + 4 bytes.
    Bytes data(44);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i);
    TextureRef texture = load("mips.pvr", test::pvrV3(4, 2, kV3RGBA8888, 3, {}, data));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasMipmaps());
    ASSERT_EQ(test::uploads().size(), 3u);
    // Each side halves separately and stops at 1: the height goes 2, 1, 1 while the width goes 4,
    // 2, 1.
    const int sizes[3][2] = {{4, 2}, {2, 1}, {1, 1}};
    size_t offset = 0;
    for (int level = 0; level < 3; ++level) {
        const test::Upload& upload = test::uploads()[level];
        EXPECT_EQ(upload.level, level);
        EXPECT_EQ(upload.width, sizes[level][0]);
        EXPECT_EQ(upload.height, sizes[level][1]);
        // The offset moves 0, 32, 40 and ends at 44, so each level must start exactly where the
        // one before it stopped.
        EXPECT_EQ(upload.pixels, Bytes(data.begin() + offset, data.begin() + offset + upload.pixels.size()));
        offset += upload.pixels.size();
    }
    EXPECT_EQ(offset, data.size());

    // Version 2 counts the levels from the data length.
    test::clearUploads();
    // pvrV2 writes 0 as the mipmap count, so the three levels can only follow from the 44 bytes:
    // 32, 8 and 4 use them up exactly.
    TextureRef v2 = load("mips2.pvr", test::pvrV2(4, 2, kV2RGBA8888, 0xFF, data));
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(test::uploads().size(), 3u);
}

TEST_F(KTTexturePVRTest, CompressedAndBgraDataIsRefusedWithoutTheExtensions)
{
    // Half a byte for each of 128 x 64 pixels, so the refusals below are not caused by missing
    // data.
    const Bytes pvrtc(4096, 0x33);
    EXPECT_EQ(load("c2.pvr", test::pvrV2(128, 64, 0x19, 0xFF, pvrtc)), nullptr);
    EXPECT_EQ(load("c3.pvr", test::pvrV3(128, 64, 3, 1, {}, pvrtc)), nullptr);
    EXPECT_EQ(load("bgra.pvr", test::pvrV2(2, 2, 0x1A, 0xFF, kTexels)), nullptr);
    EXPECT_EQ(load("bgra3.pvr", test::pvrV3(2, 2, 0x0808080861726762ULL, 1, {}, kTexels)), nullptr);
    // The refusals come before GL is reached: not even a failed upload was recorded.
    EXPECT_TRUE(test::uploads().empty());

    // A configuration claiming PVRTC: Mesa still refuses the data, and the
    // load fails cleanly on GL's error.
    test::Capabilities claimsPVRTC;
    claimsPVRTC.pvrtc = true;
    test::ConfigurationOverride configuration(claimsPVRTC);
    // 5568 bytes hold the whole mipmap chain: 4096 + 1024 + 256 + 64 for the first four levels,
    // then four small ones at the 32-byte minimum.
    EXPECT_EQ(load("c4.pvr", test::pvrV2(128, 64, 0x19, 0xFF, Bytes(5568, 0x33))), nullptr);
    // The load has already collected the error GL raised, so it cannot be mistaken for the fault
    // of a later call.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KTTexturePVRTest, NonPowerOfTwoVersionTwoFilesNeedNpotSupport)
{
    const Bytes data(3 * 2 * 4, 0x80);
    test::Capabilities noNPOT;
    // Only the width of 3 is not a power of two. The version 3 file below has the same size and
    // data and still loads, so the requirement holds for version 2 alone.
    noNPOT.npot = false;
    test::ConfigurationOverride configuration(noNPOT);
    EXPECT_EQ(load("npot2.pvr", test::pvrV2(3, 2, kV2RGBA8888, 0xFF, data)), nullptr);
    EXPECT_NE(load("npot3.pvr", test::pvrV3(3, 2, kV3RGBA8888, 1, {}, data)), nullptr);
}

TEST_F(KTTexturePVRTest, CompressedContainersAreInflatedWhateverTheCaseOfTheirName)
{
    Bytes file = test::pvrV2(2, 2, kV2RGBA8888, 0xFF, kTexels);
    // The mixed case matters because the container is recognised by the file's name.
    TextureRef ktz = load("Hero.PVR.KTZ", test::ktzFile(file));
    ASSERT_NE(ktz, nullptr);
    expectQuadrants(ktz.get());

    ASSERT_TRUE(gl().reset());
    test::setPixelProjection();
    // Holds the same PVR bytes as the KTZ file, so the same four quadrants are expected.
    TextureRef gz = load("hero.pvr.gz", test::gzipFile(file));
    ASSERT_NE(gz, nullptr);
    expectQuadrants(gz.get());
}

TEST_F(KTTexturePVRTest, MalformedFilesFailWithoutReadingPastTheirData)
{
    const Bytes good = test::pvrV2(2, 2, kV2RGBA8888, 0xFF, kTexels);
    Bytes wrongTag = good;
    // Byte 44 is the first of the tag: eleven 32-bit header words come before it.
    wrongTag[44] = 'X';
    // Many rows miss by one: 51 bytes of a 52-byte header, a length of 17 for 16 bytes, a level of
    // 15. The huge size is 2^31 x 2^31 x 4 = 2^64, which wraps to 0 in 64 bits. The row with 17
    // levels has data for each of them, so the count itself must be refused.
    struct Row {
        // Also compared in the loop below to choose the file name, so the text of the KTZ row has
        // to stay the same in both places.
        const char* what;
        Bytes file;
    } rows[] = {
        {"empty", {}},
        {"header cut", Bytes(good.begin(), good.begin() + 51)},
        {"not PVR", wrongTag},
        {"v2 data length past the end", test::pvrV2(2, 2, kV2RGBA8888, 0xFF, kTexels, 17)},
        {"v2 level cut short", test::pvrV2(2, 2, kV2RGBA8888, 0xFF, Bytes(kTexels.begin(), kTexels.end() - 1))},
        {"v2 zero width", test::pvrV2(0, 2, kV2RGBA8888, 0xFF, kTexels)},
        {"v2 huge", test::pvrV2(0x80000000u, 0x80000000u, kV2RGBA8888, 0xFF, kTexels)},
        {"v2 unknown type", test::pvrV2(2, 2, 0x42, 0xFF, kTexels)},
        {"v3 unknown format", test::pvrV3(2, 2, 0x1234, 1, {}, kTexels)},
        {"v3 metadata past the end", [] {
             // Byte 48 is the low byte of the metadata length. Claiming 200 bytes points far
             // beyond a file of 52 + 16 = 68.
             Bytes file = test::pvrV3(2, 2, kV3RGBA8888, 1, {}, kTexels);
             file[48] = 200;
             return file;
         }()},
        {"v3 levels missing", test::pvrV3(2, 2, kV3RGBA8888, 3, {}, kTexels)},
        {"v3 level cut short", test::pvrV3(4, 4, kV3RGBA8888, 1, {}, kTexels)},
        {"v3 too many levels", test::pvrV3(1, 1, kV3RGBA8888, 17, {}, Bytes(17 * 4, 0))},
        {"ktz not inflatable", [&] {
             // Keeps the first half of the container, so the compressed stream stops before it has
             // given back the 68 bytes of the PVR file.
             Bytes file = test::ktzFile(good);
             file.resize(file.size() / 2);
             return file;
         }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Inflating depends on the extension; named bad.pvr, the container would be refused as not
        // PVR and its damaged stream would never be tried.
        std::string name = std::string(row.what) == "ktz not inflatable" ? "bad.pvr.ktz" : "bad.pvr";
        EXPECT_EQ(load(name, row.file), nullptr);
    }
    // load() writes the file first, so this one exists and is empty; the file that truly does not
    // exist is the absent.pvr below.
    EXPECT_EQ(load("missing.pvr", {}), nullptr);
    TextureRef none(new KTTexture2D());
    EXPECT_FALSE(none->initWithPVRFile(m_folder.file("absent.pvr").c_str()));
}

TEST_F(KTTexturePVRTest, RandomlyDamagedFilesNeverReadPastTheirData)
{
    // Header words overwritten and files cut at random (fixed seed); under
    // the address sanitiser any read past the data would stop the test.
    Bytes mips(44, 0x7F);
    // The whole files are 96 and 103 bytes long, and rounds take them in turn, 100 each.
    const Bytes seeds[] = {test::pvrV2(4, 2, kV2RGBA8888, 0xFF, mips),
                           test::pvrV3(4, 2, kV3RGBA8888, 3, Bytes(7, 1), mips)};
    uint32_t state = 12345;
    auto next = [&state] {
        // The multiplication wraps modulo 2^32, which is well defined for unsigned values, so each
        // run damages the files in the same way.
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so they are dropped; results
        // lie below 2^24.
        return state >> 8;
    };
    int loaded = 0;
    for (int round = 0; round < 200; ++round) {
        Bytes file = seeds[round % 2];
        for (int hits = 0; hits < 3; ++hits) {
            // Evaluated from left to right: a word index from 0 to 12, times 4. The last byte
            // touched is 48 + 3 = 51, so damage stays within the fixed header.
            size_t word = next() % 13 * 4;
            // About a quarter of the values are large. The rest are below 64, where they can pass
            // for plausible sizes, types and counts and get further into the loader.
            uint32_t value = next() % 4 == 0 ? next() : next() % 64;
            for (int b = 0; b < 4; ++b)
                file[word + b] = static_cast<unsigned char>(value >> (8 * b));
        }
        // About half the files are cut, to a length from 0 up to one byte less than before. The
        // size is not zero here, so the remainder is defined.
        if (next() % 2)
            file.resize(next() % file.size());
        loaded += load("damaged.pvr", file) != nullptr;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Some damage hits fields that do not matter, so a file may still load; the test asks only
    // that at least one was refused.
    EXPECT_LT(loaded, 200);
}

TEST_F(KTTexturePVRTest, AFileWithoutDataLoadsWithoutATexture)
{
    auto* pvr = new KTTexturePVR();
    // The header states 2 x 2 pixels and a data length of 0, so there is no level to upload, and
    // the load still counts as a success.
    ASSERT_TRUE(pvr->initWithContentsOfFile(write("nodata.pvr", test::pvrV2(2, 2, kV2RGBA8888, 0, {})).c_str()));
    EXPECT_EQ(pvr->getName(), 0u);
    EXPECT_EQ(pvr->getNumberOfMipmaps(), 0u);
    EXPECT_EQ(pvr->getWidth(), 2u);
    // The alpha mask is 0, and that decides the answer even though the pixel type has an alpha
    // channel.
    EXPECT_FALSE(pvr->hasAlpha());
    pvr->release();
}

} // namespace
} // namespace kite

/*
 * Writes small pixel buffers to PNG and JPEG through KTImageEncoder, decodes the files again and
 * compares size and colour with the source. Every test works in its own ScratchFolder, so counting
 * the entries there shows whether a write left a stray file beside the result. Failed writes are
 * checked for a false return, for a log line when the path cannot be written, and for a folder
 * left as it was.
 */
#include "kite/core/platform/ios/KTImageEncoder.h"

#include "support/ImageWriters.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kite;
using namespace kite::test;

namespace {

// Values past 255 wrap in the cast: x 4, y 2, channel 3 gives 160 + 50 + 180 = 390, stored as 134.
// Alpha varies like the colours, so an encoder that premultiplied or flattened it would be
// noticed.
Pixels gradient(int width, int height, int channels)
{
    Pixels pixels{width, height, channels, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c)
                pixels.data.push_back(static_cast<unsigned char>(x * 40 + y * 25 + c * 60));
        }
    }
    return pixels;
}

size_t filesIn(const std::string& folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

} // namespace

TEST(KTImageEncoder, PngKeepsEveryPixelWithAndWithoutAlpha)
{
    ScratchFolder folder;
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        Pixels pixels = gradient(5, 3, channels);
        std::string path = folder.file("out.png");
        ASSERT_TRUE(KTImageEncoder::writePNG(path.c_str(), pixels.data.data(), 5, 3, channels));
        Pixels back = readPngFile(path);
        ASSERT_EQ(back.width, 5);
        ASSERT_EQ(back.height, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                for (int c = 0; c < 4; ++c) {
                    // A three-channel source has no alpha, so it must read back as opaque.
                    int expected = c < channels ? pixels.at(x, y)[c] : 255;
                    EXPECT_EQ(back.at(x, y)[c], expected) << x << "," << y << " channel " << c;
                }
            }
        }
    }
    // Both passes wrote the same name, so the second replaced the first and one entry remains.
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(KTImageEncoder, JpegAtFullQualityIsCloseToTheSource)
{
    ScratchFolder folder;
    // One flat colour gives the lossy format no edges to blur, leaving only small rounding
    // differences for the tolerance of 2.
    Pixels pixels{16, 16, 3, {}};
    for (int i = 0; i < 16 * 16; ++i)
        pixels.data.insert(pixels.data.end(), {30, 160, 220});
    std::string path = folder.file("out.jpg");
    ASSERT_TRUE(KTImageEncoder::writeJPEG(path.c_str(), pixels.data.data(), 16, 16, 100));
    Pixels back = readJpegFile(path);
    ASSERT_EQ(back.width, 16);
    ASSERT_EQ(back.height, 16);
    EXPECT_NEAR(back.at(7, 7)[0], 30, 2);
    EXPECT_NEAR(back.at(7, 7)[1], 160, 2);
    EXPECT_NEAR(back.at(7, 7)[2], 220, 2);
}

TEST(KTImageEncoder, AFailedWriteIsReportedAndLeavesNothingBehind)
{
    ScratchFolder folder;
    Pixels pixels = gradient(2, 2, 4);
    std::string existing = folder.file("keep.png");
    writeFile(existing, {'o', 'l', 'd'});
    std::string intoMissingFolder = folder.file("missing/out.png");
    std::string intoAFolder = folder.path();
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {{"missing folder", intoMissingFolder}, {"path is a folder", intoAFolder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(KTImageEncoder::writePNG(c.path.c_str(), pixels.data.data(), 2, 2, 4));
        EXPECT_FALSE(KTImageEncoder::writeJPEG(c.path.c_str(), pixels.data.data(), 2, 1, 100));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Kite: cannot write"), std::string::npos);
    }
    testing::internal::CaptureStdout();
    // Bad arguments in turn: no path, no pixels, zero width, two channels. The last three name the
    // existing file, whose old bytes are compared below.
    EXPECT_FALSE(KTImageEncoder::writePNG(nullptr, pixels.data.data(), 2, 2, 4));
    EXPECT_FALSE(KTImageEncoder::writePNG(existing.c_str(), nullptr, 2, 2, 4));
    EXPECT_FALSE(KTImageEncoder::writePNG(existing.c_str(), pixels.data.data(), 0, 2, 4));
    EXPECT_FALSE(KTImageEncoder::writePNG(existing.c_str(), pixels.data.data(), 2, 2, 2));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFile(existing), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(KTImageEncoder, ReplacesAnExistingFileWhole)
{
    ScratchFolder folder;
    std::string path = folder.file("shot.png");
    // The old file is far longer than the new one: writing over it without truncating would keep
    // 100000 bytes, yet the picture might still decode.
    writeFile(path, Bytes(100000, 'x'));
    Pixels pixels = gradient(2, 2, 3);
    ASSERT_TRUE(KTImageEncoder::writePNG(path.c_str(), pixels.data.data(), 2, 2, 3));
    EXPECT_EQ(readPngFile(path).width, 2);
    EXPECT_LT(readFile(path).size(), 1000u);
}

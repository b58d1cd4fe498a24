// The TGA reader of tile-map atlases: the three image types, run-length
// packets, row order, header fields it skips, and damaged files.

#include "kite/core/tilemap_nodes/tImageTGA.h"

#include "TileMapTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace kite {
namespace {

using namespace test;

// Checks the TGA reader on files built in memory. load() writes the bytes to a scratch file, reads
// them back with tgaLoad() and hands the record to a smart pointer that frees it with
// tgaDestroy(). A damaged or unsupported file still yields a record, with the reason in its
// status, so tests look at the status before the pixels; only a file that cannot be opened gives
// null.
struct TgaDeleter {
    void operator()(tImageTGA* info) const { tgaDestroy(info); }
};
using TgaPtr = std::unique_ptr<tImageTGA, TgaDeleter>;

class TgaTest : public ::testing::Test
{
protected:
    // Every call overwrites the same map.tga, which is fine because the record holds its pixels in
    // memory.
    TgaPtr load(const Bytes& file)
    {
        writeFile(folder.file("map.tga"), file);
        return TgaPtr(tgaLoad(folder.file("map.tga").c_str()));
    }

    // Works in whole bytes per pixel: at 24 bits, index 1 covers bytes 3 to 5. The index must lie
    // inside the image, as nothing is checked here.
    static Bytes pixel(const tImageTGA& info, int index)
    {
        const int mode = info.pixelDepth / 8;
        return Bytes(info.imageData + index * mode, info.imageData + (index + 1) * mode);
    }

    ScratchFolder folder;
};

TEST_F(TgaTest, RunLengthPacketsRepeatOrListPixels)
{
    // BGR in the file, RGB in memory.
    const Bytes body = {0x83, 3, 2, 1, 0x02, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    // In 0x83 the high bit marks a run and the low bits give 3 + 1 = 4 repeats. 0x02 announces 2 +
    // 1 = 3 listed pixels. Together they fill the width of 7.
    TgaPtr info = load(tgaFile(10, 7, 1, 24, 0, body));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->status, TGA_OK);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel(*info, i), (Bytes{1, 2, 3})) << i;
    EXPECT_EQ(pixel(*info, 4), (Bytes{30, 20, 10}));
    EXPECT_EQ(pixel(*info, 5), (Bytes{60, 50, 40}));
    EXPECT_EQ(pixel(*info, 6), (Bytes{90, 80, 70}));
}

TEST_F(TgaTest, StatusTellsWhatWentWrong)
{
    struct Row {
        const char* what;
        Bytes file;
        int status;
    };
    // The sizes are chosen to fall just short: 2 x 2 pixels of 3 bytes need 12 but get 11, and the
    // truncated stream's second packet promises two pixels, 6 bytes, but holds 2. The huge image
    // would need almost 4 GiB from a five-byte body.
    const Row rows[] = {
        {"run-length greyscale", tgaFile(11, 1, 1, 8, 0, {0x80, 5}), TGA_ERROR_COMPRESSED_FILE},
        {"colour-mapped", tgaFile(1, 1, 1, 8, 0, {0}), TGA_ERROR_INDEXED_COLOR},
        {"ten bytes", Bytes(10, 2), TGA_ERROR_MEMORY},
        {"short pixel data", tgaFile(2, 2, 2, 24, 0, Bytes(11, 7)), TGA_ERROR_READING_FILE},
        {"truncated run-length stream", tgaFile(10, 4, 1, 24, 0, {0x81, 1, 2, 3, 0x01, 4, 5}), TGA_ERROR_READING_FILE},
        {"negative width", tgaFile(2, -2, 1, 24, 0, Bytes(6, 1)), TGA_ERROR_READING_FILE},
        {"huge run-length image in a tiny file", tgaFile(10, 32767, 32767, 32, 0, {0xff, 1, 2, 3, 4}),
         TGA_ERROR_READING_FILE},
        {"greyscale", tgaFile(3, 2, 1, 8, 0, {9, 8}), TGA_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TgaPtr info = load(row.file);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->status, row.status);
    }
    EXPECT_EQ(tgaLoad(folder.file("missing.tga").c_str()), nullptr);
    tgaDestroy(nullptr);
}

TEST_F(TgaTest, TopToBottomFilesLoadBottomRowFirst)
{
    // Two rows of one 32-bit pixel: the file's first row is the top one.
    const Bytes body = {1, 2, 3, 4, 5, 6, 7, 8};
    // Descriptor bit 0x20 says the top row comes first, so the reader has to swap the rows: pixel
    // 0 comes from the file's second row, 5 6 7 8, with blue and red exchanged and alpha left in
    // place.
    TgaPtr info = load(tgaFile(2, 1, 2, 32, 0x20, body));
    ASSERT_EQ(info->status, TGA_OK);
    // After loading, the record describes the order in memory, so the flag is cleared.
    EXPECT_EQ(info->flipped, 0);
    EXPECT_EQ(pixel(*info, 0), (Bytes{7, 6, 5, 8}));
    EXPECT_EQ(pixel(*info, 1), (Bytes{3, 2, 1, 4}));

    TgaPtr bottomUp = load(tgaFile(2, 1, 2, 32, 0, body));
    EXPECT_EQ(pixel(*bottomUp, 0), (Bytes{3, 2, 1, 4}));
}

TEST_F(TgaTest, TheIdFieldAndColourMapAreSkipped)
{
    // Pixels start at 18 + 5 + 6 = 29. A true-colour file may still carry a colour map, and
    // reading too early would return the filler bytes.
    TgaPtr info = load(tgaFile(2, 1, 1, 24, 0, {10, 20, 30}, Bytes(5, 'x'), Bytes(6, 0xEE)));
    ASSERT_EQ(info->status, TGA_OK);
    EXPECT_EQ(pixel(*info, 0), (Bytes{30, 20, 10}));
}

TEST_F(TgaTest, DamagedFilesLoadOrFailCleanly)
{
    Bytes truecolour;
    for (int i = 0; i < 4 * 3 * 3; ++i)
        truecolour.push_back(static_cast<unsigned char>(i * 7));
    // One file for each readable type. The run-length one has two packets of 6 pixels for rows of
    // 4, so packets cross row ends.
    const Bytes files[] = {
        tgaFile(2, 4, 3, 24, 0x20, truecolour),
        tgaFile(3, 6, 2, 8, 0, Bytes(truecolour.begin(), truecolour.begin() + 12)),
        tgaFile(10, 4, 3, 32, 0, {0x85, 1, 2, 3, 4, 0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                              20, 21, 22, 23, 24}),
    };
    for (const Bytes& file : files) {
        // The intact file must load, or the damaged variants below would prove nothing.
        ASSERT_EQ(load(file)->status, TGA_OK);
        // Every possible truncation, from an empty file to one byte short. No status is expected;
        // the load only has to return and its record be freed.
        for (size_t cut = 0; cut < file.size(); ++cut)
            load(Bytes(file.begin(), file.begin() + ptrdiff_t(cut)));
        // Damages each byte in turn, header included, by its lowest bit, its highest bit and all
        // bits.
        for (size_t at = 0; at < file.size(); ++at)
            for (unsigned char mask : {0x01, 0x80, 0xff}) {
                Bytes flipped = file;
                flipped[at] ^= mask;
                TgaPtr info = load(flipped);
                ASSERT_NE(info, nullptr);
                // Some damage still leaves a readable file, so a good status is allowed, but then
                // there must be pixels. Below 8 bits a pixel has no whole byte, so such records
                // are left out.
                if (info->status == TGA_OK && info->pixelDepth >= 8) {
                    EXPECT_NE(info->imageData, nullptr);
                }
            }
    }
}

} // namespace
} // namespace kite

/*
 * Turns the bytes of a TGA file into a heap record of pixels. tgaLoad reads the whole file, zeroes
 * a record and hands both to decode, which checks the header, allocates the pixels, copies or
 * unpacks them and flips the rows of a top-first file. Once the file is read, a failure shows in
 * status rather than as a null result, unless the record itself cannot be allocated. Record and
 * pixels come from the C allocator, and tgaDestroy frees both.
 */
#include "kite/core/tilemap_nodes/tImageTGA.h"

#include "kite/core/data/CZHelperFunc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kite {

namespace {

constexpr unsigned long kHeaderSize = 18;

struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};

// Low byte first: 0x40 0x01 gives 0x40 + 0x100 = 320.
unsigned int littleEndian16(const unsigned char* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

/// Copies one pixel of mode bytes, B, G, R(, A) turned into R, G, B(, A).
void readPixel(const unsigned char* from, unsigned char* to, unsigned int mode)
{
    memcpy(to, from, mode);
    // Pixels of one or two bytes are copied unchanged; a fourth byte keeps its place.
    if (mode >= 3)
        std::swap(to[0], to[2]);
}

/// Decodes the run-length packets from offset; false when the data ends
/// before every pixel is written.
bool decodeRunLength(const unsigned char* data, unsigned long size, unsigned long offset, tImageTGA* info,
                     unsigned int mode)
{
    const size_t pixels = size_t(info->width) * size_t(info->height);
    unsigned char value[4] = {0, 0, 0, 0};
    // A depth of up to 255 bits makes up to 31 bytes per pixel, more than value holds.
    std::vector<unsigned char> wide(mode > 4 ? mode : 0);
    unsigned char* last = mode > 4 ? wide.data() : value;
    unsigned int counter = 0;
    bool run = false;
    for (size_t i = 0; i < pixels; ++i) {
        bool readValue = !run;
        if (counter == 0) {
            if (offset >= size)
                return false;
            const unsigned char header = data[offset++];
            run = (header & 0x80) != 0;
            // The low seven bits count the pixels still to come after this one: 0x82 starts a run
            // of three equal pixels, 0x02 three separately stored ones.
            counter = run ? header - 128u : header;
            readValue = true;
        } else {
            --counter;
        }
        if (readValue) {
            // offset never exceeds size here, so the unsigned difference cannot wrap.
            if (size - offset < mode)
                return false;
            readPixel(data + offset, last, mode);
            offset += mode;
        }
        memcpy(info->imageData + i * mode, last, mode);
    }
    return true;
}

/// Reverses the row order (top-to-bottom files).
bool flipRows(tImageTGA* info, unsigned int mode)
{
    const size_t rowSize = size_t(info->width) * mode;
    std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[rowSize + 1]);
    if (!row)
        return false;
    // With an odd height the middle row stays put: of 5 rows, 0 and 4 swap, then 1 and 3.
    for (int y = 0; y < info->height / 2; ++y) {
        unsigned char* top = info->imageData + size_t(y) * rowSize;
        unsigned char* bottom = info->imageData + size_t(info->height - 1 - y) * rowSize;
        memcpy(row.get(), top, rowSize);
        memcpy(top, bottom, rowSize);
        memcpy(bottom, row.get(), rowSize);
    }
    info->flipped = 0;
    return true;
}

void decode(const unsigned char* data, unsigned long size, tImageTGA* info)
{
    if (size < kHeaderSize) {
        info->status = TGA_ERROR_MEMORY;
        return;
    }
    info->type = data[2];
    // Sizes from 32768 up turn negative in a short and are refused below.
    info->width = static_cast<short>(littleEndian16(data + 12));
    info->height = static_cast<short>(littleEndian16(data + 14));
    info->pixelDepth = data[16];
    info->flipped = (data[17] & 0x20) != 0 ? 1 : 0;
    if (info->type == 1) {
        info->status = TGA_ERROR_INDEXED_COLOR;
        return;
    }
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        info->status = TGA_ERROR_COMPRESSED_FILE;
        return;
    }
    // The pixels follow the ID field and the colour map, when there are any.
    unsigned long offset = kHeaderSize + data[0];
    // Entry bits are rounded up to bytes: 256 entries of 15 bits take 256 × 2 = 512 bytes.
    if (data[1] != 0)
        offset += littleEndian16(data + 5) * ((data[7] + 7u) / 8u);
    const unsigned int mode = info->pixelDepth / 8u;
    const size_t pixels = size_t(std::max<short>(info->width, 0)) * size_t(std::max<short>(info->height, 0));
    const size_t bytes = pixels * mode;
    const unsigned long available = offset <= size ? size - offset : 0;
    // A run packet gives at most 128 pixels for its two or more bytes.
    const bool fits = info->type == 10 ? pixels <= size_t(available) * 128 : bytes <= available;
    // offset is tested by itself because an image of zero pixels would fit even in zero available
    // bytes.
    if (info->width < 0 || info->height < 0 || offset > size || !fits) {
        info->status = TGA_ERROR_READING_FILE;
        return;
    }
    info->imageData = static_cast<unsigned char*>(malloc(bytes > 0 ? bytes : 1));
    if (info->imageData == nullptr) {
        info->status = TGA_ERROR_MEMORY;
        return;
    }
    if (info->type == 10) {
        // On failure the partly filled pixels stay in the record until tgaDestroy.
        if (!decodeRunLength(data, size, offset, info, mode)) {
            info->status = TGA_ERROR_READING_FILE;
            return;
        }
    } else if (mode > 0) {
        // Pixels under 8 bits are 0 bytes: nothing to copy, however many
        // the header claims (a 23-byte file may claim 2^30).
        for (size_t i = 0; i < pixels; ++i)
            readPixel(data + offset + i * mode, info->imageData + i * mode, mode);
    }
    info->status = TGA_OK;
    if (info->flipped != 0 && !flipRows(info, mode))
        info->status = TGA_ERROR_MEMORY;
}

} // namespace

tImageTGA* tgaLoad(const char* path)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char, FreeDeleter> data(CZHelperFunc::getFileData(path, "rb", &size));
    if (!data)
        return nullptr;
    // Zeroed, so that imageData is null when decode gives up before allocating, and tgaDestroy
    // works on such a record too.
    auto* info = static_cast<tImageTGA*>(calloc(1, sizeof(tImageTGA)));
    if (info == nullptr)
        return nullptr;
    decode(data.get(), size, info);
    return info;
}

void tgaDestroy(tImageTGA* info)
{
    if (info == nullptr)
        return;
    free(info->imageData);
    free(info);
}

} // namespace kite

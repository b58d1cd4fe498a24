/*
 * Recognises PNG, JPEG and TIFF data by its first bytes and decodes it into 8-bit RGBA, four bytes
 * per pixel with the top row first. Each format has an outer function that owns the library
 * handles and an inner one that reads, so the handles are released after success and failure
 * alike. The result is built in a separate bitmap and moved to the caller's only at the end, so a
 * failed decode leaves that one unchanged. Colours of images with alpha end up premultiplied.
 */
#include "kite/core/platform/ios/KTImageDecoder.h"

#include "kite/core/platform/ios/KTBitmap.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>

// libpng and libjpeg report fatal errors by longjmp. Each decoder therefore
// keeps everything that must survive the jump (library handles, buffers) in a
// job object of the caller's frame, and the function that calls setjmp holds
// no local that needs a destructor.

namespace kite {

namespace {

bool startsWith(const unsigned char* bytes, size_t length, const char* signature, size_t n)
{
    // The signature's length is passed in because some signatures contain zero bytes, where strlen
    // would stop early.
    return length >= n && memcmp(bytes, signature, n) == 0;
}

unsigned char multiplyByte(unsigned value, unsigned alpha)
{
    // Adding 127 rounds to the nearest value: 200 x 200 gives 40127 / 255 = 157, where plain
    // division would give 156.
    return static_cast<unsigned char>((value * alpha + 127) / 255);
}

void premultiply(KTBitmap& bitmap)
{
    unsigned char* p = bitmap.data.get();
    unsigned char* end = p + bitmap.byteCount();
    for (; p != end; p += 4) {
        // Only the three colour bytes change, so p[3] keeps the alpha that each of them is
        // multiplied by.
        for (int c = 0; c < 3; ++c)
            p[c] = multiplyByte(p[c], p[3]);
    }
    bitmap.premultiplied = true;
}

// ---- PNG ----

struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const unsigned char* bytes = nullptr;
    size_t length = 0;
    // Stays at or below length, so the subtraction in readPngBytes cannot wrap.
    size_t offset = 0;
    KTBitmap bitmap;
    // Pointers into the bitmap's pixels, one per row, valid as long as that memory stays
    // allocated.
    std::vector<png_bytep> rows;
    bool sourceHasAlpha = false;

    bool allocate(unsigned width, unsigned height)
    {
        if (!bitmap.allocate(width, height, "PNG decoding failed"))
            return false;
        rows.resize(height);
        // The size_t cast makes the offset a size_t product, so on 64-bit platforms it does not
        // wrap at 32 bits.
        for (unsigned y = 0; y < height; ++y)
            rows[y] = bitmap.data.get() + size_t(y) * width * 4;
        return true;
    }
};

void readPngBytes(png_structp png, png_bytep out, size_t count)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to offset, since a huge count could overflow
    // the sum. png_error does not return, so the copy below runs only with enough data.
    if (count > job->length - job->offset)
        png_error(png, "data ends early");
    memcpy(out, job->bytes + job->offset, count);
    job->offset += count;
}

void onPngError(png_structp png, png_const_charp message)
{
    KTLog("PNG decoding failed: %s", message);
    // libpng requires its error handler not to return; the jump lands in the setjmp of runPngRead.
    png_longjmp(png, 1);
}

// Warnings are recoverable (unknown chunks, odd colour profiles): stay quiet.
void onPngWarning(png_structp, png_const_charp) {}

bool runPngRead(PngJob& job)
{
    // An error raised by a libpng call below comes back here as a second, non-zero return.
    // decodePng then releases the handles.
    if (setjmp(png_jmpbuf(job.png)))
        return false;
    png_set_read_fn(job.png, &job, readPngBytes);
    // Set before the header is read, so that an image with a longer side fails in png_read_info,
    // before pixel memory is allocated.
    png_set_user_limits(job.png, KTBitmap::kMaxSide, KTBitmap::kMaxSide);
    png_read_info(job.png, job.info);
    int colorType = png_get_color_type(job.png, job.info);
    bool hasTransparency = png_get_valid(job.png, job.info, PNG_INFO_tRNS) != 0;
    // Transparency comes either from an alpha channel or from a tRNS chunk, which png_set_expand
    // turns into alpha.
    job.sourceHasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || hasTransparency;
    // Whatever the source layout, ask libpng for 8-bit RGBA.
    png_set_expand(job.png);
    png_set_strip_16(job.png);
    png_set_gray_to_rgb(job.png);
    // Images without alpha get an opaque fourth byte, so they too have four bytes per pixel.
    if (!job.sourceHasAlpha)
        png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(job.png);
    // Applies the requested conversions to info; the row size read below is that of the converted
    // output.
    png_read_update_info(job.png, job.info);
    png_uint_32 width = png_get_image_width(job.png, job.info);
    png_uint_32 height = png_get_image_height(job.png, job.info);
    // The row pointers are spaced width x 4 bytes apart, so a longer row would run into the next
    // one. A width of 100 must give 400 bytes.
    if (png_get_rowbytes(job.png, job.info) != size_t(width) * 4)
        png_error(job.png, "unexpected row layout");
    if (!job.allocate(width, height))
        return false;
    png_read_image(job.png, job.rows.data());
    // Reads on to the end of the file, so a fatal error after the last row also fails the decode.
    png_read_end(job.png, nullptr);
    return true;
}

bool decodePng(const unsigned char* bytes, size_t length, KTBitmap& out)
{
    PngJob job;
    job.bytes = bytes;
    job.length = length;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    // If creating the read struct failed, info is still null and the read is skipped; the destroy
    // call below accepts null handles.
    bool ok = job.info && runPngRead(job);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    if (!ok)
        return false;
    if (job.sourceHasAlpha)
        premultiply(job.bitmap);
    out = std::move(job.bitmap);
    return true;
}

// ---- JPEG ----

struct JpegJob {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    jmp_buf jump;
    bool truncated = false;
    KTBitmap bitmap;
    std::vector<unsigned char> row;

    JpegJob()
    {
        // Zeroed so that jpeg_destroy_decompress finds no memory manager and does nothing if
        // creation fails early.
        memset(&info, 0, sizeof info);
        memset(&error, 0, sizeof error);
    }
};

void onJpegError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, message);
    KTLog("JPEG decoding failed: %s", message);
    // error_exit must not return to libjpeg. client_data leads back to the job that holds the jump
    // buffer.
    longjmp(static_cast<JpegJob*>(info->client_data)->jump, 1);
}

// libjpeg pads a truncated stream with an end marker and only warns; we
// remember that and refuse the result.
void onJpegMessage(j_common_ptr info, int level)
{
    // Negative levels are warnings, the others trace messages. Other warnings are dropped here,
    // and decoding goes on.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        static_cast<JpegJob*>(info->client_data)->truncated = true;
}

/// One decoded row of 1 (grey), 3 (RGB) or 4 (CMYK) components into RGBA.
void convertJpegRow(const JpegJob& job, unsigned y)
{
    const unsigned char* in = job.row.data();
    unsigned char* out = job.bitmap.data.get() + size_t(y) * job.bitmap.width * 4;
    int components = job.info.output_components;
    // Adobe writes CMYK inverted (0 = full ink); others write it plainly.
    bool inverted = job.info.saw_Adobe_marker;
    for (unsigned x = 0; x < job.bitmap.width; ++x, in += components, out += 4) {
        if (components == 1) {
            out[0] = out[1] = out[2] = in[0];
        } else if (components == 3) {
            memcpy(out, in, 3);
        } else {
            // Both forms reach the same colour. Inverted bytes 200 and k 128 give (200 x 128 +
            // 127) / 255 = 100; a plain file stores 55 and 127, which 255 minus the byte turns
            // into 200 and 128 again.
            unsigned k = inverted ? in[3] : 255 - in[3];
            for (int c = 0; c < 3; ++c)
                out[c] = multiplyByte(inverted ? in[c] : 255 - in[c], k);
        }
        out[3] = 255;
    }
}

bool runJpegRead(JpegJob& job, const unsigned char* bytes, size_t length)
{
    job.info.err = jpeg_std_error(&job.error);
    job.error.error_exit = onJpegError;
    job.error.emit_message = onJpegMessage;
    // Set before the decompressor is created, because the handlers need it from the first error
    // on; jpeg_create_decompress keeps err and client_data.
    job.info.client_data = &job;
    // Placed before jpeg_create_decompress, which can itself report a fatal error.
    if (setjmp(job.jump))
        return false;
    jpeg_create_decompress(&job.info);
    jpeg_mem_src(&job.info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&job.info, TRUE);
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so that last step is left to
    // convertJpegRow.
    bool cmyk = job.info.jpeg_color_space == JCS_CMYK || job.info.jpeg_color_space == JCS_YCCK;
    job.info.out_color_space = cmyk ? JCS_CMYK : (job.info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB);
    // Checked from the header alone, before jpeg_start_decompress allocates its working memory.
    if (!KTBitmap::isSizeAllowed(job.info.image_width, job.info.image_height)) {
        KTLog("JPEG decoding failed: size %u x %u is empty or larger than allowed",
              job.info.image_width, job.info.image_height);
        return false;
    }
    jpeg_start_decompress(&job.info);
    if (!job.bitmap.allocate(job.info.output_width, job.info.output_height, "JPEG decoding failed"))
        return false;
    job.row.resize(size_t(job.info.output_width) * job.info.output_components);
    while (job.info.output_scanline < job.info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row's number is taken before the
        // call.
        unsigned y = job.info.output_scanline;
        JSAMPROW rowPointer = job.row.data();
        jpeg_read_scanlines(&job.info, &rowPointer, 1);
        convertJpegRow(job, y);
    }
    jpeg_finish_decompress(&job.info);
    // Tested after the last row because the warning can come at any point while reading; the rows
    // after the cut hold no real image data.
    if (job.truncated) {
        KTLog("JPEG decoding failed: data ends early");
        return false;
    }
    return true;
}

bool decodeJpeg(const unsigned char* bytes, size_t length, KTBitmap& out)
{
    JpegJob job;
    bool ok = runJpegRead(job, bytes, length);
    // Runs after a normal return and after a jump alike, and frees what libjpeg allocated.
    jpeg_destroy_decompress(&job.info);
    if (!ok)
        return false;
    out = std::move(job.bitmap);
    return true;
}

// ---- TIFF ----

struct TiffSource {
    const unsigned char* bytes;
    toff_t length;
    // May lie beyond length after a seek; readTiffBytes then finds nothing left and returns 0.
    toff_t offset;
};

tmsize_t readTiffBytes(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* source = static_cast<TiffSource*>(handle);
    if (size < 0)
        return -1;
    toff_t left = source->offset < source->length ? source->length - source->offset : 0;
    // Near the end the read is shortened: with 10 bytes left, a request for 16 gets 10, and
    // libtiff sees the short count.
    toff_t count = std::min<toff_t>(left, static_cast<toff_t>(size));
    memcpy(buffer, source->bytes + source->offset, count);
    source->offset += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t writeTiffBytes(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekTiff(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TiffSource*>(handle);
    toff_t base = whence == SEEK_CUR ? source->offset : whence == SEEK_END ? source->length : 0;
    // A position that would overflow 64 bits is refused with -1, and the offset stays where it
    // was.
    if (offset > UINT64_MAX - base)
        return static_cast<toff_t>(-1);
    source->offset = base + offset;
    return source->offset;
}

int closeTiff(thandle_t) { return 0; }

toff_t sizeTiff(thandle_t handle) { return static_cast<TiffSource*>(handle)->length; }

// 0 says that nothing was mapped, so libtiff reads through readTiffBytes instead.
int mapTiff(thandle_t, void**, toff_t*) { return 0; }

void unmapTiff(thandle_t, void*, toff_t) {}

int onTiffError(TIFF*, void*, const char* module, const char* format, va_list args)
{
    char message[512] = {};
    vsnprintf(message, sizeof message, format, args);
    KTLog("TIFF decoding failed: %s: %s", module ? module : "", message);
    // A non-zero result marks the message as handled, which keeps libtiff from also calling its
    // global handler.
    return 1;
}

int onTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

/// libtiff's RGBA reader premultiplies unassociated alpha for colour images
/// but passes grey-with-alpha through as it is.
bool tiffOutputNeedsPremultiply(const TIFFRGBAImage& image)
{
    return image.alpha == EXTRASAMPLE_UNASSALPHA
           && (image.photometric == PHOTOMETRIC_MINISBLACK
               || image.photometric == PHOTOMETRIC_MINISWHITE);
}

bool readTiffRaster(TIFFRGBAImage& image, KTBitmap& bitmap)
{
    if (!bitmap.allocate(image.width, image.height, "TIFF decoding failed"))
        return false;
    // libtiff's default puts the bottom row first. This has to be set after TIFFRGBAImageBegin,
    // which fills in the default, and before the pixels are fetched.
    image.req_orientation = ORIENTATION_TOPLEFT;
    // libtiff fills packed 32-bit pixels; they are unpacked into bytes in place.
    unsigned char* bytes = bitmap.data.get();
    if (!TIFFRGBAImageGet(&image, reinterpret_cast<uint32_t*>(bytes), image.width, image.height))
        return false;
    for (unsigned char* p = bytes; p != bytes + bitmap.byteCount(); p += 4) {
        uint32_t pixel;
        // The pixel is copied out first because the four writes below overwrite the same bytes.
        // 0x80402010 becomes 10, 20, 40, 80 (hex) in memory, whatever the machine's byte order.
        memcpy(&pixel, p, 4);
        p[0] = static_cast<unsigned char>(TIFFGetR(pixel));
        p[1] = static_cast<unsigned char>(TIFFGetG(pixel));
        p[2] = static_cast<unsigned char>(TIFFGetB(pixel));
        p[3] = static_cast<unsigned char>(TIFFGetA(pixel));
    }
    bool hasAlpha = image.alpha != 0;
    if (tiffOutputNeedsPremultiply(image))
        premultiply(bitmap);
    // With alpha the colours are premultiplied by now, whether by the file, by libtiff or by the
    // call above; without alpha the flag is false.
    bitmap.premultiplied = hasAlpha;
    return true;
}

bool readTiff(TIFF* tiff, KTBitmap& bitmap)
{
    char message[1024] = {};
    TIFFRGBAImage image;
    // The 1 makes libtiff stop at the first read error instead of carrying on with a damaged
    // image. Whichever call fails leaves its reason in message.
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message)) {
        KTLog("TIFF decoding failed: %s", message);
        return false;
    }
    bool ok = readTiffRaster(image, bitmap);
    // Needed only once TIFFRGBAImageBegin has succeeded, and then also when reading the raster
    // failed.
    TIFFRGBAImageEnd(&image);
    return ok;
}

bool decodeTiff(const unsigned char* bytes, size_t length, KTBitmap& out)
{
    // libtiff keeps a pointer to source, so it must live until TIFFClose.
    TiffSource source{bytes, length, 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, onTiffError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onTiffWarning, nullptr);
    // Limits a single libtiff allocation to the bytes of the largest RGBA image, so a forged size
    // in the file cannot ask for more.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(KTBitmap::kMaxPixels * 4));
    // "m": never map, the bytes are the caller's and read-only.
    TIFF* tiff = TIFFClientOpenExt("image data", "rm", &source, readTiffBytes, writeTiffBytes,
                                   seekTiff, closeTiff, sizeTiff, mapTiff, unmapTiff, options);
    // libtiff has copied the options by now, so they can go whether or not the open succeeded.
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return false;
    KTBitmap bitmap;
    bool ok = readTiff(tiff, bitmap);
    TIFFClose(tiff);
    if (ok)
        out = std::move(bitmap);
    return ok;
}

} // namespace

bool KTImageDecoder::decode(const unsigned char* bytes, size_t length, KTBitmap& out)
{
    if (bytes == nullptr || length == 0) {
        KTLog("image decoding failed: no data");
        return false;
    }
    if (startsWith(bytes, length, "\x89PNG\r\n\x1a\n", 8))
        return decodePng(bytes, length, out);
    if (startsWith(bytes, length, "\xff\xd8\xff", 3))
        return decodeJpeg(bytes, length, out);
    // "II" marks little-endian and "MM" big-endian files. The number after it is 42 ('*') for
    // classic TIFF and 43 ('+') for BigTIFF, stored in that byte order, hence four signatures.
    if (startsWith(bytes, length, "II*\0", 4) || startsWith(bytes, length, "MM\0*", 4)
        || startsWith(bytes, length, "II+\0", 4) || startsWith(bytes, length, "MM\0+", 4))
        return decodeTiff(bytes, length, out);
    KTLog("image decoding failed: unrecognised data");
    return false;
}

} // namespace kite

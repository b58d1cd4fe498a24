/*
 * Compresses pixel rows with libpng or libjpeg into a byte vector in memory, and touches the file
 * system once that has succeeded. writePNG and encodeJPEG each build a job in their own frame and
 * run the compressor on it; writePNG and writeJPEG then pass the bytes to writeFileAtomically. The
 * job is the state shared with the library callbacks, which find it through the io pointer or
 * client_data. Library errors are logged and jump back to the setjmp in runPngWrite or
 * runJpegWrite, which return false so that the caller's frame can clean up.
 */
#include "kite/core/platform/ios/KTImageEncoder.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
#include <png.h>

// As in the decoder, the functions that call setjmp hold no local needing a
// destructor; what must survive a longjmp lives in a job of the caller's frame.

namespace kite {

namespace {

// write may take fewer bytes than asked, so the loop moves on by what was accepted. A call
// interrupted by a signal is retried; a return of zero counts as failure, since repeating it might
// make no progress.
bool writeAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

/// Writes data to a temporary file beside path and renames it over path.
bool writeFileAtomically(const char* path, const unsigned char* data, size_t size)
{
    // The temporary name sits in the target's directory because rename cannot cross file systems.
    // mkstemp replaces the six X characters in place, so it needs the string's own buffer.
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        KTLog("cannot write %s: %s", path, strerror(errno));
        return false;
    }
    // mkstemp creates the file for its owner alone, hence the fchmod. The data is synced before
    // the rename, so that path does not come to name contents still unwritten.
    bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, data, size) && fsync(fd) == 0;
    // close stands on the left so that it runs even after an earlier failure; its own error also
    // prevents the rename.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path) == 0;
    if (!ok) {
        KTLog("cannot write %s: %s", path, strerror(errno));
        unlink(temporary.c_str());
    }
    return ok;
}

// ---- PNG ----

struct PngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    std::vector<unsigned char> file;
};

void appendPngBytes(png_structp png, png_bytep data, size_t count)
{
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    job->file.insert(job->file.end(), data, data + count);
}

void flushPng(png_structp) {}

void onPngWriteError(png_structp png, png_const_charp message)
{
    KTLog("PNG encoding failed: %s", message);
    png_longjmp(png, 1);
}

void onPngWriteWarning(png_structp, png_const_charp) {}

bool runPngWrite(PngWriteJob& job, unsigned width, unsigned height, int channels)
{
    // A libpng error in the calls below comes back here with a nonzero value; writePNG destroys
    // the structs on either result.
    if (setjmp(png_jmpbuf(job.png)))
        return false;
    png_set_write_fn(job.png, &job, appendPngBytes, flushPng);
    png_set_IHDR(job.png, job.info, width, height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job.png, job.info);
    png_write_image(job.png, job.rows.data());
    png_write_end(job.png, nullptr);
    return true;
}

// ---- JPEG ----

// The compressed stream goes into a vector through our own destination, so
// every buffer has one owner whatever libjpeg does on an error.
struct JpegWriteJob {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    jpeg_destination_mgr destination;
    jmp_buf jump;
    std::vector<unsigned char> file;
    std::vector<unsigned char> chunk = std::vector<unsigned char>(16384);

    JpegWriteJob()
    {
        // Zeroed so that jpeg_destroy_compress in the destructor finds no memory manager and does
        // nothing if jpeg_create_compress failed early.
        memset(&info, 0, sizeof info);
        memset(&error, 0, sizeof error);
        memset(&destination, 0, sizeof destination);
    }
    ~JpegWriteJob() { jpeg_destroy_compress(&info); }

    void resetChunk()
    {
        destination.next_output_byte = chunk.data();
        destination.free_in_buffer = chunk.size();
    }
    void keepChunk(size_t used) { file.insert(file.end(), chunk.data(), chunk.data() + used); }
};

JpegWriteJob& jpegJob(j_compress_ptr info)
{
    return *static_cast<JpegWriteJob*>(info->client_data);
}

void startJpegDestination(j_compress_ptr info) { jpegJob(info).resetChunk(); }

// libjpeg calls this when the chunk is full and expects the whole buffer to be taken, whatever
// free_in_buffer says; TRUE lets it go on.
boolean emptyJpegDestination(j_compress_ptr info)
{
    JpegWriteJob& job = jpegJob(info);
    job.keepChunk(job.chunk.size());
    job.resetChunk();
    return TRUE;
}

// Keeps the used part of the last chunk. In a 40000-byte stream two full chunks gave 32768 bytes;
// 9152 bytes are then free, so 16384 - 9152 = 7232 are added.
void finishJpegDestination(j_compress_ptr info)
{
    JpegWriteJob& job = jpegJob(info);
    job.keepChunk(job.chunk.size() - job.destination.free_in_buffer);
}

void onJpegWriteError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, message);
    KTLog("JPEG encoding failed: %s", message);
    longjmp(static_cast<JpegWriteJob*>(info->client_data)->jump, 1);
}

void onJpegWriteMessage(j_common_ptr, int) {}

bool runJpegWrite(JpegWriteJob& job, const unsigned char* rgb, unsigned width, unsigned height,
                  int quality)
{
    job.info.err = jpeg_std_error(&job.error);
    job.error.error_exit = onJpegWriteError;
    job.error.emit_message = onJpegWriteMessage;
    // Set before jpeg_create_compress, which keeps err and client_data while clearing the rest, so
    // an error during creation can already reach the job.
    job.info.client_data = &job;
    if (setjmp(job.jump))
        return false;
    jpeg_create_compress(&job.info);
    job.destination.init_destination = startJpegDestination;
    job.destination.empty_output_buffer = emptyJpegDestination;
    job.destination.term_destination = finishJpegDestination;
    job.info.dest = &job.destination;
    job.info.image_width = width;
    job.info.image_height = height;
    job.info.input_components = 3;
    job.info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it has to be set before this call, and the quality
    // after it.
    jpeg_set_defaults(&job.info);
    jpeg_set_quality(&job.info, quality, TRUE);
    jpeg_start_compress(&job.info, TRUE);
    while (job.info.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(job.info.next_scanline) * width * 3);
        jpeg_write_scanlines(&job.info, &row, 1);
    }
    jpeg_finish_compress(&job.info);
    return true;
}

bool checkArguments(const char* path, const unsigned char* pixels, unsigned width, unsigned height)
{
    if (path == nullptr || *path == '\0' || pixels == nullptr || width == 0 || height == 0) {
        KTLog("cannot save an image: no path or no pixels");
        return false;
    }
    return true;
}

} // namespace

bool KTImageEncoder::writePNG(const char* path, const unsigned char* pixels, unsigned width,
                              unsigned height, int channels)
{
    if (!checkArguments(path, pixels, width, height) || (channels != 3 && channels != 4))
        return false;
    PngWriteJob job;
    job.rows.resize(height);
    for (unsigned y = 0; y < height; ++y)
        job.rows[y] = const_cast<png_bytep>(pixels + size_t(y) * width * channels);
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngWriteError,
                                      onPngWriteWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    // info stays null when either create call failed, and the write is then skipped. The destroy
    // call accepts null pointers, so it runs on both outcomes.
    bool ok = job.info && runPngWrite(job, width, height, channels);
    png_destroy_write_struct(&job.png, &job.info);
    return ok && writeFileAtomically(path, job.file.data(), job.file.size());
}

bool KTImageEncoder::writeJPEG(const char* path, const unsigned char* rgb, unsigned width,
                               unsigned height, int quality)
{
    std::vector<unsigned char> file;
    return checkArguments(path, rgb, width, height) && encodeJPEG(rgb, width, height, quality, file)
           && writeFileAtomically(path, file.data(), file.size());
}

bool KTImageEncoder::encodeJPEG(const unsigned char* rgb, unsigned width, unsigned height, int quality,
                                std::vector<unsigned char>& out)
{
    // Cleared first so that a failure leaves out empty; bytes of a broken-off stream stay in
    // job.file and go with the job.
    out.clear();
    if (rgb == nullptr || width == 0 || height == 0)
        return false;
    JpegWriteJob job;
    if (!runJpegWrite(job, rgb, width, height, quality))
        return false;
    out = std::move(job.file);
    return true;
}

} // namespace kite

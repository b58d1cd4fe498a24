/*
 * Encodes in-memory pixels as PNG, JPEG, TIFF and WebP bytes, and reads PNG and JPEG files back
 * into pixels. The PNG writers share one two-pass helper, while TIFF output goes through callbacks
 * into a growable memory sink. Buffers allocated by a codec are copied into the returned vector
 * and then released with the matching free function. Pixel rows are passed tightly packed, so the
 * data must hold exactly width times channels bytes per row for 8-bit formats.
 */
#include "ImageWriters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

namespace kite::test {

namespace {

// A zeroed simplified-API description of the pixels' size in `format`.
png_image pngImage(const Pixels& pixels, uint32_t format)
{
    // libpng requires the version to be set and the opaque pointer to be null before an image is
    // used, hence the zeroing first.
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(pixels.width);
    image.height = png_uint_32(pixels.height);
    image.format = format;
    return image;
}

Bytes writePngImage(png_image& image, const void* buffer, const void* colormap)
{
    // The first call has no output buffer and only computes the size; the second one encodes. A
    // row stride of 0 means tightly packed rows, and the 0 for the 8-bit conversion keeps linear
    // formats at 16 bits per channel.
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, buffer, 0, colormap))
        throw std::runtime_error(std::string("PNG writer: ") + image.message);
    Bytes bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, buffer, 0, colormap))
        throw std::runtime_error(std::string("PNG writer: ") + image.message);
    // The second call stores the number of bytes really written in size, so the vector is cut to
    // that.
    bytes.resize(size);
    return bytes;
}

// An in-memory TIFF target for libtiff's client interface.
struct TiffSink {
    Bytes bytes;
    toff_t offset = 0;
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* sink = static_cast<TiffSink*>(handle);
    // Copies at most what remains after the offset: with 10 bytes stored and the offset at 8, a
    // request for 4 gives 2. The inner min stops the unsigned subtraction from wrapping when a
    // seek went past the end.
    size_t count = std::min<size_t>(size_t(size), sink->bytes.size() - std::min<size_t>(sink->offset, sink->bytes.size()));
    memcpy(buffer, sink->bytes.data() + sink->offset, count);
    sink->offset += count;
    return tmsize_t(count);
}

tmsize_t tiffWrite(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* sink = static_cast<TiffSink*>(handle);
    // The sink grows only when the write passes its end. Writing 4 bytes at offset 8 of a 10-byte
    // sink makes it 12 bytes, while a write further back overwrites in place, which libtiff needs
    // to patch offsets it wrote earlier.
    if (sink->offset + size > sink->bytes.size())
        sink->bytes.resize(sink->offset + size);
    memcpy(sink->bytes.data() + sink->offset, buffer, size_t(size));
    sink->offset += size;
    return size;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* sink = static_cast<TiffSink*>(handle);
    // Any whence other than SEEK_CUR and SEEK_END counts from the start. Seeking never resizes the
    // sink; a gap left by it is zero-filled by the next write.
    toff_t base = whence == SEEK_CUR ? sink->offset : whence == SEEK_END ? sink->bytes.size() : 0;
    sink->offset = base + offset;
    return sink->offset;
}

// Nothing to release here: the sink belongs to the caller and must outlive the TIFF handle.
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t handle) { return static_cast<TiffSink*>(handle)->bytes.size(); }
// Returning 0 reports that mapping is not available, so libtiff uses the read callback instead.
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
void tiffUnmap(thandle_t, void*, toff_t) {}

} // namespace

Bytes writePng(const Pixels& pixels, uint32_t format)
{
    png_image image = pngImage(pixels, format);
    return writePngImage(image, pixels.data.data(), nullptr);
}

Bytes writePalettePng(const Pixels& indices, const Bytes& rgbaColormap)
{
    png_image image = pngImage(indices, PNG_FORMAT_RGBA_COLORMAP);
    // Four bytes make one RGBA entry, so a 12-byte colormap has 3 entries. Each pixel is a
    // one-byte index that must be below this count.
    image.colormap_entries = png_uint_32(rgbaColormap.size() / 4);
    return writePngImage(image, indices.data.data(), rgbaColormap.data());
}

Bytes writeJpeg(const Pixels& pixels, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Starting from a null buffer makes libjpeg allocate the output itself and grow it as needed;
    // it is ours to free afterwards.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = pixels.width;
    info.image_height = pixels.height;
    info.input_components = pixels.channels;
    info.in_color_space = pixels.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that must be set before this call, and the quality
    // after it, or the defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Writing a scanline advances next_scanline, which is what ends the loop. The cast is
        // needed because the row type is not const.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.at(0, int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress, and the copy has to come before
    // the free.
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

Bytes writeTiff(const Pixels& pixels, int extraSample)
{
    TiffSink sink;
    TIFF* tiff = TIFFClientOpen("test", "w", &sink, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                tiffSize, tiffMap, tiffUnmap);
    if (!tiff)
        throw std::runtime_error("TIFF writer: cannot open");
    // The extra sample does not count as colour: 4 channels with one give 3, so RGB, and 2
    // channels with one give 1, so greyscale.
    int colourSamples = pixels.channels - (extraSample >= 0 ? 1 : 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(pixels.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(pixels.channels));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, colourSamples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Puts the whole image in a single strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(pixels.height));
    if (extraSample >= 0) {
        uint16_t kind = uint16_t(extraSample);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), &kind);
    }
    for (int y = 0; y < pixels.height; ++y)
        TIFFWriteScanline(tiff, const_cast<unsigned char*>(pixels.at(0, y)), uint32_t(y), 0);
    // Closing flushes the strip and writes the directory through the callbacks, so the sink is
    // complete only after this.
    TIFFClose(tiff);
    return sink.bytes;
}

Bytes writeWebp(const Pixels& pixels, bool lossless)
{
    uint8_t* output = nullptr;
    // Four bytes per pixel whatever pixels.channels says, so the input must be RGBA.
    int stride = pixels.width * 4;
    size_t size = lossless
                      ? WebPEncodeLosslessRGBA(pixels.data.data(), pixels.width, pixels.height, stride, &output)
                      : WebPEncodeRGBA(pixels.data.data(), pixels.width, pixels.height, stride, 90, &output);
    if (size == 0)
        throw std::runtime_error("WebP writer failed");
    Bytes bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

Pixels readPngFile(const std::string& path)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Pixels pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixels;
    // Setting the format between the two read calls selects the conversion to 8-bit RGBA, and
    // PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    pixels.width = int(image.width);
    pixels.height = int(image.height);
    pixels.channels = 4;
    pixels.data.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data.data(), 0, nullptr))
        return Pixels();
    return pixels;
}

Pixels readJpegFile(const std::string& path)
{
    Bytes bytes = readFile(path);
    Pixels pixels;
    // Also catches a file that could not be opened, as readFile returns no bytes for it.
    if (bytes.size() < 4)
        return pixels;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header picks a default output space, so the override goes after it and before
    // decompression starts. Grey files come out as RGB too.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output dimensions are valid only once jpeg_start_decompress has run.
    pixels.width = int(info.output_width);
    pixels.height = int(info.output_height);
    pixels.channels = 3;
    pixels.data.resize(size_t(pixels.width) * pixels.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &pixels.data[size_t(info.output_scanline) * pixels.width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

Bytes readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty result, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace kite::test

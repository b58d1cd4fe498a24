#pragma once
// Writers of image files from known pixels, for tests of the decoders (each
// uses the format's own library directly, never the engine), readers of the
// files the engine saves. ScratchFolder comes along, as the tests that write
// images need a place for them.

#include "support/ScratchFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite::test {

using Bytes = std::vector<unsigned char>;

/// Pixels of width x height, channels bytes each, rows top to bottom.
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    Bytes data;

    const unsigned char* at(int x, int y) const { return &data[(size_t(y) * width + x) * channels]; }
};

/// PNG in one of libpng's simplified formats (PNG_FORMAT_RGBA, _RGB, _GRAY,
/// _GA, with PNG_FORMAT_FLAG_LINEAR for 16-bit channels).
Bytes writePng(const Pixels& pixels, uint32_t format);
/// A palette PNG: each pixel is an index into colormap (RGBA entries; an
/// entry with alpha below 255 puts a tRNS chunk in the file).
Bytes writePalettePng(const Pixels& indices, const Bytes& rgbaColormap);
/// JPEG of 1 (grey) or 3 (RGB) channels.
Bytes writeJpeg(const Pixels& pixels, int quality = 100);
/// Uncompressed TIFF of 1 to 4 samples; extraSample is the TIFF extra-sample
/// kind of the last sample (EXTRASAMPLE_UNASSALPHA...), or -1 for none.
Bytes writeTiff(const Pixels& pixels, int extraSample);
/// WebP of RGBA pixels, lossless or at quality 90.
Bytes writeWebp(const Pixels& pixels, bool lossless);

/// A PNG file read back as 8-bit RGBA (straight alpha); empty on failure.
Pixels readPngFile(const std::string& path);
/// A JPEG file read back as RGB; empty on failure.
Pixels readJpegFile(const std::string& path);

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);

} // namespace kite::test

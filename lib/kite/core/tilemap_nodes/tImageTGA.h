#pragma once
// A small TGA reader for the tile-map atlas's map images: uncompressed
// true-colour (type 2) and greyscale (type 3) images and run-length encoded
// true-colour ones (type 10), at any whole number of bytes per pixel. Files
// may be downloaded: sizes are checked against the file before anything is
// allocated, and a truncated file is an error.

namespace kite {

/// Results of loading (tImageTGA::status).
enum {
    TGA_OK = 0,
    /// Never produced: a file that cannot be read gives no record.
    TGA_ERROR_FILE_OPEN = 1,
    /// The pixel data (or the header's sizes) do not fit the file.
    TGA_ERROR_READING_FILE = 2,
    /// Colour-mapped images (type 1).
    TGA_ERROR_INDEXED_COLOR = 3,
    /// A header shorter than 18 bytes, or no memory for the pixels.
    TGA_ERROR_MEMORY = 4,
    /// Any other image type.
    TGA_ERROR_COMPRESSED_FILE = 5,
};

struct tImageTGA {
    int status;
    /// TGA image type from the header.
    unsigned char type;
    /// Bits per pixel.
    unsigned char pixelDepth;
    /// Pixels.
    short width;
    short height;
    /// width × height × (pixelDepth ÷ 8) bytes, bottom row first, colour
    /// bytes in R, G, B(, A) order; null when no pixels were allocated.
    unsigned char* imageData;
    /// 1 while the rows are still in top-to-bottom order.
    int flipped;
};

/// Reads the file at path (a full path; packed files are deciphered). Null
/// when the file cannot be read; otherwise a record whose status tells how
/// loading went. Free it with tgaDestroy.
tImageTGA* tgaLoad(const char* path);
/// Frees the pixels and the record; null: nothing.
void tgaDestroy(tImageTGA* info);

} // namespace kite

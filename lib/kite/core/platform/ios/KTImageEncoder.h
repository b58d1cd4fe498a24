#pragma once
// The platform image encoder: writes RGB or RGBA pixels as PNG or JPEG files.
// Files are written atomically (a temporary file renamed over the target), so
// a failed save never leaves half a file behind.

#include <vector>

namespace kite {

class KTImageEncoder
{
public:
    /// Writes width x height pixels of channels bytes each (3: R G B; 4: R G B A
    /// with straight alpha), rows top to bottom, as a PNG file. True only when
    /// the whole file was written; false with a log line otherwise.
    static bool writePNG(const char* path, const unsigned char* pixels, unsigned width,
                         unsigned height, int channels);

    /// Writes width x height R G B pixels as a baseline JPEG file of the given
    /// quality (1 to 100). True only when the whole file was written.
    static bool writeJPEG(const char* path, const unsigned char* rgb, unsigned width,
                          unsigned height, int quality);
    /// The same JPEG data in memory: out holds the whole file; false (out
    /// empty) when encoding failed.
    static bool encodeJPEG(const unsigned char* rgb, unsigned width, unsigned height, int quality,
                           std::vector<unsigned char>& out);
};

} // namespace kite

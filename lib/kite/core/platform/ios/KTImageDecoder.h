#pragma once
// The platform image decoder: PNG, JPEG and TIFF data into RGBA bitmaps, with
// the rules the engine expects of the platform: every result carries an alpha
// byte (255 for opaque sources), and colour is premultiplied exactly when the
// source has an alpha channel. Safe on any thread; touches no GL state.

#include <cstddef>

namespace kite {

class KTBitmap;

class KTImageDecoder
{
public:
    /// Decodes data recognised by its signature (PNG, JPEG or TIFF) into out.
    /// False, with a log line and out untouched, for unknown, malformed,
    /// truncated or oversized data (KTBitmap::isSizeAllowed).
    static bool decode(const unsigned char* bytes, size_t length, KTBitmap& out);
};

} // namespace kite

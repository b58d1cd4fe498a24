/*
 * Checks a picture's size before allocating its RGBA buffer, and records the dimensions only once
 * the memory is there.
 */
#include "kite/core/platform/ios/KTBitmap.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <new>

namespace kite {

bool KTBitmap::isSizeAllowed(unsigned w, unsigned h)
{
    // Both limits apply: 16384 x 4096 is exactly kMaxPixels and passes, 16384 x 4097 does not.
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && size_t(w) * h <= kMaxPixels;
}

bool KTBitmap::allocate(unsigned w, unsigned h, const char* what, Fill fill)
{
    if (!isSizeAllowed(w, h)) {
        KTLog("%s: size %u x %u is empty or larger than allowed", what, w, h);
        return false;
    }
    const size_t bytes = size_t(w) * h * 4;
    data.reset(fill == Fill::kZeroed ? new (std::nothrow) unsigned char[bytes]()
                                     : new (std::nothrow) unsigned char[bytes]);
    // The nothrow new yields null instead of throwing.
    if (!data) {
        KTLog("%s: out of memory for %u x %u pixels", what, w, h);
        return false;
    }
    width = w;
    height = h;
    return true;
}

} // namespace kite

// Images from files and downloads (PNG, JPEG, TIFF, WebP, raw RGBA). The
// first byte names the format the caller gives (raw data is 16 x 16).

#include "FuzzSupport.h"

#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTGeometry.h"

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto format = static_cast<KTImage::EImageFormat>(data[0] % (KTImage::kFmtUnKnown + 1));
    auto* image = new KTImage();
    if (image->initWithImageData(data + 1, static_cast<int>(size - 1), format, 16, 16, 8))
        image->getColor4B(KTPoint(0, 0));
    image->release();
    return 0;
}

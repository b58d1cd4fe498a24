/*
 * Cuts a pixel region out of the held picture, row by row, and delivers the copy to the receiver.
 */
#include "kite/host/ImageCropper.h"

#include <cmath>
#include <cstring>

namespace kite {

ImageCropper::ImageCropper(Image image, const Rect& cropFrame, float scaleLimit)
    : m_image(std::move(image))
    , m_tCropFrame(cropFrame)
    , m_fScaleLimit(scaleLimit)
{
}

bool ImageCropper::crop(const Rect& region)
{
    // The edges are rounded, not the size: x 1.4 and width 2.4 give edges 1 and 4, so 3 columns,
    // where rounding the width alone would give 2.
    const long left = std::lround(region.x);
    const long top = std::lround(region.y);
    const long right = std::lround(region.x + region.width);
    const long bottom = std::lround(region.y + region.height);
    if (getPresentingViewController() == nullptr || left < 0 || top < 0 || right <= left || bottom <= top
        || right > long(m_image.width) || bottom > long(m_image.height))
        return false;
    Image cropped;
    cropped.width = static_cast<unsigned>(right - left);
    cropped.height = static_cast<unsigned>(bottom - top);
    cropped.rgba.resize(size_t(cropped.width) * cropped.height * 4);
    const size_t rowBytes = size_t(cropped.width) * 4;
    for (unsigned y = 0; y < cropped.height; ++y) {
        // Skips top + y full source rows, then left pixels. The bounds check above keeps the whole
        // row inside the picture.
        const unsigned char* from = &m_image.rgba[((size_t(top) + y) * m_image.width + size_t(left)) * 4];
        std::memcpy(&cropped.rgba[y * rowBytes], from, rowBytes);
    }
    return deliver(cropped);
}

} // namespace kite

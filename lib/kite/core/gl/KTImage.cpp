/*
 * Turns encoded files, raw pixels or text into one RGBA buffer, and reads or saves that buffer.
 * File loading funnels into initWithImageData, which picks a decoder by format; text has its own
 * entry. Each route builds its pixels separately and hands them to adopt only on success, so a
 * failed init leaves the earlier picture in place. saveToFile and the colour getters work on the
 * adopted buffer and refuse when there is none.
 */
#include "kite/core/gl/KTImage.h"

#include "kite/core/data/CZHelperFunc.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/core/platform/ios/KTBitmap.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTImageDecoder.h"
#include "kite/core/platform/ios/KTImageEncoder.h"
#include "kite/core/platform/ios/KTTextRasterizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include <webp/decode.h>

namespace kite {

namespace {

/// JPEG quality of saved images: the platform's 1.0 on libjpeg's scale.
constexpr int kSavedJpegQuality = 100;

bool isPngPath(const char* path)
{
    return strlen(path) > 3 && strstr(path, ".png") != nullptr;
}

/// Colour divided back by alpha, as an encoder of premultiplied pixels does.
unsigned char unmultiply(unsigned value, unsigned alpha)
{
    // Adding alpha / 2 rounds to nearest: value 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
    // colour larger than its alpha is clamped to 255, and zero alpha yields 0 instead of a
    // division by zero.
    return static_cast<unsigned char>(alpha == 0 ? 0 : std::min(255u, (value * 255 + alpha / 2) / alpha));
}

/// The pixels to write: R G B (alpha dropped) or R G B A with straight alpha.
std::unique_ptr<unsigned char[]> pixelsToSave(const unsigned char* rgba, size_t pixels,
                                              int channels, bool premultiplied)
{
    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[pixels * channels]);
    if (!out)
        return out;
    unsigned char* p = out.get();
    for (size_t i = 0; i < pixels; ++i, rgba += 4, p += channels) {
        // Only RGBA output is divided back. When alpha is dropped, premultiplied colours are
        // written as they are, which looks like the picture laid over black.
        bool unmultiplied = channels == 4 && premultiplied;
        for (int c = 0; c < 3; ++c)
            p[c] = unmultiplied ? unmultiply(rgba[c], rgba[3]) : rgba[c];
        if (channels == 4)
            p[3] = rgba[3];
    }
    return out;
}

} // namespace

KTImage::KTImage()
    : m_uWidth(0), m_uHeight(0), m_nBitsPerComponent(0), m_bHasAlpha(false), m_bPreMulti(false)
{
}

KTImage::~KTImage() = default;

bool KTImage::initWithImageFile(const char* path, EImageFormat format)
{
    if (path == nullptr) {
        KTLog("KTImage: no image path");
        return false;
    }
    // This lookup is what separates the two file loaders; the thread-safe one expects a path that
    // is already resolved.
    std::string fullPath = KTFileUtils::sharedFileUtils()->fullPathForFilename(path);
    return initWithImageFileThreadSafe(fullPath.c_str(), format);
}

bool KTImage::initWithImageFileThreadSafe(const char* fullPath, EImageFormat format)
{
    unsigned long size = 0;
    unsigned char* bytes = fullPath ? CZHelperFunc::getFileData(fullPath, "rb", &size) : nullptr;
    // The decoders take the length as an int, so larger files are refused before the cast below
    // could overflow. Freeing a null buffer here has no effect.
    if (bytes == nullptr || size > INT_MAX) {
        KTLog("KTImage: cannot read image file %s", fullPath ? fullPath : "(null)");
        free(bytes);
        return false;
    }
    // Width and height are 0 because encoded pictures carry their own size; with kFmtRawData this
    // call is therefore refused.
    bool ok = initWithImageData(bytes, int(size), format, 0, 0, 8);
    free(bytes);
    return ok;
}

bool KTImage::initWithImageData(const void* data, int length, EImageFormat format, int width,
                                int height, int bitsPerComponent)
{
    if (data == nullptr || length <= 0) {
        KTLog("KTImage: no image data");
        return false;
    }
    // Only these two formats steer the choice. A wrong hint among the others does no harm, since
    // the platform decoder goes by content.
    if (format == kFmtWebp)
        return initWithWebpData(data, length);
    if (format == kFmtRawData)
        return initWithRawData(data, length, width, height, bitsPerComponent);
    return initWithPlatformData(data, length);
}

bool KTImage::initWithPlatformData(const void* data, int length)
{
    KTBitmap bitmap;
    if (!KTImageDecoder::decode(static_cast<const unsigned char*>(data), size_t(length), bitmap))
        return false;
    // The decoder reports whether it premultiplied the colours, and that flag later decides
    // whether saveToFile must undo it.
    adopt(std::move(bitmap.data), bitmap.width, bitmap.height, 8, bitmap.premultiplied);
    return true;
}

bool KTImage::initWithWebpData(const void* data, int length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes, size_t(length), &features) != VP8_STATUS_OK) {
        KTLog("KTImage: WebP decoding failed: unreadable header");
        return false;
    }
    // The decoder writes every pixel or fails; a few bytes may claim a
    // picture of the largest size allowed and then run out.
    KTBitmap bitmap;
    // The header's signed sizes are clamped at 0 before the conversion, so a negative one cannot
    // turn into a huge unsigned value.
    if (!bitmap.allocate(unsigned(std::max(0, features.width)), unsigned(std::max(0, features.height)),
                         "KTImage: WebP decoding failed", KTBitmap::Fill::kUnset))
        return false;
    int stride = int(bitmap.width * 4);
    // Decodes straight into the bitmap, whose rows are packed at 4 bytes per pixel. libwebp's RGBA
    // output has straight alpha, hence the false passed to adopt.
    if (!WebPDecodeRGBAInto(bytes, size_t(length), bitmap.data.get(), bitmap.byteCount(), stride)) {
        KTLog("KTImage: WebP decoding failed");
        return false;
    }
    adopt(std::move(bitmap.data), bitmap.width, bitmap.height, 8, false);
    return true;
}

bool KTImage::initWithRawData(const void* data, int length, int width, int height,
                              int bitsPerComponent)
{
    // The size is checked before the multiplication below, so the byte count is computed only for
    // allowed dimensions.
    if (width <= 0 || height <= 0 || !KTBitmap::isSizeAllowed(unsigned(width), unsigned(height))) {
        KTLog("KTImage: raw data of %d x %d pixels refused", width, height);
        return false;
    }
    size_t size = size_t(width) * size_t(height) * 4;
    // Surplus bytes are accepted and ignored: 16 x 16 pixels need 1024 bytes, and only the first
    // 1024 are copied.
    if (size_t(length) < size) {
        KTLog("KTImage: raw data of %d bytes is too short for %d x %d pixels", length, width, height);
        return false;
    }
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[size]);
    if (!copy) {
        KTLog("KTImage: out of memory for %d x %d pixels", width, height);
        return false;
    }
    memcpy(copy.get(), data, size);
    // Raw bytes do not tell whether they are premultiplied, so the flag keeps its present value,
    // false on a new image. bitsPerComponent is merely recorded; the copy assumes 4 bytes per
    // pixel whatever it says.
    adopt(std::move(copy), unsigned(width), unsigned(height), bitsPerComponent, m_bPreMulti);
    return true;
}

bool KTImage::initWithString(const char* text, int width, int height, unsigned char align,
                             const char* fontName, int fontSize, float fillR, float fillG,
                             float fillB, bool shadow, float shadowDX, float shadowDY,
                             float /*shadowOpacity*/, float shadowBlur, bool stroke, float strokeR,
                             float strokeG, float strokeB, float strokeSize)
{
    KTTextRasterizer::Options options;
    options.width = width;
    options.height = height;
    options.align = align;
    // A null font name becomes an empty string, because a std::string must not be built from null.
    options.fontName = fontName ? fontName : "";
    options.fontSize = fontSize;
    options.fillR = fillR;
    options.fillG = fillG;
    options.fillB = fillB;
    options.shadow = shadow;
    options.shadowDX = shadowDX;
    options.shadowDY = shadowDY;
    options.shadowBlur = shadowBlur;
    options.stroke = stroke;
    options.strokeR = strokeR;
    options.strokeG = strokeG;
    options.strokeB = strokeB;
    options.strokeSize = strokeSize;
    KTBitmap bitmap;
    if (!KTTextRasterizer::rasterize(text, options, bitmap))
        return false;
    adopt(std::move(bitmap.data), bitmap.width, bitmap.height, 8, true);
    return true;
}

// The single place where the picture's fields change, so they always describe the same buffer. The
// previous pixels are freed by the move. Narrowing to unsigned short relies on callers having
// applied the size caps, and alpha is reported for every source because all of them deliver RGBA.
void KTImage::adopt(std::unique_ptr<unsigned char[]> data, unsigned width, unsigned height,
                    int bitsPerComponent, bool premultiplied)
{
    m_pData = std::move(data);
    m_uWidth = static_cast<unsigned short>(width);
    m_uHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = bitsPerComponent;
    m_bHasAlpha = true;
    m_bPreMulti = premultiplied;
}

bool KTImage::saveToFile(const char* path, bool isToRGB)
{
    if (path == nullptr || !m_pData) {
        KTLog("KTImage: nothing to save%s", path ? "" : " (no path)");
        return false;
    }
    bool png = isPngPath(path);
    // The conditional covers the whole && chain: 4 channels need a PNG path, alpha and isToRGB
    // false. A JPEG therefore gets 3, the layout writeJPEG is given without a channel argument.
    int channels = png && m_bHasAlpha && !isToRGB ? 4 : 3;
    auto pixels = pixelsToSave(m_pData.get(), size_t(m_uWidth) * m_uHeight, channels, m_bPreMulti);
    if (!pixels) {
        KTLog("KTImage: out of memory saving %s", path);
        return false;
    }
    if (png)
        return KTImageEncoder::writePNG(path, pixels.get(), m_uWidth, m_uHeight, channels);
    return KTImageEncoder::writeJPEG(path, pixels.get(), m_uWidth, m_uHeight, kSavedJpegQuality);
}

bool KTImage::pixelIndex(const KTPoint& point, size_t& index) const
{
    // Truncated toward zero and counted from 1; NaN and anything outside fail.
    if (!m_pData || !(point.x >= 1 && point.x < m_uWidth + 1.f && point.y >= 1 && point.y < m_uHeight + 1.f)) {
        KTLog("KTImage: no pixel at (%g, %g) of a %u x %u image", point.x, point.y, m_uWidth, m_uHeight);
        return false;
    }
    size_t x = size_t(point.x);
    size_t y = size_t(point.y);
    // In an image 100 pixels wide, (3.7, 2) truncates to column 3 of row 2 and gives (100 * 1 + 2)
    // * 4 = 408, the byte offset of its red component.
    index = (size_t(m_uWidth) * (y - 1) + (x - 1)) * 4;
    return true;
}

ktColor4B KTImage::getColor4B(const KTPoint& point)
{
    ktColor4B colour = {0, 0, 0, 0};
    size_t index = 0;
    if (pixelIndex(point, index)) {
        const unsigned char* p = m_pData.get() + index;
        // Components are returned as stored, so a premultiplied image answers with colours already
        // scaled by alpha.
        colour = {p[0], p[1], p[2], p[3]};
    }
    return colour;
}

ktColor4F KTImage::getColor4F(const KTPoint& point)
{
    ktColor4B c = getColor4B(point);
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}

} // namespace kite

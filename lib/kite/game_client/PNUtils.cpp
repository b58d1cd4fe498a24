#include "kite/game_client/PNUtils.h"

#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/core/platform/ios/KTBitmap.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTImageEncoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kite {

namespace {

constexpr int kJPEGQuality = 90;

// An image's bytes read as premultiplied floats, without a copy: a camera
// picture is large and only a small result is wanted.
struct SourcePixels
{
    explicit SourcePixels(KTImage* image)
        : bytes(image->getData())
        , width(image->getWidth())
        , height(image->getHeight())
        , premultiplied(image->isPremultipliedAlpha())
    {
    }

    /// Pixel index (row by row) as R, G, B, A from 0 to 1, colour premultiplied.
    void read(size_t index, float out[4]) const
    {
        const unsigned char* p = bytes + index * 4;
        const float alpha = p[3] / 255.0f;
        for (int c = 0; c < 3; ++c)
            out[c] = p[c] / 255.0f * (premultiplied ? 1.0f : alpha);
        out[3] = alpha;
    }

    const unsigned char* bytes;
    unsigned width;
    unsigned height;
    bool premultiplied;
};

// Pixels as four floats (R, G, B, A), colour premultiplied.
struct FloatPixels
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<float> data;
};

// A new autoreleased image of straight RGBA bytes; null when refused.
KTImage* imageOfBytes(const std::vector<unsigned char>& rgba, unsigned width, unsigned height)
{
    auto* image = new KTImage();
    image->autorelease();
    if (!image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), KTImage::kFmtRawData,
                                  static_cast<int>(width), static_cast<int>(height), 8))
        return nullptr;
    return image;
}

KTImage* imageOfPixels(const FloatPixels& pixels)
{
    const size_t count = size_t(pixels.width) * pixels.height;
    std::vector<unsigned char> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const float alpha = pixels.data[i * 4 + 3];
        for (int c = 0; c < 3; ++c) {
            const float straight = alpha > 0 ? pixels.data[i * 4 + c] / alpha : 0.0f;
            rgba[i * 4 + c] = static_cast<unsigned char>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
        }
        rgba[i * 4 + 3] = static_cast<unsigned char>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    }
    return imageOfBytes(rgba, pixels.width, pixels.height);
}

// The source pixels that make one output pixel along an axis, and how much each counts.
struct Taps
{
    long first = 0;
    std::vector<float> weights;
};

// Along one axis: the source of sourceSize pixels drawn from offset with the
// scale into outputSize pixels. A tent filter as wide as one source pixel
// when magnifying, as one output pixel when shrinking; output pixels whose
// centre falls outside the drawn source get nothing.
std::vector<Taps> axisTaps(unsigned sourceSize, unsigned outputSize, float offset, float scale)
{
    const float radius = std::max(1.0f, 1.0f / scale);
    std::vector<Taps> taps(outputSize);
    for (unsigned o = 0; o < outputSize; ++o) {
        const float centre = (float(o) + 0.5f - offset) / scale;
        if (centre < 0 || centre >= float(sourceSize))
            continue;
        const long first = std::max(0L, long(std::floor(centre - radius)));
        const long last = std::min(long(sourceSize) - 1, long(std::ceil(centre + radius)));
        float total = 0;
        for (long i = first; i <= last; ++i) {
            const float weight = std::max(0.0f, 1.0f - std::fabs(float(i) + 0.5f - centre) / radius);
            taps[o].weights.push_back(weight);
            total += weight;
        }
        taps[o].first = first;
        for (float& weight : taps[o].weights)
            weight = total > 0 ? weight / total : 0;
    }
    return taps;
}

// Draws source into a picture of width x height at (x, y) scaled by factor;
// the only intermediate is width x the source's height.
FloatPixels draw(const SourcePixels& source, unsigned width, unsigned height, float x, float y, float factor)
{
    const std::vector<Taps> columns = axisTaps(source.width, width, x, factor);
    const std::vector<Taps> rows = axisTaps(source.height, height, y, factor);
    // Across first (source rows x output columns), then down.
    std::vector<float> across(size_t(width) * source.height * 4, 0.0f);
    for (unsigned sy = 0; sy < source.height; ++sy) {
        for (unsigned ox = 0; ox < width; ++ox) {
            float* out = &across[(size_t(sy) * width + ox) * 4];
            const Taps& taps = columns[ox];
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                float in[4];
                source.read(size_t(sy) * source.width + size_t(taps.first) + k, in);
                for (int c = 0; c < 4; ++c)
                    out[c] += in[c] * taps.weights[k];
            }
        }
    }
    FloatPixels result{width, height, std::vector<float>(size_t(width) * height * 4, 0.0f)};
    for (unsigned oy = 0; oy < height; ++oy) {
        const Taps& taps = rows[oy];
        for (size_t k = 0; k < taps.weights.size(); ++k) {
            const float* in = &across[(size_t(taps.first) + k) * width * 4];
            float* out = &result.data[size_t(oy) * width * 4];
            for (size_t i = 0; i < size_t(width) * 4; ++i)
                out[i] += in[i] * taps.weights[k];
        }
    }
    return result;
}

bool hasPixels(KTImage* image)
{
    return image != nullptr && image->getData() != nullptr && image->getWidth() > 0 && image->getHeight() > 0;
}

// The picture as JPEG and back: the platform's way of dropping alpha.
KTImage* reencodedAsJPEG(KTImage* image)
{
    const SourcePixels pixels(image);
    const size_t count = size_t(pixels.width) * pixels.height;
    std::vector<unsigned char> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        float premultiplied[4];
        pixels.read(i, premultiplied);
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = static_cast<unsigned char>(std::lround(std::clamp(premultiplied[c], 0.0f, 1.0f) * 255));
    }
    std::vector<unsigned char> jpeg;
    if (!KTImageEncoder::encodeJPEG(rgb.data(), pixels.width, pixels.height, kJPEGQuality, jpeg))
        return nullptr;
    auto* decoded = new KTImage();
    decoded->autorelease();
    return decoded->initWithImageData(jpeg.data(), static_cast<int>(jpeg.size())) ? decoded : nullptr;
}

} // namespace

KTImage* PNUtils::imageByScalingToMaxSize(KTImage* image, int maxWidth)
{
    if (!hasPixels(image))
        return nullptr;
    const float width = image->getWidth();
    const float height = image->getHeight();
    if (width < float(maxWidth))
        return reencodedAsJPEG(image);
    const float m = float(maxWidth);
    const KTSize target = width > height ? KTSize(width * m / height, m) : KTSize(m, height * m / width);
    return imageByScalingAndCroppingForSourceImage(image, target);
}

KTImage* PNUtils::imageByScalingAndCroppingForSourceImage(KTImage* image, const KTSize& targetSize)
{
    const long width = std::lround(targetSize.width);
    const long height = std::lround(targetSize.height);
    if (!hasPixels(image) || width <= 0 || height <= 0 || !KTBitmap::isSizeAllowed(unsigned(width), unsigned(height))) {
        KTLog("could not scale image");
        return nullptr;
    }
    const float sourceWidth = image->getWidth();
    const float sourceHeight = image->getHeight();
    const float widthFactor = float(width) / sourceWidth;
    const float heightFactor = float(height) / sourceHeight;
    const float factor = std::max(widthFactor, heightFactor);
    float x = 0;
    float y = 0;
    if (widthFactor > heightFactor)
        y = (float(height) - sourceHeight * factor) * 0.5f;
    else if (heightFactor > widthFactor)
        x = (float(width) - sourceWidth * factor) * 0.5f;
    KTImage* scaled = imageOfPixels(draw(SourcePixels(image), unsigned(width), unsigned(height), x, y, factor));
    if (scaled == nullptr)
        KTLog("could not scale image");
    return scaled;
}

} // namespace kite

#pragma once
// A decoded picture in memory: 8 bits per component, 4 bytes per pixel
// (R, G, B, A in that order), rows top to bottom. Made by the platform decoder
// (PNG, JPEG, TIFF), by libwebp, from raw RGBA or by rendering text with a
// system font; writes itself as PNG or JPEG and answers the colour of a pixel.
//
// Decoding touches no GL state and may run on the texture loader thread.
// Sizes are capped (KTBitmap::kMaxSide, kMaxPixels): a bigger picture is
// refused rather than allocated.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktTypes.h"

#include <memory>

namespace kite {

class KTPoint;

class KTImage : public KTObject
{
public:
    /// The script-visible image formats.
    enum EImageFormat {
        kFmtJpg = 0,
        kFmtPng,
        kFmtTiff,
        kFmtWebp,
        kFmtRawData,
        kFmtUnKnown
    };

    KTImage();
    /// Frees the pixels.
    ~KTImage() override;

    /// Resolves path through the file utilities, reads it (deciphering packed
    /// files) and decodes it. False when nothing was read or decoding fails.
    bool initWithImageFile(const char* path, EImageFormat format = kFmtPng);
    /// As initWithImageFile for a full path, without touching the path cache:
    /// safe on the texture loader thread.
    bool initWithImageFileThreadSafe(const char* fullPath, EImageFormat format = kFmtPng);
    /// kFmtWebp decodes with libwebp; kFmtRawData copies width x height x 4
    /// bytes of RGBA (length must hold them); any other format goes to the
    /// platform decoder, which recognises PNG, JPEG and TIFF by content.
    /// False, with the image unchanged, for null data, length <= 0 or data
    /// that does not decode.
    bool initWithImageData(const void* data, int length, EImageFormat format = kFmtUnKnown,
                           int width = 0, int height = 0, int bitsPerComponent = 8);
    /// Renders text (UTF-8) with the system font fontName of fontSize pixels
    /// into a premultiplied image (see KTTextRasterizer for sizes, margins and
    /// alignment). align: high nibble vertical (1 top, 2 bottom, 3 centre),
    /// low nibble horizontal (1 left, 2 right, 3 centre). Colours are 0 to 1;
    /// shadowOpacity is accepted and unused, as on the platform.
    bool initWithString(const char* text, int width = 0, int height = 0,
                        unsigned char align = 0x33, const char* fontName = nullptr,
                        int fontSize = 0, float fillR = 1, float fillG = 1, float fillB = 1,
                        bool shadow = false, float shadowDX = 0, float shadowDY = 0,
                        float shadowOpacity = 0, float shadowBlur = 0, bool stroke = false,
                        float strokeR = 1, float strokeG = 1, float strokeB = 1,
                        float strokeSize = 1);

    /// PNG when path contains ".png" (case-sensitive, anywhere; never for
    /// paths of 3 characters or fewer), JPEG of full quality otherwise. Alpha
    /// is kept only for PNG with isToRGB false. True only when the file was
    /// written whole.
    bool saveToFile(const char* path, bool isToRGB = true);

    /// The pixel at (x, y) counted from 1 (truncated to integers), rows from
    /// the first in memory. Outside the image: all zero, with a log line.
    ktColor4B getColor4B(const KTPoint& point);
    /// getColor4B with each component divided by 255.
    ktColor4F getColor4F(const KTPoint& point);

    virtual unsigned short getWidth() { return m_uWidth; }
    virtual unsigned short getHeight() { return m_uHeight; }
    virtual int getBitsPerComponent() { return m_nBitsPerComponent; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isPremultipliedAlpha() const { return m_bPreMulti; }
    /// width x height x 4 bytes, owned by the image; null before a successful init.
    unsigned char* getData() { return m_pData.get(); }

private:
    bool initWithWebpData(const void* data, int length);
    bool initWithRawData(const void* data, int length, int width, int height, int bitsPerComponent);
    bool initWithPlatformData(const void* data, int length);
    /// Takes pixels of width x height (both within the size caps).
    void adopt(std::unique_ptr<unsigned char[]> data, unsigned width, unsigned height,
               int bitsPerComponent, bool premultiplied);
    bool pixelIndex(const KTPoint& point, size_t& index) const;

    unsigned short m_uWidth;
    unsigned short m_uHeight;
    int m_nBitsPerComponent;
    std::unique_ptr<unsigned char[]> m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;
};

} // namespace kite

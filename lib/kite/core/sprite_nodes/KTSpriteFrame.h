#pragma once
// One named rectangle of a texture, as a sprite sheet describes it: where it
// lies, whether it is stored turned by 90 degrees, its trim offset and its
// untrimmed (source) size. Each value is kept in points and in pixels
// (pixels = points x the director's content scale factor). The texture is
// either held (retained) or obtained on demand from the texture cache by file
// name. Main thread only.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite {

class KTTexture2D;

class KTSpriteFrame : public KTObject
{
public:
    /// Frame on an image file; rect in points. Autoreleased.
    static KTSpriteFrame* create(const char* filename, const KTRect& rect);
    /// Full form on an image file; every value in pixels. Autoreleased.
    static KTSpriteFrame* create(const char* filename, const KTRect& rectInPixels, bool rotated,
                                 const KTPoint& offsetInPixels, const KTSize& originalSizeInPixels);
    /// Frame on a texture; rect in points. Autoreleased.
    static KTSpriteFrame* createWithTexture(KTTexture2D* texture, const KTRect& rect);
    /// Full form on a texture; every value in pixels. Autoreleased.
    static KTSpriteFrame* createWithTexture(KTTexture2D* texture, const KTRect& rectInPixels,
                                            bool rotated, const KTPoint& offsetInPixels,
                                            const KTSize& originalSizeInPixels);

    KTSpriteFrame() = default;
    /// Releases the texture.
    ~KTSpriteFrame() override;

    /// rect in points; not rotated, no offset, original size = the rect's.
    bool initWithTexture(KTTexture2D* texture, const KTRect& rect);
    /// Retains texture (may be null); values in pixels. Always true.
    bool initWithTexture(KTTexture2D* texture, const KTRect& rectInPixels, bool rotated,
                         const KTPoint& offsetInPixels, const KTSize& originalSizeInPixels);
    bool initWithTextureFilename(const char* filename, const KTRect& rect);
    /// No texture: it comes from the texture cache by this file name on demand.
    bool initWithTextureFilename(const char* filename, const KTRect& rectInPixels, bool rotated,
                                 const KTPoint& offsetInPixels, const KTSize& originalSizeInPixels);

    /// In points; the setter also sets the pixel rect.
    const KTRect& getRect() const { return m_tRect; }
    void setRect(const KTRect& rect);
    /// In pixels; the setter also sets the point rect.
    const KTRect& getRectInPixels() const { return m_tRectInPixels; }
    void setRectInPixels(const KTRect& rectInPixels);
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool bRotated) { m_bRotated = bRotated; }
    /// In points; the setter also sets the pixel offset.
    const KTPoint& getOffset() const { return m_tOffset; }
    void setOffset(const KTPoint& offset);
    /// In pixels; the setter also sets the point offset.
    const KTPoint& getOffsetInPixels() const { return m_tOffsetInPixels; }
    void setOffsetInPixels(const KTPoint& offsetInPixels);
    /// The two original sizes are independent: each setter changes one.
    const KTSize& getOriginalSize() const { return m_tOriginalSize; }
    void setOriginalSize(const KTSize& size) { m_tOriginalSize = size; }
    const KTSize& getOriginalSizeInPixels() const { return m_tOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const KTSize& size) { m_tOriginalSizeInPixels = size; }

    /// The held texture; else, with a file name, the texture cache's texture
    /// for it (not kept: every call asks the cache); else null.
    KTTexture2D* getTexture();
    /// Retains the new texture (null allowed) and releases the old one.
    void setTexture(KTTexture2D* texture);
    /// Empty when the frame was made on a texture.
    const std::string& getTextureFilename() const { return m_sTextureFilename; }

    /// A new frame owned by the caller with the same file name, pixel values,
    /// rotation and texture.
    KTObject* copyWithZone(KTZone* pZone) override;

private:
    KTPoint m_tOffset;
    KTSize m_tOriginalSize;
    KTRect m_tRectInPixels;
    bool m_bRotated = false;
    KTRect m_tRect;
    KTPoint m_tOffsetInPixels;
    KTSize m_tOriginalSizeInPixels;
    /// Retained; may be null when only the file name is known.
    KTTexture2D* m_pTexture = nullptr;
    std::string m_sTextureFilename;
};

} // namespace kite

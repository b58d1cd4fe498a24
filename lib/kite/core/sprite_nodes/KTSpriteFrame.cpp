/*
 * Fills sprite frames and keeps their point and pixel values in step. The create functions
 * allocate a frame, run one of the init overloads and autorelease the result; the short overloads
 * convert a point rect to pixels and go on to the full ones, so the fields are filled in one
 * place. The full file name form in turn runs the texture form with no texture, then stores the
 * name. getTexture later decides between the held texture and the cache.
 */
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTZone.h"
#include "kite/core/sprite_nodes/KTContentScale.h"

namespace kite {

namespace {
/// Autoreleases a frame that its initialiser has filled.
KTSpriteFrame* autoreleased(KTSpriteFrame* pFrame)
{
    // The reference from new goes to the autorelease pool, so a caller that wants to keep the
    // frame has to retain it. autorelease returns the base type, hence the cast.
    return static_cast<KTSpriteFrame*>(pFrame->autorelease());
}
} // namespace

KTSpriteFrame* KTSpriteFrame::create(const char* filename, const KTRect& rect)
{
    KTSpriteFrame* pFrame = new KTSpriteFrame();
    pFrame->initWithTextureFilename(filename, rect);
    return autoreleased(pFrame);
}

KTSpriteFrame* KTSpriteFrame::create(const char* filename, const KTRect& rectInPixels, bool rotated,
                                     const KTPoint& offsetInPixels, const KTSize& originalSizeInPixels)
{
    KTSpriteFrame* pFrame = new KTSpriteFrame();
    pFrame->initWithTextureFilename(filename, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return autoreleased(pFrame);
}

KTSpriteFrame* KTSpriteFrame::createWithTexture(KTTexture2D* texture, const KTRect& rect)
{
    KTSpriteFrame* pFrame = new KTSpriteFrame();
    pFrame->initWithTexture(texture, rect);
    return autoreleased(pFrame);
}

KTSpriteFrame* KTSpriteFrame::createWithTexture(KTTexture2D* texture, const KTRect& rectInPixels,
                                                bool rotated, const KTPoint& offsetInPixels,
                                                const KTSize& originalSizeInPixels)
{
    KTSpriteFrame* pFrame = new KTSpriteFrame();
    pFrame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return autoreleased(pFrame);
}

KTSpriteFrame::~KTSpriteFrame()
{
    if (m_pTexture != nullptr)
        m_pTexture->release();
}

bool KTSpriteFrame::initWithTexture(KTTexture2D* texture, const KTRect& rect)
{
    // With a content scale factor of 2, a rect of 32 x 32 points becomes 64 x 64 pixels, and that
    // converted size also serves as the original size.
    const KTRect rectInPixels = ktRectPointsToPixels(rect);
    return initWithTexture(texture, rectInPixels, false, KTPointZero, rectInPixels.size);
}

bool KTSpriteFrame::initWithTexture(KTTexture2D* texture, const KTRect& rectInPixels, bool rotated,
                                    const KTPoint& offsetInPixels, const KTSize& originalSizeInPixels)
{
    // The setters derive the point values from the pixel ones, so the scale factor in force now is
    // baked in; a later change of factor does not reach this frame.
    setTexture(texture);
    setRectInPixels(rectInPixels);
    setOffsetInPixels(offsetInPixels);
    m_tOriginalSizeInPixels = originalSizeInPixels;
    m_tOriginalSize = originalSizeInPixels / ktContentScaleFactor();
    m_bRotated = rotated;
    return true;
}

bool KTSpriteFrame::initWithTextureFilename(const char* filename, const KTRect& rect)
{
    const KTRect rectInPixels = ktRectPointsToPixels(rect);
    return initWithTextureFilename(filename, rectInPixels, false, KTPointZero, rectInPixels.size);
}

bool KTSpriteFrame::initWithTextureFilename(const char* filename, const KTRect& rectInPixels,
                                            bool rotated, const KTPoint& offsetInPixels,
                                            const KTSize& originalSizeInPixels)
{
    // Passing null also lets go of a texture held from an earlier setup, which would otherwise win
    // over the file name in getTexture.
    initWithTexture(nullptr, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    // A std::string must not be built from a null pointer, so a null name is stored as an empty
    // one.
    m_sTextureFilename = filename != nullptr ? filename : "";
    return true;
}

void KTSpriteFrame::setRect(const KTRect& rect)
{
    m_tRect = rect;
    m_tRectInPixels = ktRectPointsToPixels(rect);
}

void KTSpriteFrame::setRectInPixels(const KTRect& rectInPixels)
{
    m_tRectInPixels = rectInPixels;
    m_tRect = ktRectPixelsToPoints(rectInPixels);
}

void KTSpriteFrame::setOffset(const KTPoint& offset)
{
    m_tOffset = offset;
    // At a scale factor of 2, an offset of (3, 4) points is stored as (6, 8) pixels.
    m_tOffsetInPixels = offset * ktContentScaleFactor();
}

void KTSpriteFrame::setOffsetInPixels(const KTPoint& offsetInPixels)
{
    m_tOffsetInPixels = offsetInPixels;
    m_tOffset = offsetInPixels / ktContentScaleFactor();
}

KTTexture2D* KTSpriteFrame::getTexture()
{
    if (m_pTexture != nullptr)
        return m_pTexture;
    if (!m_sTextureFilename.empty())
        return KTTextureCache::sharedTextureCache()->addImage(m_sTextureFilename.c_str());
    return nullptr;
}

void KTSpriteFrame::setTexture(KTTexture2D* texture)
{
    if (texture == m_pTexture)
        return;
    ktAssignRetained(m_pTexture, texture);
}

KTObject* KTSpriteFrame::copyWithZone(KTZone*)
{
    KTSpriteFrame* pCopy = new KTSpriteFrame();
    // The init call leaves the copy without a texture, so setTexture has to come after it. The
    // point values are worked out again from the pixel ones.
    pCopy->initWithTextureFilename(m_sTextureFilename.c_str(), m_tRectInPixels, m_bRotated,
                                   m_tOffsetInPixels, m_tOriginalSizeInPixels);
    pCopy->setTexture(m_pTexture);
    return pCopy;
}

} // namespace kite

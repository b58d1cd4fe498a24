/*
 * Keeps a source image and turns it into a filtered texture, one off-screen pass per filter. The
 * factories all end in createWithSource, which stores the source on an empty sprite. When a list
 * is set, updateFilters checks it, then has passSprite build a one-filter sprite for each pass and
 * bakes it, feeding each result into the next pass. Only the last texture reaches this sprite, so
 * drawing it afterwards runs no filter. The source stays retained, which lets every new list start
 * again from the unfiltered image.
 */
#include "kite/external/extra/filters/KTFilteredSpriteWithMulti.h"

#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/external/extra/filters/KTFilter.h"
#include "kite/external/extra/filters/KTFilterBaking.h"
#include "kite/external/extra/filters/KTFilteredSpriteWithOne.h"

#include <cmath>

namespace kite::extension {

namespace {

KTRect wholeTexture(KTTexture2D* texture)
{
    // A null texture, such as one from a null file name, yields a zero rect, so the factories need
    // no check of their own.
    const KTSize size = texture != nullptr ? texture->getContentSize() : KTSizeZero;
    return KTRect(0, 0, size.width, size.height);
}

KTTexture2D* textureOfFile(const char* pszFileName)
{
    return pszFileName != nullptr ? KTTextureCache::sharedTextureCache()->addImage(pszFileName) : nullptr;
}

} // namespace

KTFilteredSpriteWithMulti* KTFilteredSpriteWithMulti::create()
{
    return createWithSource(nullptr, KTRectZero, nullptr);
}

KTFilteredSpriteWithMulti* KTFilteredSpriteWithMulti::create(const char* pszFileName)
{
    KTTexture2D* texture = textureOfFile(pszFileName);
    return createWithSource(texture, wholeTexture(texture), nullptr);
}

KTFilteredSpriteWithMulti* KTFilteredSpriteWithMulti::create(const char* pszFileName, const KTRect& rect)
{
    return createWithSource(textureOfFile(pszFileName), rect, nullptr);
}

KTFilteredSpriteWithMulti* KTFilteredSpriteWithMulti::createWithTexture(KTTexture2D* pTexture)
{
    return createWithSource(pTexture, wholeTexture(pTexture), nullptr);
}

KTFilteredSpriteWithMulti* KTFilteredSpriteWithMulti::createWithTexture(KTTexture2D* pTexture, const KTRect& rect)
{
    return createWithSource(pTexture, rect, nullptr);
}

KTFilteredSpriteWithMulti* KTFilteredSpriteWithMulti::createWithSpriteFrame(KTSpriteFrame* pSpriteFrame)
{
    return createWithSource(nullptr, KTRectZero, pSpriteFrame);
}

KTFilteredSpriteWithMulti* KTFilteredSpriteWithMulti::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    return createWithSpriteFrame(KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName));
}

KTFilteredSpriteWithMulti* KTFilteredSpriteWithMulti::createWithSource(KTTexture2D* texture, const KTRect& rect,
                                                                    KTSpriteFrame* frame)
{
    auto* sprite = new KTFilteredSpriteWithMulti();
    // The sprite is initialised empty, and the source is attached only after that succeeds, so a
    // failed initialisation retains nothing.
    if (!ktAutoreleasedIf(sprite, sprite->init()))
        return nullptr;
    ktAssignRetained(sprite->m_pSourceTexture, texture);
    ktAssignRetained(sprite->m_pSourceFrame, frame);
    sprite->m_tSourceRect = rect;
    return sprite;
}

KTFilteredSpriteWithMulti::~KTFilteredSpriteWithMulti()
{
    if (m_pSourceTexture != nullptr)
        m_pSourceTexture->release();
    if (m_pSourceFrame != nullptr)
        m_pSourceFrame->release();
}

void KTFilteredSpriteWithMulti::setFilter(KTFilter*) {}

void KTFilteredSpriteWithMulti::clearFilter()
{
    dropFilters();
    // The texture takes precedence over the frame. Without either, the sprite goes on showing what
    // it showed before.
    if (m_pSourceTexture != nullptr)
        initWithTexture(m_pSourceTexture, m_tSourceRect);
    else if (m_pSourceFrame != nullptr)
        initWithSpriteFrame(m_pSourceFrame);
}

KTSize KTFilteredSpriteWithMulti::passSize() const
{
    // This is the size of the whole texture, not of m_tSourceRect, matching pass 0, which draws
    // the whole texture. The rect is used only by clearFilter.
    if (m_pSourceTexture != nullptr)
        return m_pSourceTexture->getContentSize();
    if (m_pSourceFrame != nullptr)
        return m_pSourceFrame->getRect().size;
    return KTSizeZero;
}

KTSprite* KTFilteredSpriteWithMulti::passSprite(unsigned int pass, KTTexture2D* previous, KTFilter* filter)
{
    // Pass 0 draws the source; later passes draw the previous result and no longer touch the
    // source. For a rotated frame this call does a bake of its own, which is finished before the
    // caller starts drawing the pass.
    KTFilteredSpriteWithOne* sprite = pass > 0 ? KTFilteredSpriteWithOne::createWithTexture(previous)
                                      : m_pSourceTexture != nullptr
                                          ? KTFilteredSpriteWithOne::createWithTexture(m_pSourceTexture)
                                          : KTFilteredSpriteWithOne::createWithSpriteFrame(m_pSourceFrame);
    if (sprite == nullptr)
        return nullptr;
    sprite->setFilter(filter);
    sprite->setAnchorPoint(KTPointZero);
    return sprite;
}

bool KTFilteredSpriteWithMulti::updateFilters()
{
    const KTSize size = passSize();
    if (m_pSourceTexture == nullptr && m_pSourceFrame == nullptr) {
        KTLog("KTFilteredSpriteWithMulti: no source image to filter");
        return false;
    }
    // Checking the whole list up front means getFilter(i) cannot return null in the loop, and a
    // bad element is found before any pass is baked.
    if (!listHoldsOnlyFilters())
        return false;
    const unsigned int count = m_pFilters != nullptr ? m_pFilters->count() : 0;
    // Fractions are cut off, so a source of 33.5 by 20.9 points is baked at 33 by 20. The one
    // target serves all passes.
    KTRenderTexture* target = ktFilterBakeTarget(KTSize(std::trunc(size.width), std::trunc(size.height)));
    if (target == nullptr)
        return false;
    // Each pass samples the texture baked by the one before.
    KTTexture2D* baked = nullptr;
    for (unsigned int i = 0; i < count; ++i) {
        KTSprite* sprite = passSprite(i, baked, getFilter(i));
        baked = sprite != nullptr ? ktFilterBake(target, {sprite}) : nullptr;
        // Leaving here skips initWithTexture below, so a chain that breaks halfway keeps the
        // previous image on screen.
        if (baked == nullptr) {
            KTLog("KTFilteredSpriteWithMulti: pass %u of the filter chain failed", i);
            return false;
        }
    }
    // With an empty list the loop never runs and baked is still null, which is how the sprite
    // becomes empty.
    initWithTexture(baked);
    return true;
}

} // namespace kite::extension

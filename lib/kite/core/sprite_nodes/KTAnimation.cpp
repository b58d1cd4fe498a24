/*
 * Builds frame lists and keeps a running total of delay units beside them, so the duration is one
 * product rather than a walk over the frames. Both initialisers start from a fresh array and
 * append to it: sprite frames are wrapped in new one-unit frames, while existing animation frames
 * are copied, so later changes to the originals do not reach this animation. The appends are what
 * raise the total.
 */
#include "kite/core/sprite_nodes/KTAnimation.h"

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTAnimationFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

namespace kite {

KTAnimation* KTAnimation::create()
{
    auto* pAnimation = new KTAnimation();
    return ktAutoreleasedIf(pAnimation, pAnimation->init());
}

KTAnimation* KTAnimation::createWithSpriteFrames(KTArray* arrayOfSpriteFrameNames, float delay)
{
    auto* pAnimation = new KTAnimation();
    return ktAutoreleasedIf(pAnimation, pAnimation->initWithSpriteFrames(arrayOfSpriteFrameNames, delay));
}

KTAnimation* KTAnimation::create(KTArray* arrayOfAnimationFrameNames, float delayPerUnit, unsigned int loops)
{
    auto* pAnimation = new KTAnimation();
    return ktAutoreleasedIf(pAnimation,
                            pAnimation->initWithAnimationFrames(arrayOfAnimationFrameNames, delayPerUnit, loops));
}

KTAnimation::~KTAnimation()
{
    if (m_pFrames != nullptr)
        m_pFrames->release();
}

bool KTAnimation::init()
{
    // Takes the sprite-frame path with no array, which leaves an empty frame list rather than a
    // null one.
    return initWithSpriteFrames(nullptr, 0.0f);
}

bool KTAnimation::initWithSpriteFrames(KTArray* pFrames, float delay)
{
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    KTArray* pNewFrames = KTArray::create();
    // The new list must be in place before the loop, because addSpriteFrame appends to m_pFrames.
    setFrames(pNewFrames);
    const unsigned int count = pFrames == nullptr ? 0 : pFrames->count();
    for (unsigned int i = 0; i < count; ++i) {
        KTObject* pObject = pFrames->objectAtIndex(i);
        if (pObject == nullptr)
            break;
        auto* pSpriteFrame = dynamic_cast<KTSpriteFrame*>(pObject);
        if (pSpriteFrame == nullptr) {
            KTLog("KTAnimation: element %u is not a sprite frame; skipped", i);
            continue;
        }
        addSpriteFrame(pSpriteFrame);
    }
    return true;
}

bool KTAnimation::initWithAnimationFrames(KTArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    KTArray* pNewFrames = KTArray::create();
    setFrames(pNewFrames);
    const unsigned int count = arrayOfAnimationFrames == nullptr ? 0 : arrayOfAnimationFrames->count();
    for (unsigned int i = 0; i < count; ++i) {
        // The cast turns a null element into a null frame, so here a null is skipped like a wrong
        // type and does not end the list.
        auto* pFrame = dynamic_cast<KTAnimationFrame*>(arrayOfAnimationFrames->objectAtIndex(i));
        if (pFrame == nullptr) {
            KTLog("KTAnimation: element %u is not an animation frame; skipped", i);
            continue;
        }
        // The array takes its own reference to the copy; the release then drops the first one,
        // leaving the array as owner.
        KTObject* pCopy = pFrame->copy();
        pNewFrames->addObject(pCopy);
        pCopy->release();
        // Frames of 1, 2 and 0.5 units add up to 3.5; at 0.1 seconds per unit getDuration gives
        // 0.35.
        m_fTotalDelayUnits += pFrame->getDelayUnits();
    }
    return true;
}

void KTAnimation::addSpriteFrame(KTSpriteFrame* pFrame)
{
    if (pFrame == nullptr) {
        KTLog("KTAnimation: addSpriteFrame needs a sprite frame");
        return;
    }
    // Reached when no initialiser has run or the list was set to null.
    if (m_pFrames == nullptr)
        setFrames(KTArray::create());
    auto* pAnimationFrame = new KTAnimationFrame();
    pAnimationFrame->initWithSpriteFrame(pFrame, 1.0f, nullptr);
    m_pFrames->addObject(pAnimationFrame);
    pAnimationFrame->release();
    m_fTotalDelayUnits += 1.0f;
}

void KTAnimation::addSpriteFrameWithFileName(const char* pszFileName)
{
    KTTexture2D* pTexture = KTTextureCache::sharedTextureCache()->addImage(pszFileName);
    if (pTexture == nullptr)
        return;
    KTRect rect;
    // The size is in points, the unit sprite-frame rectangles use here.
    rect.size = pTexture->getContentSize();
    addSpriteFrame(KTSpriteFrame::createWithTexture(pTexture, rect));
}

void KTAnimation::addSpriteFrameWithTexture(KTTexture2D* pobTexture, const KTRect& rect)
{
    if (pobTexture == nullptr) {
        KTLog("KTAnimation: addSpriteFrameWithTexture needs a texture");
        return;
    }
    addSpriteFrame(KTSpriteFrame::createWithTexture(pobTexture, rect));
}

float KTAnimation::getDuration()
{
    return m_fTotalDelayUnits * m_fDelayPerUnit;
}

void KTAnimation::setFrames(KTArray* pFrames)
{
    if (pFrames != m_pFrames)
        ktAssignRetained(m_pFrames, pFrames);
}

KTObject* KTAnimation::copyWithZone(KTZone*)
{
    auto* pCopy = new KTAnimation();
    // The total is counted again from the frames, so it fits the copied list even after a
    // setFrames on the source. The restore flag is not a parameter and has to be set separately.
    pCopy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    pCopy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return pCopy;
}

} // namespace kite

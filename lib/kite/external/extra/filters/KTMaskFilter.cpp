/*
 * Bakes a mask into a sprite's texture once, on the CPU side of the filter chain's setup, instead
 * of shading at draw time. The setters only record the mask's name and kind; initSprite resolves
 * them, draws mask and image into an offscreen target and swaps the sprite's texture for the
 * result. Each failure path returns before the swap.
 */
#include "kite/external/extra/filters/KTMaskFilter.h"

#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/external/extra/filters/KTFilterBaking.h"
#include "kite/external/extra/filters/KTFilteredSprite.h"

namespace kite::extension {

namespace {

/// Drawn from the target's lower-left corner with the blend function.
void placeForBaking(KTSprite* sprite, GLenum source, GLenum destination)
{
    sprite->setAnchorPoint(KTPointZero);
    sprite->setPosition(KTPointZero);
    sprite->setBlendFunc({source, destination});
}

} // namespace

KTMaskFilter* KTMaskFilter::create()
{
    auto* filter = new KTMaskFilter();
    filter->autorelease();
    return filter;
}

KTMaskFilter* KTMaskFilter::create(KTString* maskName)
{
    KTMaskFilter* filter = create();
    filter->setParameter(maskName);
    return filter;
}

KTMaskFilter* KTMaskFilter::createWithSpriteFrameName(KTString* maskName)
{
    KTMaskFilter* filter = create(maskName);
    // Setting the flag after create is early enough, since the name is not looked up until
    // initSprite.
    filter->setIsSpriteFrame(true);
    return filter;
}

KTMaskFilter::~KTMaskFilter()
{
    if (m_pMaskName != nullptr)
        m_pMaskName->release();
}

void KTMaskFilter::setParameter(KTString* maskName)
{
    ktAssignRetained(m_pMaskName, maskName);
}

void KTMaskFilter::initSprite(KTFilteredSprite* sprite)
{
    if (!hasSprite(sprite, "KTMaskFilter"))
        return;
    if (m_pMaskName == nullptr) {
        KTLog("KTMaskFilter: no mask, the sprite is left as it is");
        return;
    }
    const char* name = m_pMaskName->getCString();
    KTSprite* mask = m_bIsSpriteFrame ? KTSprite::createWithSpriteFrameName(name) : KTSprite::create(name);
    KTTexture2D* texture = sprite->getTexture();
    // A separate sprite over the same texture is drawn, so that placing it and changing its blend
    // function leave the filtered sprite's own settings alone.
    KTSprite* image = texture != nullptr ? KTSprite::createWithTexture(texture) : nullptr;
    if (mask == nullptr || image == nullptr) {
        KTLog("KTMaskFilter: the mask %s or the sprite's texture cannot be drawn, the sprite is left as it is", name);
        return;
    }
    // The mask overwrites the target; the image's colour is then multiplied
    // by the mask's alpha already there.
    placeForBaking(mask, GL_ONE, GL_ZERO);
    // The result is source x destination alpha + 0: an image value of 0.8 over a mask alpha of 0.5
    // becomes 0.4. This needs the mask drawn first, hence its place ahead of the image in the
    // list.
    placeForBaking(image, GL_DST_ALPHA, GL_ZERO);
    KTRenderTexture* target = ktFilterBakeTarget(image->getContentSize());
    KTTexture2D* masked = target != nullptr ? ktFilterBake(target, {mask, image}) : nullptr;
    // A missing target or a failed bake ends here with the sprite's old texture still in place.
    if (masked != nullptr)
        sprite->setTexture(masked);
}

} // namespace kite::extension

/*
 * Draws a sprite through the program of a single filter. The factories differ only in the
 * initialiser they pass to makeSprite, with frames taking a detour that bakes rotated ones
 * upright. setFilter wraps the filter in a list and stores it through the base class, which calls
 * updateFilters to install the filter's program. From then on each draw reaches drawFilter, which
 * lets the filter write its uniforms as long as that program is still the sprite's.
 */
#include "kite/external/extra/filters/KTFilteredSpriteWithOne.h"

#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/external/extra/filters/KTFilter.h"
#include "kite/external/extra/filters/KTFilterBaking.h"

#include <cmath>

namespace kite::extension {

namespace {

// The initialiser runs before makeSprite returns, so the lambdas can safely capture the factories'
// arguments by reference. Its result decides whether the caller gets the autoreleased sprite or
// null.
template <typename Init> KTFilteredSpriteWithOne* makeSprite(Init init)
{
    auto* sprite = new KTFilteredSpriteWithOne();
    return ktAutoreleasedIf(sprite, init(sprite));
}

} // namespace

KTFilteredSpriteWithOne* KTFilteredSpriteWithOne::create()
{
    return makeSprite([](KTFilteredSpriteWithOne* s) { return s->init(); });
}

KTFilteredSpriteWithOne* KTFilteredSpriteWithOne::create(const char* pszFileName)
{
    return makeSprite([&](KTFilteredSpriteWithOne* s) { return s->initWithFile(pszFileName); });
}

KTFilteredSpriteWithOne* KTFilteredSpriteWithOne::create(const char* pszFileName, const KTRect& rect)
{
    return makeSprite([&](KTFilteredSpriteWithOne* s) { return s->initWithFile(pszFileName, rect); });
}

KTFilteredSpriteWithOne* KTFilteredSpriteWithOne::createWithTexture(KTTexture2D* pTexture)
{
    return makeSprite([&](KTFilteredSpriteWithOne* s) { return s->initWithTexture(pTexture); });
}

KTFilteredSpriteWithOne* KTFilteredSpriteWithOne::createWithTexture(KTTexture2D* pTexture, const KTRect& rect)
{
    return makeSprite([&](KTFilteredSpriteWithOne* s) { return s->initWithTexture(pTexture, rect); });
}

KTFilteredSpriteWithOne* KTFilteredSpriteWithOne::createWithSpriteFrame(KTSpriteFrame* pSpriteFrame)
{
    return makeSprite([&](KTFilteredSpriteWithOne* s) { return s->initWithUprightFrame(pSpriteFrame); });
}

KTFilteredSpriteWithOne* KTFilteredSpriteWithOne::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    return createWithSpriteFrame(KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName));
}

bool KTFilteredSpriteWithOne::initWithUprightFrame(KTSpriteFrame* pSpriteFrame)
{
    if (pSpriteFrame == nullptr)
        return false;
    if (!pSpriteFrame->isRotated())
        return initWithSpriteFrame(pSpriteFrame);
    // A plain sprite undoes the atlas rotation when it draws, so baking it gives a texture whose
    // coordinates run along the image's own axes. Its content size is used for the target, with
    // fractions cut off: 50.5 by 20 becomes 50 by 20.
    KTSprite* upright = KTSprite::createWithSpriteFrame(pSpriteFrame);
    if (upright == nullptr)
        return false;
    const KTSize size = upright->getContentSize();
    upright->setAnchorPoint(KTPointZero);
    upright->setPosition(KTPointZero);
    KTRenderTexture* target = ktFilterBakeTarget(KTSize(std::trunc(size.width), std::trunc(size.height)));
    KTTexture2D* texture = target != nullptr ? ktFilterBake(target, {upright}) : nullptr;
    return texture != nullptr && initWithTexture(texture);
}

KTFilter* KTFilteredSpriteWithOne::getFilter(unsigned int)
{
    return KTFilteredSprite::getFilter(0);
}

void KTFilteredSpriteWithOne::setFilter(KTFilter* filter)
{
    if (filter == nullptr) {
        KTLog("KTFilteredSpriteWithOne: setFilter without a filter is ignored");
        return;
    }
    // The call must name the base class: this class overrides setFilters with an empty body, so an
    // unqualified call would discard the filter.
    KTFilteredSprite::setFilters(KTArray::createWithObject(filter));
}

void KTFilteredSpriteWithOne::setFilters(KTArray*) {}

void KTFilteredSpriteWithOne::clearFilter()
{
    dropFilters();
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
}

void KTFilteredSpriteWithOne::drawFilter()
{
    // The list is shared with whoever handed it over and may have grown or shrunk since it was
    // applied, so the count is checked on every draw.
    if (m_pFilters == nullptr || m_pFilters->count() != 1)
        return;
    // Only the filter's own program can take its uniforms: until it has one
    // (or after a script swapped the list's content) the sprite's program
    // draws untouched.
    KTFilter* filter = getFilter(0);
    // A filter that gets its program only after updateFilters ran fails this comparison, since the
    // sprite still holds another one. updateFilters has to run again to install it.
    if (filter != nullptr && filter->getProgram() != nullptr && filter->getProgram() == getShaderProgram())
        filter->draw();
}

bool KTFilteredSpriteWithOne::updateFilters()
{
    KTFilter* filter = getFilter(0);
    if (filter == nullptr) {
        KTLog("KTFilteredSpriteWithOne: no filter to apply");
        return false;
    }
    // The filter sees the sprite before its program is read, so a program made or replaced during
    // initSprite is the one installed.
    filter->initSprite(this);
    // A filter without a program still counts as applied: it stays in the list and the sprite
    // keeps its current program.
    if (filter->getProgram() != nullptr)
        setShaderProgram(filter->getProgram());
    return true;
}

} // namespace kite::extension

/*
 * Builds sprites that draw through the shared gray program. The factories differ only in the
 * initialiser they hand to makeSprite; the program itself is set in one place, the three-argument
 * initWithTexture. The other initialisers set no program here, so a sprite is grey only once its
 * initialisation has passed through that override.
 */
#include "kite/external/extra/nodes/KTGraySprite.h"

#include "kite/core/gl/KTShaderCache.h"

namespace kite {

namespace {

// The initialiser runs to its end before ktAutoreleasedIf is entered, and its result decides
// between the sprite and null. It also runs before the factory returns, which is why the lambdas
// may capture arguments by reference.
template <typename Init> KTGraySprite* makeSprite(Init init)
{
    auto* sprite = new KTGraySprite();
    return ktAutoreleasedIf(sprite, init(sprite));
}

} // namespace

KTGraySprite* KTGraySprite::create()
{
    return makeSprite([](KTGraySprite* s) { return s->init(); });
}

KTGraySprite* KTGraySprite::create(const char* pszFileName)
{
    return makeSprite([&](KTGraySprite* s) { return s->initWithFile(pszFileName); });
}

KTGraySprite* KTGraySprite::create(const char* pszFileName, const KTRect& rect)
{
    return makeSprite([&](KTGraySprite* s) { return s->initWithFile(pszFileName, rect); });
}

KTGraySprite* KTGraySprite::createWithTexture(KTTexture2D* pTexture)
{
    return makeSprite([&](KTGraySprite* s) { return s->initWithTexture(pTexture); });
}

KTGraySprite* KTGraySprite::createWithTexture(KTTexture2D* pTexture, const KTRect& rect)
{
    return makeSprite([&](KTGraySprite* s) { return s->initWithTexture(pTexture, rect); });
}

KTGraySprite* KTGraySprite::createWithSpriteFrame(KTSpriteFrame* pSpriteFrame)
{
    return makeSprite([&](KTGraySprite* s) { return s->initWithSpriteFrame(pSpriteFrame); });
}

KTGraySprite* KTGraySprite::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    return makeSprite([&](KTGraySprite* s) { return s->initWithSpriteFrameName(pszSpriteFrameName); });
}

// The shared gray program already binds a_position 0, a_color 1 and
// a_texCoord 2 when the shader cache builds it; linking it again here would
// reset its uniforms behind the program's cache of their values.
bool KTGraySprite::initWithTexture(KTTexture2D* pTexture, const KTRect& rect, bool rotated)
{
    if (!KTSprite::initWithTexture(pTexture, rect, rotated))
        return false;
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureGray"));
    return true;
}

} // namespace kite

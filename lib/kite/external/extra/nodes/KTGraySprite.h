#pragma once
// A sprite drawn in grey with the engine's built-in gray program
// ("ShaderPositionTextureGray": luminance 0.299 r + 0.587 g + 0.114 b, the
// texel's own alpha, the sprite's colour not applied).

#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {

class KTGraySprite : public KTSprite
{
public:
    // Factories: autoreleased, or null when the sprite's initialisation fails.
    static KTGraySprite* create();
    static KTGraySprite* create(const char* pszFileName);
    static KTGraySprite* create(const char* pszFileName, const KTRect& rect);
    /// The whole texture.
    static KTGraySprite* createWithTexture(KTTexture2D* pTexture);
    static KTGraySprite* createWithTexture(KTTexture2D* pTexture, const KTRect& rect);
    /// Null for a null frame.
    static KTGraySprite* createWithSpriteFrame(KTSpriteFrame* pSpriteFrame);
    static KTGraySprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    KTGraySprite() = default;

    using KTSprite::initWithTexture;
    /// KTSprite's, then the gray program.
    bool initWithTexture(KTTexture2D* pTexture, const KTRect& rect, bool rotated) override;
};

} // namespace kite

#pragma once
// A sprite drawn live through exactly one filter: the filter's program
// becomes the sprite's and the filter writes its parameters into it on every
// draw, so a changed parameter shows on the next frame. While the filter has
// no program yet the sprite draws with its own.

#include "kite/external/extra/filters/KTFilteredSprite.h"

namespace kite::extension {

class KTFilteredSpriteWithOne : public KTFilteredSprite
{
public:
    // Factories: autoreleased, or null when the sprite's initialisation fails.
    static KTFilteredSpriteWithOne* create();
    static KTFilteredSpriteWithOne* create(const char* pszFileName);
    static KTFilteredSpriteWithOne* create(const char* pszFileName, const KTRect& rect);
    static KTFilteredSpriteWithOne* createWithTexture(KTTexture2D* pTexture);
    static KTFilteredSpriteWithOne* createWithTexture(KTTexture2D* pTexture, const KTRect& rect);
    /// A frame stored rotated in its atlas is first baked upright into a
    /// texture of its own, since filters sample the texture coordinates
    /// directly. Null for a null frame.
    static KTFilteredSpriteWithOne* createWithSpriteFrame(KTSpriteFrame* pSpriteFrame);
    static KTFilteredSpriteWithOne* createWithSpriteFrameName(const char* pszSpriteFrameName);

    KTFilteredSpriteWithOne() = default;

    /// Always the first filter, whatever the index.
    KTFilter* getFilter(unsigned int index = 0) override;
    /// Makes a one-element list of the filter and applies it. A null filter
    /// is ignored with a log line.
    void setFilter(KTFilter* filter) override;
    /// Ignored: the filter is set with setFilter.
    void setFilters(KTArray* filters) override;
    /// Drops the list and draws with "ShaderPositionTextureColor" again.
    void clearFilter() override;
    /// Writes the filter's parameters when its program is the one in use.
    void drawFilter() override;
    /// initSprite on the first filter, then its program (if it has one)
    /// becomes the sprite's.
    bool updateFilters() override;

private:
    /// initWithSpriteFrame, with a rotated frame baked upright first.
    bool initWithUprightFrame(KTSpriteFrame* pSpriteFrame);
};

} // namespace kite::extension

#pragma once
// A sprite that bakes a chain of filters: setFilters draws the source image
// through the first filter into an off-screen texture, that texture through
// the second, and so on, then shows the last texture as a plain sprite. The
// factories keep the source (a texture and rect, or a sprite frame) and
// show nothing until filters are set (or cleared). The chain is baked once
// per setFilters: later parameter changes show after the next one.

#include "kite/external/extra/filters/KTFilteredSprite.h"

namespace kite::extension {

class KTFilteredSpriteWithMulti : public KTFilteredSprite
{
public:
    // Factories: autoreleased, or null when the sprite's initialisation fails.
    static KTFilteredSpriteWithMulti* create();
    /// The source is the file's texture (through the texture cache), whole.
    static KTFilteredSpriteWithMulti* create(const char* pszFileName);
    static KTFilteredSpriteWithMulti* create(const char* pszFileName, const KTRect& rect);
    static KTFilteredSpriteWithMulti* createWithTexture(KTTexture2D* pTexture);
    static KTFilteredSpriteWithMulti* createWithTexture(KTTexture2D* pTexture, const KTRect& rect);
    static KTFilteredSpriteWithMulti* createWithSpriteFrame(KTSpriteFrame* pSpriteFrame);
    static KTFilteredSpriteWithMulti* createWithSpriteFrameName(const char* pszSpriteFrameName);

    KTFilteredSpriteWithMulti() = default;
    /// Releases the source texture and frame.
    ~KTFilteredSpriteWithMulti() override;

    /// Ignored: the filters are set with setFilters.
    void setFilter(KTFilter* filter) override;
    /// Drops the list and shows the plain source (rect of the source
    /// texture, or the source frame); the program stays.
    void clearFilter() override;
    /// Nothing: the sprite draws as a plain textured quad.
    void drawFilter() override {}
    /// Bakes the chain (each pass on a target cleared to transparent) and
    /// shows the last pass; an empty list shows the empty sprite. False,
    /// with nothing changed, without a source, with a source of no whole
    /// point, or with an element that is not a filter.
    bool updateFilters() override;

private:
    /// The size each pass is baked at (points); zero without a source.
    KTSize passSize() const;
    /// The sprite that draws pass i through its filter.
    KTSprite* passSprite(unsigned int pass, KTTexture2D* previous, KTFilter* filter);
    /// An empty sprite (nothing shown yet) keeping the source: a texture and
    /// the rect of it, or a frame.
    static KTFilteredSpriteWithMulti* createWithSource(KTTexture2D* texture, const KTRect& rect,
                                                       KTSpriteFrame* frame);

    /// Retained; may be null.
    KTTexture2D* m_pSourceTexture = nullptr;
    /// Retained; may be null.
    KTSpriteFrame* m_pSourceFrame = nullptr;
    /// Of the source texture, in points.
    KTRect m_tSourceRect;
};

} // namespace kite::extension

#pragma once
// Masks the filtered sprite's texture by the alpha of a mask image (a file
// or a sprite frame, drawn from the texture's lower-left corner): initSprite
// bakes the texture's colours times the mask's alpha into a new texture and
// gives it to the sprite. The filter has no program. Without a mask, or when
// the mask or the texture cannot be drawn, the sprite is left as it is (with
// a log line).

#include "kite/external/extra/filters/KTFilter.h"

namespace kite {
class KTString;
}

namespace kite::extension {

class KTMaskFilter : public KTFilter
{
public:
    /// Autoreleased, without a mask.
    static KTMaskFilter* create();
    /// Autoreleased, masking by the image file of that name.
    static KTMaskFilter* create(KTString* maskName);
    /// Autoreleased, masking by the sprite frame of that name.
    static KTMaskFilter* createWithSpriteFrameName(KTString* maskName);

    KTMaskFilter() = default;
    /// Releases the mask name.
    ~KTMaskFilter() override;

    /// Replaces the mask name (retained; null for none); the flag stays.
    void setParameter(KTString* maskName);
    /// Whether the name is a sprite frame's (else an image file's).
    void setIsSpriteFrame(bool isSpriteFrame) { m_bIsSpriteFrame = isSpriteFrame; }
    void initSprite(KTFilteredSprite* sprite) override;

private:
    /// Retained.
    KTString* m_pMaskName = nullptr;
    bool m_bIsSpriteFrame = false;
};

} // namespace kite::extension

#pragma once
// An image item built from image files or sprite frames.

#include "kite/core/menu_nodes/KTMenuItemSprite.h"

namespace kite {

class KTSpriteFrame;

class KTMenuItemImage : public KTMenuItemSprite
{
public:
    /// An item without images.
    static KTMenuItemImage* create();
    static KTMenuItemImage* create(const char* normalImage, const char* selectedImage,
                                   const char* disabledImage = nullptr);
    static KTMenuItemImage* create(const char* normalImage, const char* selectedImage, KTObject* target,
                                   SEL_MenuHandler selector);
    static KTMenuItemImage* create(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                   KTObject* target, SEL_MenuHandler selector);

    bool init() override;
    /// Each file that is given becomes a sprite; a file that does not load
    /// leaves its image out.
    bool initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                             KTObject* target, SEL_MenuHandler selector);

    void setNormalSpriteFrame(KTSpriteFrame* frame);
    void setSelectedSpriteFrame(KTSpriteFrame* frame);
    void setDisabledSpriteFrame(KTSpriteFrame* frame);
};

} // namespace kite

/*
 * Turns image files or sprite frames into sprites and passes them to the sprite item, which holds
 * the three images. The file factories all end in initWithNormalImage, with null for whatever the
 * caller left out. The frame setters replace one image of an existing item.
 */
#include "kite/core/menu_nodes/KTMenuItemImage.h"

#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {
namespace {

KTNode* spriteOf(const char* file)
{
    // A missing name gives a null sprite without attempting a load, which is how the optional
    // disabled image is left out.
    return file != nullptr ? KTSprite::create(file) : nullptr;
}

} // namespace

KTMenuItemImage* KTMenuItemImage::create()
{
    KTMenuItemImage* pRet = new KTMenuItemImage();
    return ktAutoreleasedIf(pRet, pRet->init());
}

KTMenuItemImage* KTMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage)
{
    return create(normalImage, selectedImage, disabledImage, nullptr, nullptr);
}

KTMenuItemImage* KTMenuItemImage::create(const char* normalImage, const char* selectedImage, KTObject* target,
                                         SEL_MenuHandler selector)
{
    // Four arguments always mean a target and selector here; a disabled image together with a
    // target needs the five-argument form.
    return create(normalImage, selectedImage, nullptr, target, selector);
}

KTMenuItemImage* KTMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage, KTObject* target, SEL_MenuHandler selector)
{
    KTMenuItemImage* pRet = new KTMenuItemImage();
    return ktAutoreleasedIf(pRet,
                            pRet->initWithNormalImage(normalImage, selectedImage, disabledImage, target, selector));
}

bool KTMenuItemImage::init()
{
    // Takes the same path as the file factories, with nothing to load and no target.
    return initWithNormalImage(nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool KTMenuItemImage::initWithNormalImage(const char* normalImage, const char* selectedImage,
                                          const char* disabledImage, KTObject* target, SEL_MenuHandler selector)
{
    return initWithNormalSprite(spriteOf(normalImage), spriteOf(selectedImage), spriteOf(disabledImage), target,
                                selector);
}

void KTMenuItemImage::setNormalSpriteFrame(KTSpriteFrame* frame)
{
    // Each call wraps the frame in a new sprite instead of changing the one shown before.
    setNormalImage(KTSprite::createWithSpriteFrame(frame));
}

void KTMenuItemImage::setSelectedSpriteFrame(KTSpriteFrame* frame)
{
    setSelectedImage(KTSprite::createWithSpriteFrame(frame));
}

void KTMenuItemImage::setDisabledSpriteFrame(KTSpriteFrame* frame)
{
    setDisabledImage(KTSprite::createWithSpriteFrame(frame));
}

} // namespace kite

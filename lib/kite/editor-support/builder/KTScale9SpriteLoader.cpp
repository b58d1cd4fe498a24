/*
 * Creates a nine-slice sprite for a record and applies its frame, tint, opacity, size and insets
 * by name. The base class decodes the values and calls these handlers. Unknown sizes and floats go
 * on to the base class, and unknown names of the other types handled here are logged.
 */
#include "kite/editor-support/builder/KTScale9SpriteLoader.h"

#include "kite/gui/KTScale9Sprite.h"

#include <cstring>

namespace kite::extension {

KTScale9SpriteLoader* KTScale9SpriteLoader::loader()
{
    auto* pLoader = new KTScale9SpriteLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTScale9SpriteLoader::createNode(KTNode*, KTBReader*)
{
    return KTScale9Sprite::create();
}

void KTScale9SpriteLoader::handleSpriteFrame(KTNode* pNode, KTNode*, const char* pPropName, KTSpriteFrame* pFrame, KTBReader*)
{
    // The name is tested before the frame, so a null frame under the right name is skipped quietly
    // and the sprite keeps what it had.
    if (std::strcmp(pPropName, "spriteFrame") != 0)
        logUnexpectedProperty(pPropName);
    else if (pFrame != nullptr)
        static_cast<KTScale9Sprite*>(pNode)->setSpriteFrame(pFrame);
}

void KTScale9SpriteLoader::handleColor3(KTNode* pNode, KTNode*, const char* pPropName, ktColor3B color, KTBReader*)
{
    // Colour and opacity are set through KTNode itself, so neither handler needs a cast.
    if (std::strcmp(pPropName, "color") == 0)
        pNode->setColor(color);
    else
        logUnexpectedProperty(pPropName);
}

void KTScale9SpriteLoader::handleByte(KTNode* pNode, KTNode*, const char* pPropName, unsigned char byValue, KTBReader*)
{
    if (std::strcmp(pPropName, "opacity") == 0)
        pNode->setOpacity(byValue);
    else
        logUnexpectedProperty(pPropName);
}

void KTScale9SpriteLoader::handleBlendFunc(KTNode*, KTNode*, const char* pPropName, ktBlendFunc, KTBReader*)
{
    // The slices keep their own blending: accepted, no effect.
    if (std::strcmp(pPropName, "blendFunc") != 0)
        logUnexpectedProperty(pPropName);
}

void KTScale9SpriteLoader::handleSize(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSize size, KTBReader* pReader)
{
    // The editor's "contentSize" is a copy of the preferred size: ignored.
    if (std::strcmp(pPropName, "preferedSize") == 0)
        static_cast<KTScale9Sprite*>(pNode)->setPreferredSize(size);
    else if (std::strcmp(pPropName, "contentSize") != 0)
        KTNodeLoader::handleSize(pNode, pParent, pPropName, size, pReader);
}

void KTScale9SpriteLoader::handleFloat(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue, KTBReader* pReader)
{
    // The four insets are separate float properties, each applied as it arrives. Other floats go
    // to the base, which can keep them as custom properties.
    auto* pSprite = static_cast<KTScale9Sprite*>(pNode);
    if (std::strcmp(pPropName, "insetLeft") == 0)
        pSprite->setInsetLeft(fValue);
    else if (std::strcmp(pPropName, "insetTop") == 0)
        pSprite->setInsetTop(fValue);
    else if (std::strcmp(pPropName, "insetRight") == 0)
        pSprite->setInsetRight(fValue);
    else if (std::strcmp(pPropName, "insetBottom") == 0)
        pSprite->setInsetBottom(fValue);
    else
        KTNodeLoader::handleFloat(pNode, pParent, pPropName, fValue, pReader);
}

} // namespace kite::extension

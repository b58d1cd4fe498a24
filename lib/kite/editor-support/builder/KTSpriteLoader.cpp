/*
 * Creates a sprite for a record and applies its frame, flips, colour, opacity and blending. The
 * base class decodes each value and picks the handler by type, and a name the handler does not
 * know is logged.
 */
#include "kite/editor-support/builder/KTSpriteLoader.h"

#include "kite/core/sprite_nodes/KTSprite.h"

#include <cstring>

namespace kite::extension {

KTSpriteLoader* KTSpriteLoader::loader()
{
    auto* pLoader = new KTSpriteLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTSpriteLoader::createNode(KTNode*, KTBReader*)
{
    return KTSprite::create();
}

void KTSpriteLoader::handleSpriteFrame(KTNode* pNode, KTNode*, const char* pPropName, KTSpriteFrame* pFrame, KTBReader*)
{
    // The property is "displayFrame" here but "spriteFrame" for nine-slice sprites. A null frame
    // leaves the sprite unchanged and is not logged, because the name was right.
    if (std::strcmp(pPropName, "displayFrame") != 0)
        logUnexpectedProperty(pPropName);
    else if (pFrame != nullptr)
        static_cast<KTSprite*>(pNode)->setDisplayFrame(pFrame);
}

void KTSpriteLoader::handleFlip(KTNode* pNode, KTNode*, const char* pPropName, BoolPair flip, KTBReader*)
{
    if (std::strcmp(pPropName, "flip") == 0) {
        // One property carries both flags, horizontal first: the pair (true, false) mirrors the
        // sprite left to right only.
        static_cast<KTSprite*>(pNode)->setFlipX(flip.first);
        static_cast<KTSprite*>(pNode)->setFlipY(flip.second);
    } else {
        logUnexpectedProperty(pPropName);
    }
}

void KTSpriteLoader::handleColor3(KTNode* pNode, KTNode*, const char* pPropName, ktColor3B color, KTBReader*)
{
    if (std::strcmp(pPropName, "color") == 0)
        static_cast<KTSprite*>(pNode)->setColor(color);
    else
        logUnexpectedProperty(pPropName);
}

void KTSpriteLoader::handleByte(KTNode* pNode, KTNode*, const char* pPropName, unsigned char byValue, KTBReader*)
{
    if (std::strcmp(pPropName, "opacity") == 0)
        static_cast<KTSprite*>(pNode)->setOpacity(byValue);
    else
        logUnexpectedProperty(pPropName);
}

void KTSpriteLoader::handleBlendFunc(KTNode* pNode, KTNode*, const char* pPropName, ktBlendFunc blendFunc, KTBReader*)
{
    // Blending takes effect here, whereas the nine-slice loader accepts the same property and
    // ignores it.
    if (std::strcmp(pPropName, "blendFunc") == 0)
        static_cast<KTSprite*>(pNode)->setBlendFunc(blendFunc);
    else
        logUnexpectedProperty(pPropName);
}

} // namespace kite::extension

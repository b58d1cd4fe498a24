/*
 * Creates an image menu item and gives it a sprite frame for each of its normal, selected and
 * disabled states. One handler tells the states apart by property name, logs other names, and
 * needs a node that is a KTMenuItemImage.
 */
#include "kite/editor-support/builder/KTMenuItemImageLoader.h"

#include "kite/core/menu_nodes/KTMenuItemImage.h"

#include <cstring>

namespace kite::extension {

KTMenuItemImageLoader* KTMenuItemImageLoader::loader()
{
    auto* pLoader = new KTMenuItemImageLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTMenuItemImageLoader::createNode(KTNode*, KTBReader*)
{
    return KTMenuItemImage::create();
}

void KTMenuItemImageLoader::handleSpriteFrame(KTNode* pNode, KTNode*, const char* pPropName, KTSpriteFrame* pFrame, KTBReader*)
{
    auto* pItem = static_cast<KTMenuItemImage*>(pNode);
    if (std::strcmp(pPropName, "normalSpriteFrame") == 0) {
        // The null test sits inside the name's branch, so a known name with no frame is skipped
        // silently and does not fall through to the log.
        if (pFrame != nullptr)
            pItem->setNormalSpriteFrame(pFrame);
    } else if (std::strcmp(pPropName, "selectedSpriteFrame") == 0) {
        if (pFrame != nullptr)
            pItem->setSelectedSpriteFrame(pFrame);
    } else if (std::strcmp(pPropName, "disabledSpriteFrame") == 0) {
        if (pFrame != nullptr)
            pItem->setDisabledSpriteFrame(pFrame);
    } else {
        logUnexpectedProperty(pPropName);
    }
}

} // namespace kite::extension

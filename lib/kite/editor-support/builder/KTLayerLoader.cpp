/*
 * Creates a plain layer and applies its input switches, passing other switches on to KTNodeLoader.
 */
#include "kite/editor-support/builder/KTLayerLoader.h"

#include "kite/core/nodes/KTLayer.h"

#include <cstring>

namespace kite::extension {

KTLayerLoader* KTLayerLoader::loader()
{
    auto* pLoader = new KTLayerLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTLayerLoader::createNode(KTNode*, KTBReader*)
{
    return KTLayer::create();
}

void KTLayerLoader::handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader)
{
    // "isMouseEnabled" and "isKeyboardEnabled" are recognised and dropped: they reach no setter,
    // and the last test keeps them from the base loader, which receives just the names unknown
    // here.
    if (std::strcmp(pPropName, "isTouchEnabled") == 0)
        static_cast<KTLayer*>(pNode)->setTouchEnabled(bValue);
    else if (std::strcmp(pPropName, "isAccelerometerEnabled") == 0)
        static_cast<KTLayer*>(pNode)->setAccelerometerEnabled(bValue);
    else if (std::strcmp(pPropName, "isMouseEnabled") != 0 && std::strcmp(pPropName, "isKeyboardEnabled") != 0)
        KTNodeLoader::handleCheck(pNode, pParent, pPropName, bValue, pReader);
}

} // namespace kite::extension

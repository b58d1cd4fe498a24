/*
 * Creates a colour layer and sets its colour, opacity and blending from a document's properties.
 * Each of the three handlers knows one name and logs any other, without calling a base handler.
 * They cast the node unchecked, so it must be a KTLayerColor.
 */
#include "kite/editor-support/builder/KTLayerColorLoader.h"

#include "kite/core/nodes/KTLayerColor.h"

#include <cstring>

namespace kite::extension {

KTLayerColorLoader* KTLayerColorLoader::loader()
{
    auto* pLoader = new KTLayerColorLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTLayerColorLoader::createNode(KTNode*, KTBReader*)
{
    return KTLayerColor::create();
}

// Carries three colour channels without alpha; transparency comes separately as a byte through
// handleByte().
void KTLayerColorLoader::handleColor3(KTNode* pNode, KTNode*, const char* pPropName, ktColor3B color, KTBReader*)
{
    if (std::strcmp(pPropName, "color") == 0)
        static_cast<KTLayerColor*>(pNode)->setColor(color);
    else
        logUnexpectedProperty(pPropName);
}

void KTLayerColorLoader::handleByte(KTNode* pNode, KTNode*, const char* pPropName, unsigned char byValue, KTBReader*)
{
    if (std::strcmp(pPropName, "opacity") == 0)
        static_cast<KTLayerColor*>(pNode)->setOpacity(byValue);
    else
        logUnexpectedProperty(pPropName);
}

void KTLayerColorLoader::handleBlendFunc(KTNode* pNode, KTNode*, const char* pPropName, ktBlendFunc blendFunc, KTBReader*)
{
    if (std::strcmp(pPropName, "blendFunc") == 0)
        static_cast<KTLayerColor*>(pNode)->setBlendFunc(blendFunc);
    else
        logUnexpectedProperty(pPropName);
}

} // namespace kite::extension

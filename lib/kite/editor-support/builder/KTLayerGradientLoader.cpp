/*
 * Creates a gradient layer and sets its two end colours, their opacities, the blending and the
 * direction from a document's properties. Colour and opacity arrive in separate calls, each naming
 * the end it applies to. Unknown points go on to KTLayerLoader, while unknown colours, bytes and
 * blend functions are logged. The node must be a KTLayerGradient, since the casts are unchecked.
 */
#include "kite/editor-support/builder/KTLayerGradientLoader.h"

#include "kite/core/nodes/KTLayerGradient.h"

#include <cstring>

namespace kite::extension {

KTLayerGradientLoader* KTLayerGradientLoader::loader()
{
    auto* pLoader = new KTLayerGradientLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTLayerGradientLoader::createNode(KTNode*, KTBReader*)
{
    return KTLayerGradient::create();
}

void KTLayerGradientLoader::handleColor3(KTNode* pNode, KTNode*, const char* pPropName, ktColor3B color, KTBReader*)
{
    auto* pGradient = static_cast<KTLayerGradient*>(pNode);
    // A plain "color" matches neither end and is logged, so a colour has to name its end.
    if (std::strcmp(pPropName, "startColor") == 0)
        pGradient->setStartColor(color);
    else if (std::strcmp(pPropName, "endColor") == 0)
        pGradient->setEndColor(color);
    else
        logUnexpectedProperty(pPropName);
}

void KTLayerGradientLoader::handleByte(KTNode* pNode, KTNode*, const char* pPropName, unsigned char byValue, KTBReader*)
{
    auto* pGradient = static_cast<KTLayerGradient*>(pNode);
    // Each end has its own opacity; setting "startOpacity" to 0 and "endOpacity" to 255 makes the
    // layer fade in along its vector.
    if (std::strcmp(pPropName, "startOpacity") == 0)
        pGradient->setStartOpacity(byValue);
    else if (std::strcmp(pPropName, "endOpacity") == 0)
        pGradient->setEndOpacity(byValue);
    else
        logUnexpectedProperty(pPropName);
}

void KTLayerGradientLoader::handleBlendFunc(KTNode* pNode, KTNode*, const char* pPropName, ktBlendFunc blendFunc, KTBReader*)
{
    if (std::strcmp(pPropName, "blendFunc") == 0)
        static_cast<KTLayerGradient*>(pNode)->setBlendFunc(blendFunc);
    else
        logUnexpectedProperty(pPropName);
}

void KTLayerGradientLoader::handlePoint(KTNode* pNode, KTNode* pParent, const char* pPropName, KTPoint point, KTBReader* pReader)
{
    // The gradient's direction comes as a point whose x and y are the vector's components.
    if (std::strcmp(pPropName, "vector") == 0)
        static_cast<KTLayerGradient*>(pNode)->setVector(point);
    else
        KTLayerLoader::handlePoint(pNode, pParent, pPropName, point, pReader);
}

} // namespace kite::extension

/*
 * Creates a scroll view for a record and applies its view size, flags, scale, direction and
 * container by name. The container arrives as the root node of an embedded document, already
 * loaded by the base class's parsing.
 */
#include "kite/editor-support/builder/KTScrollViewLoader.h"

#include "kite/gui/KTScrollView.h"

#include <cstring>

namespace kite::extension {

KTScrollViewLoader* KTScrollViewLoader::loader()
{
    auto* pLoader = new KTScrollViewLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTScrollViewLoader::createNode(KTNode*, KTBReader*)
{
    return KTScrollView::create();
}

void KTScrollViewLoader::handleSize(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSize size, KTBReader* pReader)
{
    // For a scroll view this property gives the view size, so it must not go on to the base
    // handler.
    if (std::strcmp(pPropName, "contentSize") == 0)
        static_cast<KTScrollView*>(pNode)->setViewSize(size);
    else
        KTNodeLoader::handleSize(pNode, pParent, pPropName, size, pReader);
}

void KTScrollViewLoader::handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader)
{
    if (std::strcmp(pPropName, "clipsToBounds") == 0)
        static_cast<KTScrollView*>(pNode)->setClippingToBounds(bValue);
    else if (std::strcmp(pPropName, "bounces") == 0)
        static_cast<KTScrollView*>(pNode)->setBounceable(bValue);
    else
        KTNodeLoader::handleCheck(pNode, pParent, pPropName, bValue, pReader);
}

void KTScrollViewLoader::handleKTBFile(KTNode* pNode, KTNode*, const char* pPropName, KTNode* pKTBFileNode, KTBReader*)
{
    if (std::strcmp(pPropName, "container") == 0) {
        // The container is set first, so that the inset update works with the new one.
        static_cast<KTScrollView*>(pNode)->setContainer(pKTBFileNode);
        static_cast<KTScrollView*>(pNode)->updateInset();
    } else {
        logUnexpectedProperty(pPropName);
    }
}

void KTScrollViewLoader::handleFloat(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue, KTBReader* pReader)
{
    // One plain float for the whole node; this handler applies no resolution scale to it.
    if (std::strcmp(pPropName, "scale") == 0)
        pNode->setScale(fValue);
    else
        KTNodeLoader::handleFloat(pNode, pParent, pPropName, fValue, pReader);
}

void KTScrollViewLoader::handleIntegerLabeled(KTNode* pNode, KTNode*, const char* pPropName, int nValue, KTBReader*)
{
    // The number is cast straight to the enum, so the enum's values must keep matching those
    // stored in documents.
    if (std::strcmp(pPropName, "direction") == 0)
        static_cast<KTScrollView*>(pNode)->setDirection(static_cast<KTScrollViewDirection>(nValue));
    else
        logUnexpectedProperty(pPropName);
}

} // namespace kite::extension

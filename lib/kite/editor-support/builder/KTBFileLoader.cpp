/*
 * Makes a KTBFile wrapper for an embedding record and routes its opacity, colour and embedded node
 * to it. A property name other than the one each handler knows goes to logUnexpectedProperty and
 * changes nothing.
 */
#include "kite/editor-support/builder/KTBFileLoader.h"

#include "kite/editor-support/builder/KTBFile.h"

#include <cstring>

namespace kite::extension {

KTBFileLoader* KTBFileLoader::loader()
{
    auto* pLoader = new KTBFileLoader();
    pLoader->autorelease();
    return pLoader;
}

KTNode* KTBFileLoader::createNode(KTNode*, KTBReader*)
{
    return KTBFile::create();
}

void KTBFileLoader::handleByte(KTNode* pNode, KTNode*, const char* pPropName, unsigned char byValue, KTBReader*)
{
    if (std::strcmp(pPropName, "opacity") == 0)
        pNode->setOpacity(byValue);
    else
        logUnexpectedProperty(pPropName);
}

void KTBFileLoader::handleColor3(KTNode* pNode, KTNode*, const char* pPropName, ktColor3B color, KTBReader*)
{
    if (std::strcmp(pPropName, "color") == 0)
        pNode->setColor(color);
    else
        logUnexpectedProperty(pPropName);
}

void KTBFileLoader::handleKTBFile(KTNode* pNode, KTNode*, const char* pPropName, KTNode* pKTBFileNode, KTBReader*)
{
    // The cast relies on createNode, which makes KTBFile nodes and no others; setEmbeddedNode then
    // retains the new node.
    if (std::strcmp(pPropName, "ktbFile") == 0)
        static_cast<KTBFile*>(pNode)->setEmbeddedNode(pKTBFileNode);
    else
        logUnexpectedProperty(pPropName);
}

} // namespace kite::extension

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

void KTBFileLoader::handleKTBFile(KTNode* pNode, KTNode*, const char* pPropName, KTNode* pKTBFileNode, KTBReader*)
{
    if (std::strcmp(pPropName, "ktbFile") == 0)
        static_cast<KTBFile*>(pNode)->setEmbeddedNode(pKTBFileNode);
    else
        logUnexpectedProperty(pPropName);
}

} // namespace kite::extension

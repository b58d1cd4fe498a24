/*
 * Applies the two properties shared by menu items, the callback and the enabled flag; the node is
 * cast without a check, so a subclass has to create a KTMenuItem.
 */
#include "kite/editor-support/builder/KTMenuItemLoader.h"

#include "kite/core/menu_nodes/KTMenuItem.h"

#include <cstring>

namespace kite::extension {

void KTMenuItemLoader::handleBlock(KTNode* pNode, KTNode*, const char* pPropName, MenuBlockData* pBlockData, KTBReader*)
{
    // A null block, from an unresolved callback, leaves the target untouched.
    if (std::strcmp(pPropName, "block") != 0)
        logUnexpectedProperty(pPropName);
    else if (pBlockData != nullptr)
        static_cast<KTMenuItem*>(pNode)->setTarget(pBlockData->mTarget, pBlockData->mSELMenuHandler);
}

void KTMenuItemLoader::handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader)
{
    if (std::strcmp(pPropName, "isEnabled") == 0)
        static_cast<KTMenuItem*>(pNode)->setEnabled(bValue);
    else
        KTNodeLoader::handleCheck(pNode, pParent, pPropName, bValue, pReader);
}

} // namespace kite::extension

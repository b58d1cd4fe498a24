/*
 * Applies the switches and the callback that controls have in common, for subclasses that supply
 * the node. An unknown switch goes on to KTNodeLoader, while an unknown callback name is logged.
 * Both handlers need a node that really is a KTControl, since the casts are unchecked.
 */
#include "kite/editor-support/builder/KTControlLoader.h"

#include "kite/gui/KTControl.h"

#include <cstring>

namespace kite::extension {

void KTControlLoader::handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader)
{
    if (std::strcmp(pPropName, "enabled") == 0)
        static_cast<KTControl*>(pNode)->setEnabled(bValue);
    else if (std::strcmp(pPropName, "selected") == 0)
        static_cast<KTControl*>(pNode)->setSelected(bValue);
    else
        KTNodeLoader::handleCheck(pNode, pParent, pPropName, bValue, pReader);
}

void KTControlLoader::handleBlockControl(KTNode* pNode, KTNode*, const char* pPropName, ControlBlockData* pBlockControlData, KTBReader*)
{
    // Target, handler and events are registered together; the block is read without a null test,
    // so it must exist for this name.
    if (std::strcmp(pPropName, "ktControl") == 0)
        static_cast<KTControl*>(pNode)->addTargetWithActionForControlEvents(
            pBlockControlData->mTarget, pBlockControlData->mSELKTControlHandler, pBlockControlData->mControlEvents);
    else
        logUnexpectedProperty(pPropName);
}

} // namespace kite::extension

#pragma once
// The properties every menu item has: its callback and whether it is enabled. Registered only through its subclasses.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

class KTMenuItemLoader : public KTNodeLoader
{
public:
protected:
    void handleBlock(KTNode* pNode, KTNode* pParent, const char* pPropName, MenuBlockData* pBlockData, KTBReader* pReader) override;
    void handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader) override;
};

} // namespace kite::extension

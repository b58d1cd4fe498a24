#pragma once
// The properties every control has: enabled, selected and its callbacks. Registered only through its subclasses.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

class KTControlLoader : public KTNodeLoader
{
public:
protected:
    void handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader) override;
    void handleBlockControl(KTNode* pNode, KTNode* pParent, const char* pPropName, ControlBlockData* pBlockControlData, KTBReader* pReader) override;
};

} // namespace kite::extension

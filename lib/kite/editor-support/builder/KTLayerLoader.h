#pragma once
// Loads "KTLayer" records: a layer and its input switches.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

class KTLayerLoader : public KTNodeLoader
{
public:
    /// A new autoreleased loader.
    static KTLayerLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader) override;
};

} // namespace kite::extension

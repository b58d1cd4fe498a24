#pragma once
// Loads "KTBFile" records: the wrapper of an embedded document.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

class KTBFileLoader : public KTNodeLoader
{
public:
    /// A new autoreleased loader.
    static KTBFileLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleKTBFile(KTNode* pNode, KTNode* pParent, const char* pPropName, KTNode* pKTBFileNode, KTBReader* pReader) override;
};

} // namespace kite::extension

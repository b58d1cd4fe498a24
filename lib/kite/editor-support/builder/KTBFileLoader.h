#pragma once
// Loads "KTBFile" records: the wrapper of an embedded document. Its extra
// properties override those the embedded root lists; "opacity" and "color"
// are applied through the node's own colour, whatever its class.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

class KTBFileLoader : public KTNodeLoader
{
public:
    /// A new autoreleased loader.
    static KTBFileLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleByte(KTNode* pNode, KTNode* pParent, const char* pPropName, unsigned char byValue,
                    KTBReader* pReader) override;
    void handleColor3(KTNode* pNode, KTNode* pParent, const char* pPropName, ktColor3B color,
                      KTBReader* pReader) override;
    void handleKTBFile(KTNode* pNode, KTNode* pParent, const char* pPropName, KTNode* pKTBFileNode, KTBReader* pReader) override;
};

} // namespace kite::extension

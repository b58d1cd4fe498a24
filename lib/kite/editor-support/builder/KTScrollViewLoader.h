/*
 * Declares the loader for scroll views, overriding node creation and the handlers for the types a
 * scroll view treats in its own way; the base class drives them while it reads the record.
 */
#pragma once
// Loads "KTScrollView" records; the container is an embedded document.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

class KTScrollViewLoader : public KTNodeLoader
{
public:
    /// A new autoreleased loader.
    static KTScrollViewLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleSize(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSize size, KTBReader* pReader) override;
    void handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader) override;
    // Receives the node of the embedded document, which becomes the view's container.
    void handleKTBFile(KTNode* pNode, KTNode* pParent, const char* pPropName, KTNode* pKTBFileNode, KTBReader* pReader) override;
    void handleFloat(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue, KTBReader* pReader) override;
    void handleIntegerLabeled(KTNode* pNode, KTNode* pParent, const char* pPropName, int nValue, KTBReader* pReader) override;
};

} // namespace kite::extension

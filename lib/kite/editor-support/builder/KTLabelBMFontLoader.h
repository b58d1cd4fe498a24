/*
 * Declares the handlers for the five kinds of value that a bitmap-font label adds to a plain node.
 * createNode() supplies the label, and the handlers then work on it through the base-class
 * pointer.
 */
#pragma once
// Loads "KTLabelBMFont" records: bitmap-font labels.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

// Kinds without an override here, such as points and sizes, keep the handling inherited from
// KTNodeLoader.
class KTLabelBMFontLoader : public KTNodeLoader
{
public:
    /// A new autoreleased loader.
    static KTLabelBMFontLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleColor3(KTNode* pNode, KTNode* pParent, const char* pPropName, ktColor3B color, KTBReader* pReader) override;
    void handleByte(KTNode* pNode, KTNode* pParent, const char* pPropName, unsigned char byValue, KTBReader* pReader) override;
    void handleBlendFunc(KTNode* pNode, KTNode* pParent, const char* pPropName, ktBlendFunc blendFunc, KTBReader* pReader) override;
    void handleFntFile(KTNode* pNode, KTNode* pParent, const char* pPropName, const char* pFntFile, KTBReader* pReader) override;
    void handleText(KTNode* pNode, KTNode* pParent, const char* pPropName, const char* pText, KTBReader* pReader) override;
};

} // namespace kite::extension

/*
 * Declares the handlers that turn a document's values into settings of a font-drawn label. The
 * kind of value selects the method and the property name selects the setter, so the font is spread
 * over two methods: its name comes as a font value and its size as a float.
 */
#pragma once
// Loads "KTLabelTTF" records: labels drawn from a system or TrueType font.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

// Sizes other than the label's own still reach KTNodeLoader, so an override of handleSize() must
// keep that fallback.
class KTLabelTTFLoader : public KTNodeLoader
{
public:
    /// A new autoreleased loader.
    static KTLabelTTFLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleColor3(KTNode* pNode, KTNode* pParent, const char* pPropName, ktColor3B color, KTBReader* pReader) override;
    void handleByte(KTNode* pNode, KTNode* pParent, const char* pPropName, unsigned char byValue, KTBReader* pReader) override;
    void handleBlendFunc(KTNode* pNode, KTNode* pParent, const char* pPropName, ktBlendFunc blendFunc, KTBReader* pReader) override;
    void handleFontTTF(KTNode* pNode, KTNode* pParent, const char* pPropName, const char* pFontTTF, KTBReader* pReader) override;
    void handleText(KTNode* pNode, KTNode* pParent, const char* pPropName, const char* pText, KTBReader* pReader) override;
    void handleFloatScale(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue, KTBReader* pReader) override;
    // Serves both alignments; a number outside the enumeration leaves the label's present
    // alignment in place.
    void handleIntegerLabeled(KTNode* pNode, KTNode* pParent, const char* pPropName, int nValue, KTBReader* pReader) override;
    void handleSize(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSize size, KTBReader* pReader) override;
};

} // namespace kite::extension

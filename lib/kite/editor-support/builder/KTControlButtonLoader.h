/*
 * Declares the button's property handlers, one for each kind of value, on top of those that
 * controls share. The kind decides which handler is called and the name decides which setter it
 * reaches, so a title's text, font, size and colour arrive through four different methods.
 */
#pragma once
// Loads "KTControlButton" records. Names ending in "|1", "|2" or "|3" set the normal, highlighted or disabled state.

#include "kite/editor-support/builder/KTControlLoader.h"

namespace kite::extension {

// Control callbacks are not overridden here, so KTControlLoader::handleBlockControl() registers
// them for buttons too.
class KTControlButtonLoader : public KTControlLoader
{
public:
    /// A new autoreleased loader.
    static KTControlButtonLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleCheck(KTNode* pNode, KTNode* pParent, const char* pPropName, bool bValue, KTBReader* pReader) override;
    void handleString(KTNode* pNode, KTNode* pParent, const char* pPropName, const char* pString, KTBReader* pReader) override;
    void handleFontTTF(KTNode* pNode, KTNode* pParent, const char* pPropName, const char* pFontTTF, KTBReader* pReader) override;
    // Takes the title's font size for one state, as in "titleTTFSize|1".
    void handleFloatScale(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue, KTBReader* pReader) override;
    void handlePoint(KTNode* pNode, KTNode* pParent, const char* pPropName, KTPoint point, KTBReader* pReader) override;
    void handleSize(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSize size, KTBReader* pReader) override;
    // pFrame may be null, which leaves the state's background unchanged.
    void handleSpriteFrame(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSpriteFrame* pFrame, KTBReader* pReader) override;
    void handleColor3(KTNode* pNode, KTNode* pParent, const char* pPropName, ktColor3B color, KTBReader* pReader) override;
};

} // namespace kite::extension

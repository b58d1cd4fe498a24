/*
 * Declares the loader for nine-slice sprites. Creation and the applying of values are overridden,
 * while the base class still reads the property block and decodes each value.
 */
#pragma once
// Loads "KTScale9Sprite" records: nine-slice sprites, sized by "preferedSize".

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

class KTScale9SpriteLoader : public KTNodeLoader
{
public:
    /// A new autoreleased loader.
    static KTScale9SpriteLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleSpriteFrame(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSpriteFrame* pFrame, KTBReader* pReader) override;
    void handleColor3(KTNode* pNode, KTNode* pParent, const char* pPropName, ktColor3B color, KTBReader* pReader) override;
    void handleByte(KTNode* pNode, KTNode* pParent, const char* pPropName, unsigned char byValue, KTBReader* pReader) override;
    void handleBlendFunc(KTNode* pNode, KTNode* pParent, const char* pPropName, ktBlendFunc blendFunc, KTBReader* pReader) override;
    // Takes over the size property so that the sprite's preferred size is set rather than its
    // content size; sizes under other names still reach the base handler.
    void handleSize(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSize size, KTBReader* pReader) override;
    void handleFloat(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue, KTBReader* pReader) override;
};

} // namespace kite::extension

/*
 * Extends KTNodeLoader by overriding how the node is made and how five kinds of property value
 * reach it: sprite frame, flip, colour, byte and blend function. Each handler gets a typed value
 * together with the property name, so one handler can serve several properties told apart by name.
 */
#pragma once
// Loads "KTSprite" records.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

class KTSpriteLoader : public KTNodeLoader
{
public:
    /// A new autoreleased loader.
    static KTSpriteLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleSpriteFrame(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSpriteFrame* pFrame, KTBReader* pReader) override;
    void handleFlip(KTNode* pNode, KTNode* pParent, const char* pPropName, BoolPair flip, KTBReader* pReader) override;
    void handleColor3(KTNode* pNode, KTNode* pParent, const char* pPropName, ktColor3B color, KTBReader* pReader) override;
    void handleByte(KTNode* pNode, KTNode* pParent, const char* pPropName, unsigned char byValue, KTBReader* pReader) override;
    void handleBlendFunc(KTNode* pNode, KTNode* pParent, const char* pPropName, ktBlendFunc blendFunc, KTBReader* pReader) override;
};

} // namespace kite::extension

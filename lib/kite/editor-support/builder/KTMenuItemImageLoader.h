#pragma once
// Loads "KTMenuItemImage" records: menu items of three frames.

#include "kite/editor-support/builder/KTMenuItemLoader.h"

namespace kite::extension {

class KTMenuItemImageLoader : public KTMenuItemLoader
{
public:
    /// A new autoreleased loader.
    static KTMenuItemImageLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleSpriteFrame(KTNode* pNode, KTNode* pParent, const char* pPropName, KTSpriteFrame* pFrame, KTBReader* pReader) override;
};

} // namespace kite::extension

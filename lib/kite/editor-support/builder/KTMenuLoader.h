#pragma once
// Loads "KTMenu" records: a menu layer for the menu items under it.

#include "kite/editor-support/builder/KTLayerLoader.h"

namespace kite::extension {

class KTMenuLoader : public KTLayerLoader
{
public:
    /// A new autoreleased loader.
    static KTMenuLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
};

} // namespace kite::extension

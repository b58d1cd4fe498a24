/*
 * Declares what a gradient adds to a plain layer: its own node and four handlers for its colours,
 * opacities, blending and direction.
 */
#pragma once
// Loads "KTLayerGradient" records: a layer shaded between two colours.

#include "kite/editor-support/builder/KTLayerLoader.h"

namespace kite::extension {

// Deriving from KTLayerLoader keeps the touch and accelerometer switches working, since
// handleCheck() is not overridden here.
class KTLayerGradientLoader : public KTLayerLoader
{
public:
    /// A new autoreleased loader.
    static KTLayerGradientLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    void handleColor3(KTNode* pNode, KTNode* pParent, const char* pPropName, ktColor3B color, KTBReader* pReader) override;
    void handleByte(KTNode* pNode, KTNode* pParent, const char* pPropName, unsigned char byValue, KTBReader* pReader) override;
    void handleBlendFunc(KTNode* pNode, KTNode* pParent, const char* pPropName, ktBlendFunc blendFunc, KTBReader* pReader) override;
    void handlePoint(KTNode* pNode, KTNode* pParent, const char* pPropName, KTPoint point, KTBReader* pReader) override;
};

} // namespace kite::extension

/*
 * Declares the loader that turns a particle record into a quad particle system. It changes only
 * how the node is created and how values are applied; reading and decoding stay with the base
 * class, which calls these overrides for each property by its type.
 */
#pragma once
// Loads "KTParticleSystemQuad" records: an emitter and its ranges.

#include "kite/editor-support/builder/KTNodeLoader.h"

namespace kite::extension {

class KTParticleSystemQuadLoader : public KTNodeLoader
{
public:
    /// A new autoreleased loader.
    static KTParticleSystemQuadLoader* loader();

protected:
    KTNode* createNode(KTNode* pParent, KTBReader* pReader) override;
    // An override replaces the base handler for every property of its type, so names it does not
    // know must be forwarded or logged by the override itself.
    void handleIntegerLabeled(KTNode* pNode, KTNode* pParent, const char* pPropName, int nValue, KTBReader* pReader) override;
    void handlePoint(KTNode* pNode, KTNode* pParent, const char* pPropName, KTPoint point, KTBReader* pReader) override;
    void handleFloat(KTNode* pNode, KTNode* pParent, const char* pPropName, float fValue, KTBReader* pReader) override;
    void handleInteger(KTNode* pNode, KTNode* pParent, const char* pPropName, int nValue, KTBReader* pReader) override;
    void handleFloatVar(KTNode* pNode, KTNode* pParent, const char* pPropName, FloatPair value, KTBReader* pReader) override;
    void handleColor4FVar(KTNode* pNode, KTNode* pParent, const char* pPropName, Color4FPair colors, KTBReader* pReader) override;
    void handleBlendFunc(KTNode* pNode, KTNode* pParent, const char* pPropName, ktBlendFunc blendFunc, KTBReader* pReader) override;
    void handleTexture(KTNode* pNode, KTNode* pParent, const char* pPropName, KTTexture2D* pTexture, KTBReader* pReader) override;
};

} // namespace kite::extension

#pragma once
// An image display of a skeleton: a node that draws one quad of a shared
// texture atlas (one quad per region, see skeleton::KTDBTextureAtlas),
// coloured by the "u_color" uniform. Colour, opacity, blending and texture
// behave as the engine's atlas node, whose code it shares. Each node draws
// its quad with a draw call of its own; every node of a region writes the
// same vertices into the region's quad.

#include "kite/core/objects/SlabAllocator.h"
#include "kite/core/sprite_nodes/KTAtlasNode.h"
#include "kite/editor-support/skeleton/Object.h"

namespace kite {

class KTDBAtlasNode : public KTAtlasNode, public skeleton::Object
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTDBAtlasNode)

    /// Draws quad quadIndex of textureAtlas (retained), with vertices over
    /// rect (points). Autoreleased; null for a null atlas or a quad index
    /// beyond its quads.
    static KTDBAtlasNode* create(KTTextureAtlas* textureAtlas, unsigned int quadIndex, const KTRect& rect);

    bool initWithTextureAtlas(KTTextureAtlas* textureAtlas, unsigned int quadIndex, const KTRect& rect);

    /// One quad from the quad index; the atlas uploads its quads only after
    /// they changed.
    void draw() override;

    unsigned int getQuadIndex() const { return m_uQuadIndex; }

private:
    unsigned int m_uQuadIndex = 0;
};

} // namespace kite

/*
 * Sets up and draws a node bound to one quad of a shared atlas. Init checks the quad index, sets
 * colour and blending state, and writes the quad's corner positions; drawing then only names the
 * quad.
 */
#include "kite/editor-support/skeleton/KTDBAtlasNode.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTDBAtlasNode* KTDBAtlasNode::create(KTTextureAtlas* textureAtlas, unsigned int quadIndex, const KTRect& rect)
{
    KTDBAtlasNode* node = new KTDBAtlasNode();
    return ktAutoreleasedIf(node, node->initWithTextureAtlas(textureAtlas, quadIndex, rect));
}

bool KTDBAtlasNode::initWithTextureAtlas(KTTextureAtlas* textureAtlas, unsigned int quadIndex, const KTRect& rect)
{
    if (textureAtlas == nullptr)
        return false;
    // Checked before anything is set, because the index is later used unchecked to write into the
    // quad array.
    if (quadIndex >= textureAtlas->getTotalQuads()) {
        KTLog("KTDBAtlasNode: quad %u is beyond the atlas's %u quads", quadIndex, textureAtlas->getTotalQuads());
        return false;
    }
    m_uQuadIndex = quadIndex;
    m_tColorUnmodified = {255, 255, 255};
    m_bAtlasOpacityModifyRGB = true;
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setTextureAtlas(textureAtlas);
    updateBlendFunc();
    updateOpacityModifyRGB();

    useColorUniformProgram();

    const float minX = rect.getMinX();
    const float minY = rect.getMinY();
    const float maxX = rect.getMaxX();
    const float maxY = rect.getMaxY();
    // Only positions are written; the quad's texture coordinates and colours stay as they are. Y
    // runs upwards, so the top corners take maxY: a rect of 40 by 20 at the origin puts tl at (0,
    // 20) and br at (40, 0).
    ktV3F_C4B_T2F_Quad& quad = textureAtlas->getQuads()[quadIndex];
    quad.tl.vertices = {minX, maxY, 0};
    quad.bl.vertices = {minX, minY, 0};
    quad.tr.vertices = {maxX, maxY, 0};
    quad.br.vertices = {maxX, minY, 0};
    return true;
}

void KTDBAtlasNode::draw()
{
    // The quads change only when a node writes its region's vertices (in
    // init, which marks the atlas for upload): drawing uploads nothing else.
    drawAtlasQuads(1, m_uQuadIndex);
}

} // namespace kite

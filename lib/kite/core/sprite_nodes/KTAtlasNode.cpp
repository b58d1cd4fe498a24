/*
 * Draws quads from a texture atlas, tinted with one node colour, along one of two paths.
 * drawAtlasQuads first offers them to the shared quad batcher; if they are not taken, it sets
 * blending, program and colour uniform itself and draws at once. Whether the texture's alpha is
 * premultiplied affects both the blend function and whether opacity is multiplied into the stored
 * colour. initWithTexture has to succeed before anything is drawn, since it makes the atlas and
 * fetches the programs.
 */
#include "kite/core/sprite_nodes/KTAtlasNode.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>

namespace kite {

KTAtlasNode* KTAtlasNode::create(const char* tileFile, unsigned int tileWidth, unsigned int tileHeight,
                                 unsigned int itemsToRender)
{
    KTAtlasNode* pRet = new KTAtlasNode();
    return ktAutoreleasedIf(pRet, pRet->initWithTileFile(tileFile, tileWidth, tileHeight, itemsToRender));
}

KTAtlasNode::~KTAtlasNode()
{
    if (m_pTextureAtlas != nullptr)
        m_pTextureAtlas->release();
    ktAssignRetained(m_pColorUniformProgram, static_cast<KTGLProgram*>(nullptr));
    ktAssignRetained(m_pBatchProgram, static_cast<KTGLProgram*>(nullptr));
}

bool KTAtlasNode::initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                   unsigned int itemsToRender)
{
    // A null name and a failed load both arrive as a null texture, which initWithTexture refuses.
    KTTexture2D* texture = tile != nullptr ? KTTextureCache::sharedTextureCache()->addImage(tile) : nullptr;
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool KTAtlasNode::initWithTexture(KTTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender)
{
    if (texture == nullptr) {
        KTLog("KTAtlasNode: no texture for the tiles");
        return false;
    }
    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    m_tColorUnmodified = {255, 255, 255};
    m_bAtlasOpacityModifyRGB = true;
    // These values suit premultiplied alpha; the update calls further down adjust them to the
    // actual texture.
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    KTTextureAtlas* pAtlas = new KTTextureAtlas();
    if (!pAtlas->initWithTexture(texture, itemsToRender)) {
        KTLog("KTAtlasNode: could not make an atlas of %u quads", itemsToRender);
        pAtlas->release();
        return false;
    }
    // The node takes its own reference, so the one from new is given up right after.
    ktAssignRetained(m_pTextureAtlas, pAtlas);
    pAtlas->release();

    // Both updates and calculateMaxItems read the texture through m_pTextureAtlas, so they must
    // follow its assignment.
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    m_uQuadsToDraw = itemsToRender;
    useColorUniformProgram();
    return true;
}

void KTAtlasNode::useColorUniformProgram()
{
    KTShaderCache* cache = KTShaderCache::sharedShaderCache();
    setShaderProgram(cache->programForKey("ShaderPositionTexture_uColor"));
    // -1 is the GL's location for a uniform that does not exist.
    m_nUniformColor = m_pShaderProgram != nullptr ? m_pShaderProgram->getUniformLocationForName("u_color") : -1;
    // Remembered so that appendToQuadBatch can tell when another program has been set on the node
    // since, and leave such a node to direct drawing.
    ktAssignRetained(m_pColorUniformProgram, m_pShaderProgram);
    ktAssignRetained(m_pBatchProgram, cache->programForKey("ShaderPositionTextureColor"));
}

void KTAtlasNode::calculateMaxItems()
{
    KTTexture2D* texture = m_pTextureAtlas->getTexture();
    const KTSize size = m_bIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // A zero item size (a script's) gives no tiles rather than a division by zero.
    m_uItemsPerColumn = m_uItemHeight > 0 ? static_cast<unsigned int>(size.height / m_uItemHeight) : 0;
    // The cast cuts off a partial tile: a width of 100 with items of 32 gives 3 per row.
    m_uItemsPerRow = m_uItemWidth > 0 ? static_cast<unsigned int>(size.width / m_uItemWidth) : 0;
}

void KTAtlasNode::setTextureAtlas(KTTextureAtlas* textureAtlas)
{
    // Only the atlas changes: the blend function, opacity flag and item counts stay as they were.
    ktAssignRetained(m_pTextureAtlas, textureAtlas);
}

KTTexture2D* KTAtlasNode::getTexture()
{
    return m_pTextureAtlas != nullptr ? m_pTextureAtlas->getTexture() : nullptr;
}

void KTAtlasNode::setTexture(KTTexture2D* texture)
{
    if (m_pTextureAtlas == nullptr)
        return;
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

void KTAtlasNode::updateBlendFunc()
{
    KTTexture2D* texture = getTexture();
    // Acts only on a texture with straight alpha; in other cases the blend function already set is
    // kept.
    if (texture != nullptr && !texture->hasPremultipliedAlpha())
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void KTAtlasNode::updateOpacityModifyRGB()
{
    KTTexture2D* texture = getTexture();
    m_bAtlasOpacityModifyRGB = texture != nullptr && texture->hasPremultipliedAlpha();
}

void KTAtlasNode::setColor(const ktColor3B& color)
{
    // The unscaled colour is kept so that each opacity change starts from it; scaling an already
    // scaled value would darken the node step by step.
    m_tColorUnmodified = color;
    ktColor3B tmp = color;
    if (m_bAtlasOpacityModifyRGB) {
        // Red 200 at displayed opacity 128 gives 25600 / 255, cut to 100. The product is computed
        // as int, so it does not overflow a byte.
        tmp.r = static_cast<GLubyte>(tmp.r * m_cDisplayedOpacity / 255);
        tmp.g = static_cast<GLubyte>(tmp.g * m_cDisplayedOpacity / 255);
        tmp.b = static_cast<GLubyte>(tmp.b * m_cDisplayedOpacity / 255);
    }
    KTNode::setColor(tmp);
}

const ktColor3B& KTAtlasNode::getColor()
{
    return m_bAtlasOpacityModifyRGB ? m_tColorUnmodified : KTNode::getColor();
}

void KTAtlasNode::setOpacity(GLubyte opacity)
{
    // Must come before setColor, which scales by the displayed opacity.
    KTNode::setOpacity(opacity);
    if (m_bAtlasOpacityModifyRGB)
        setColor(m_tColorUnmodified);
}

void KTAtlasNode::setOpacityModifyRGB(bool bValue)
{
    // Read before the flag changes, because getColor picks its source by that flag. It is a copy,
    // as setColor overwrites the member the reference may point to.
    const ktColor3B oldColor = getColor();
    m_bAtlasOpacityModifyRGB = bValue;
    setColor(oldColor);
}

void KTAtlasNode::draw()
{
    drawAtlasQuads(m_uQuadsToDraw, 0);
}

void KTAtlasNode::drawAtlasQuads(unsigned int count, unsigned int start)
{
    // True from appendToQuadBatch means nothing is left to draw: the quads were taken or the range
    // was empty.
    if (m_pShaderProgram == nullptr || m_pTextureAtlas == nullptr || appendToQuadBatch(count, start))
        return;
    ktGLEnable(m_nGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ktGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // The uniform takes components from 0 to 1, so a byte of 51 becomes 0.2.
    const GLfloat colors[4] = {m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f,
                               m_tDisplayedColor.b / 255.0f, m_cDisplayedOpacity / 255.0f};
    m_pShaderProgram->setUniformLocationWith4fv(m_nUniformColor, colors, 1);
    m_pTextureAtlas->drawNumberOfQuads(count, start);
}

// The colour-uniform program ignores the vertex colours: the batch's
// vertex-colour program draws the same with the node's colour in every
// vertex.
bool KTAtlasNode::appendToQuadBatch(unsigned int count, unsigned int start)
{
    if (m_pShaderProgram != m_pColorUniformProgram || m_pBatchProgram == nullptr)
        return false;
    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    if (start >= total)
        return true;
    // start is below total here, so the subtraction cannot wrap. With 10 quads, start 8 and count
    // 5, two quads remain.
    count = std::min(count, total - start);
    // Checked after the clamp, so what counts is the number of quads that exist, not the number
    // asked for.
    if (count > kKTMaxBatchedAtlasQuads)
        return false;
    // The same four values the direct path puts in the uniform, here as bytes for the vertices.
    const ktColor4B color = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, m_cDisplayedOpacity};
    KTTexture2D* texture = m_pTextureAtlas->getTexture();
    return KTQuadBatcher::shared().append(m_pTextureAtlas->getQuads() + start, count, m_pBatchProgram,
                                          texture != nullptr ? texture->getName() : 0, m_tBlendFunc, &color);
}

} // namespace kite

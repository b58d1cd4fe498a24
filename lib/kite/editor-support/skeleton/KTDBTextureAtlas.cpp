/*
 * Turns atlas data into textured quads on an engine atlas. The constructor takes the data, loads
 * the image and has makeQuads insert a quad per region and record its number by region name.
 * Lookups by name then go to the data for rectangles and to the recorded numbers for quads, until
 * dispose() empties both.
 */
#include "kite/editor-support/skeleton/KTDBTextureAtlas.h"

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"

namespace skeleton {

KTDBTextureAtlas::KTDBTextureAtlas(TextureAtlasData* data) : m_pData(data)
{
    if (m_pData == nullptr)
        return;
    m_pEngineAtlas = kite::KTTextureAtlas::create(m_pData->imagePath.c_str(),
                                                  static_cast<unsigned int>(m_pData->regions.size()));
    if (m_pEngineAtlas == nullptr) {
        kite::KTLog("KTDBTextureAtlas: the image \"%s\" of the atlas \"%s\" did not load", m_pData->imagePath.c_str(),
                    m_pData->name.c_str());
        // The data is kept, so getName() and getRegion() still answer, while getQuadIndex() gives
        // -1 for every name.
        return;
    }
    m_pEngineAtlas->retain();
    makeQuads();
}

KTDBTextureAtlas::~KTDBTextureAtlas()
{
    KTDBTextureAtlas::dispose();
}

void KTDBTextureAtlas::makeQuads()
{
    kite::KTTexture2D* texture = m_pEngineAtlas->getTexture();
    const float width = static_cast<float>(texture->getPixelsWide());
    const float height = static_cast<float>(texture->getPixelsHigh());
    int index = 0;
    for (const auto& entry : m_pData->regions) {
        const Rectangle& region = entry.second;
        // Pixels become fractions of the texture: in an image 200 pixels wide, x 50 and width 100
        // give left 0.25 and right 0.75.
        const float left = region.x / width;
        const float right = (static_cast<float>(region.x) + region.width) / width;
        const float top = region.y / height;
        const float bottom = (static_cast<float>(region.y) + region.height) / height;
        kite::ktV3F_C4B_T2F_Quad quad = {};
        for (kite::ktV3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
            corner->colors = {255, 255, 255, 255};
        quad.tl.texCoords = {left, top};
        quad.bl.texCoords = {left, bottom};
        quad.tr.texCoords = {right, top};
        quad.br.texCoords = {right, bottom};
        // Numbers follow the map's order, so regions "arm" and "head" get 0 and 1.
        m_quadIndices[entry.first] = index;
        m_pEngineAtlas->insertQuad(&quad, static_cast<unsigned int>(index));
        ++index;
    }
}

const std::string& KTDBTextureAtlas::getName() const
{
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return m_pData != nullptr ? m_pData->name : none;
}

void KTDBTextureAtlas::dispose()
{
    // Each pointer is cleared after it is given up, so the destructor's own call finds nothing
    // left to free when dispose() ran before.
    delete m_pData;
    m_pData = nullptr;
    m_quadIndices.clear();
    if (m_pEngineAtlas != nullptr) {
        m_pEngineAtlas->release();
        m_pEngineAtlas = nullptr;
    }
}

Rectangle KTDBTextureAtlas::getRegion(const std::string& name) const
{
    if (m_pData == nullptr)
        return Rectangle();
    const auto found = m_pData->regions.find(name);
    return found != m_pData->regions.end() ? found->second : Rectangle();
}

int KTDBTextureAtlas::getQuadIndex(const std::string& name) const
{
    const auto found = m_quadIndices.find(name);
    return found != m_quadIndices.end() ? found->second : -1;
}

} // namespace skeleton

#pragma once
// A texture atlas on the engine: one KTTextureAtlas over the atlas image
// with one textured quad per named region, numbered in ascending name
// order. Image displays draw those quads (KTDBAtlasNode). Owns the atlas
// data; retains the engine atlas.

#include "kite/editor-support/skeleton/ITextureAtlas.h"

#include <map>
#include <string>

namespace kite {
class KTTextureAtlas;
}

namespace skeleton {

class KTDBTextureAtlas : public ITextureAtlas
{
public:
    /// Takes the data. Loads the image through the texture cache; when it
    /// does not load (logged), the atlas has no engine atlas and no quads.
    explicit KTDBTextureAtlas(TextureAtlasData* data);
    /// dispose().
    ~KTDBTextureAtlas() override;
    KTDBTextureAtlas(const KTDBTextureAtlas&) = delete;
    KTDBTextureAtlas& operator=(const KTDBTextureAtlas&) = delete;

    /// The data's name; empty once disposed.
    const std::string& getName() const override;
    /// Deletes the data and releases the engine atlas.
    void dispose() override;
    Rectangle getRegion(const std::string& name) const override;
    TextureAtlasData* getTextureAtlasData() const override { return m_pData; }

    /// The engine atlas, or null when the image did not load.
    kite::KTTextureAtlas* getTextureAtlas() const { return m_pEngineAtlas; }
    /// The region's quad number, or -1 when the name has none.
    int getQuadIndex(const std::string& name) const;

private:
    void makeQuads();

    TextureAtlasData* m_pData;
    /// Region name → quad number.
    std::map<std::string, int> m_quadIndices;
    kite::KTTextureAtlas* m_pEngineAtlas = nullptr;
};

} // namespace skeleton

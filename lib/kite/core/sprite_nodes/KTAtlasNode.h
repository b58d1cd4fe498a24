#pragma once
// A grid of equal tiles cut from one texture, drawn from the node's own
// texture atlas in one call and coloured by the "u_color" uniform (the
// displayed colour and opacity) rather than per vertex. Subclasses (the atlas
// label, the tile-map atlas) fill the quads in updateAtlasValues. Item sizes
// are in texture points (pixels when the content scale is ignored).

#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTTextureProtocol.h"

namespace kite {

class KTTexture2D;
class KTTextureAtlas;

class KTAtlasNode : public KTNode, public KTTextureProtocol
{
public:
    /// On the texture the cache loads for tileFile; autoreleased, null when
    /// the texture or the atlas cannot be made.
    static KTAtlasNode* create(const char* tileFile, unsigned int tileWidth, unsigned int tileHeight,
                               unsigned int itemsToRender);

    KTAtlasNode() = default;
    /// Releases the atlas.
    ~KTAtlasNode() override;

    bool initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                          unsigned int itemsToRender);
    /// False, with a log line, for a null texture or when the atlas cannot be made.
    bool initWithTexture(KTTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    virtual KTTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    /// Retained.
    virtual void setTextureAtlas(KTTextureAtlas* textureAtlas);
    ktBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ktBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    virtual unsigned int getQuadsToDraw() { return m_uQuadsToDraw; }
    virtual void setQuadsToDraw(unsigned int quadsToDraw) { m_uQuadsToDraw = quadsToDraw; }
    /// Fills the quads; nothing here.
    virtual void updateAtlasValues() {}
    /// The atlas's texture; null before initialisation.
    KTTexture2D* getTexture() override;
    /// The atlas's new texture; blending and opacity-modifies-RGB follow its
    /// premultiplied alpha.
    void setTexture(KTTexture2D* texture) override;

    /// Tile counts from the texture's pixel size instead of its point size
    /// (the statistics labels' digits are pixels).
    void setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor)
    {
        m_bIgnoreContentScaleFactor = bIgnoreContentScaleFactor;
    }

    /// The colour as set; the node gets it premultiplied by the displayed
    /// opacity when opacity modifies RGB.
    void setColor(const ktColor3B& color) override;
    const ktColor3B& getColor() override;
    void setOpacity(GLubyte opacity) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override { return m_bAtlasOpacityModifyRGB; }

    void draw() override;

protected:
    /// Draws count quads of the atlas from start with the node's program,
    /// blending and colour.
    void drawAtlasQuads(unsigned int count, unsigned int start);
    /// Draws with the program that colours the tiles by the node's colour
    /// (the u_color uniform); while the node keeps it, small draws join the
    /// frame's quad batch with that colour in their vertices.
    void useColorUniformProgram();
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    unsigned int m_uItemsPerRow = 0;
    unsigned int m_uItemsPerColumn = 0;
    unsigned int m_uItemWidth = 0;
    unsigned int m_uItemHeight = 0;
    /// The colour as set, before premultiplication.
    ktColor3B m_tColorUnmodified = {255, 255, 255};
    /// Retained.
    KTTextureAtlas* m_pTextureAtlas = nullptr;
    bool m_bAtlasOpacityModifyRGB = false;
    ktBlendFunc m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    unsigned int m_uQuadsToDraw = 0;
    GLint m_nUniformColor = 0;
    bool m_bIgnoreContentScaleFactor = false;

private:
    bool appendToQuadBatch(unsigned int count, unsigned int start);

    /// Retained: the colour-uniform program useColorUniformProgram set, and
    /// the vertex-colour program that draws the same in the batch.
    KTGLProgram* m_pColorUniformProgram = nullptr;
    KTGLProgram* m_pBatchProgram = nullptr;
};

} // namespace kite

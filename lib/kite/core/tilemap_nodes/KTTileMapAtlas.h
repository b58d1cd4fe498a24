#pragma once
// The older, simpler tile map: a small TGA image in which each pixel is one
// cell whose red value names the tile (0 = empty), drawn by an atlas node
// from equal cells of one tile image. Cells are read at the image's depth
// (8-bit greyscale, 24 or 32-bit colour); the atlas holds one quad per cell
// that was non-empty at load time, column by column from the left. Cells
// outside the map, and edits after releaseMap, are refused with a log line.
// Main thread only.

#include "kite/core/sprite_nodes/KTAtlasNode.h"

namespace kite {

class KTDictionary;
struct tImageTGA;

class KTTileMapAtlas : public KTAtlasNode
{
public:
    /// Autoreleased, or null when the map or the tile image does not load.
    static KTTileMapAtlas* create(const char* tileFile, const char* mapFile, int tileWidth, int tileHeight);

    KTTileMapAtlas() = default;
    /// Frees the map image and releases the index dictionary.
    ~KTTileMapAtlas() override;

    /// Tile sizes in points.
    bool initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight);
    /// The cell at a map position (x, y from the bottom left); black when refused.
    ktColor3B tileAt(const KTPoint& position);
    /// Gives a non-empty cell another tile (its red value); empty cells stay empty.
    void setTile(const ktColor3B& tile, const KTPoint& position);
    /// Drops the map image and the index (to save memory): the quads stay
    /// drawable, cell queries and edits end.
    void releaseMap();
    /// Fills one quad per non-empty cell.
    void updateAtlasValues() override;

    /// The map image; null after releaseMap.
    virtual tImageTGA* getTGAInfo() { return m_pTGAInfo; }
    /// Takes the map image over (freeing the one held) and rebuilds the quads and the
    /// cell index from it; null is releaseMap. A record that is not a loaded 8, 24 or
    /// 32-bit image is refused with a log line and stays the caller's.
    virtual void setTGAInfo(tImageTGA* info);

private:
    /// A loaded map at a depth whose cells can be read.
    static bool isUsableMap(const tImageTGA* info);
    int countNonEmptyCells() const;
    /// Builds the cell index and the quads from the map; sizes the node.
    void indexCells();
    /// Whether position names a cell of a loaded map; logs otherwise.
    bool cellAvailable(const KTPoint& position, const char* operation) const;
    /// First byte of the cell at (x, y).
    unsigned char* cellAt(int x, int y) const;
    /// Writes quad index for the cell at position showing tile value.
    void updateAtlasValueAt(const KTPoint& position, const ktColor3B& value, unsigned int index);

    /// Owned (tgaDestroy); bytes per cell = pixelDepth ÷ 8.
    tImageTGA* m_pTGAInfo = nullptr;
    /// Retained; "x,y" → KTInteger atlas index.
    KTDictionary* m_pPosToAtlasIndex = nullptr;
    /// Cells non-empty at load time; also the quads drawn.
    int m_nItemsToRender = 0;
};

} // namespace kite

#pragma once
// One tile layer of a TMX map: a sprite batch drawing all of its tiles from
// one tileset texture, one quad per non-empty tile, in row-major order. Tiles
// are read and changed at run time by tile coordinate (column, row; row 0 is
// the top row); a tile becomes a sprite of its own on request (tileAt).
// Coordinates outside the layer, and edits after releaseMap, are refused
// with a log line. A layer without tiles has no texture and no quads.
// Main thread only.

#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite {

class KTDictionary;
class KTString;
class KTTMXLayerInfo;
class KTTMXMapInfo;
class KTTMXTilesetInfo;

class KTTMXLayer : public KTSpriteBatchNode
{
public:
    /// Autoreleased, or null (no layer or map record, or a tileset image
    /// that does not load).
    static KTTMXLayer* create(KTTMXTilesetInfo* tilesetInfo, KTTMXLayerInfo* layerInfo, KTTMXMapInfo* mapInfo);

    /// An empty layer (no texture, no quads), usable before initWithTilesetInfo.
    KTTMXLayer();
    ~KTTMXLayer() override;

    /// Takes the record's tiles over; tilesetInfo may be null (no tiles).
    /// Refused once tiles have become sprites of their own.
    bool initWithTilesetInfo(KTTMXTilesetInfo* tilesetInfo, KTTMXLayerInfo* layerInfo, KTTMXMapInfo* mapInfo);
    /// Builds the quads of every non-empty tile; once, after creation.
    void setupTiles();
    /// Drops the tile data (to save memory): queries and edits end.
    void releaseMap();

    /// The GID without its flip flags; 0 for an empty or refused coordinate.
    unsigned int tileGIDAt(const KTPoint& tileCoordinate);
    /// The tile's sprite (made on first request; owned by the layer), or null.
    KTSprite* tileAt(const KTPoint& tileCoordinate);
    void setTileGID(unsigned int gid, const KTPoint& tileCoordinate);
    /// flags: kKTTMXTileHorizontalFlag, kKTTMXTileVerticalFlag, kKTTMXTileDiagonalFlag.
    void setTileGID(unsigned int gid, const KTPoint& tileCoordinate, unsigned int flags);
    void removeTileAt(const KTPoint& tileCoordinate);
    /// The node position (points) of a tile's bottom-left corner.
    KTPoint positionAt(const KTPoint& tileCoordinate);
    /// The layer property, or null.
    KTString* propertyNamed(const char* propertyName);

    /// Tiles are added through setTileGID and tileAt: refused.
    void addChild(KTNode* child, int zOrder, int tag) override;
    using KTSpriteBatchNode::removeChild;
    /// Also empties the tile's cell.
    void removeChild(KTNode* child, bool cleanup) override;

    virtual const KTSize& getLayerSize() { return m_tLayerSize; }
    virtual void setLayerSize(const KTSize& size) { m_tLayerSize = size; }
    /// Pixels.
    virtual const KTSize& getMapTileSize() { return m_tMapTileSize; }
    virtual void setMapTileSize(const KTSize& size) { m_tMapTileSize = size; }
    /// Raw GIDs (flags included), width × height; null when there are none.
    virtual const uint32_t* getTiles() { return m_vTiles.empty() ? nullptr : m_vTiles.data(); }
    /// Replaces every tile (width × height raw GIDs, row-major from the top row) and
    /// rebuilds the quads; refused for another count or while tiles are sprites of their own.
    virtual void setTiles(std::vector<uint32_t> tiles);
    virtual KTTMXTilesetInfo* getTileSet() { return m_pTileSet; }
    /// Retained.
    virtual void setTileSet(KTTMXTilesetInfo* tileSet);
    virtual unsigned int getLayerOrientation() { return m_uLayerOrientation; }
    virtual void setLayerOrientation(unsigned int orientation) { m_uLayerOrientation = orientation; }
    virtual KTDictionary* getProperties() { return m_pProperties; }
    /// Retained.
    virtual void setProperties(KTDictionary* properties);
    const char* getLayerName() const { return m_sLayerName.c_str(); }
    void setLayerName(const char* name) { m_sLayerName = name != nullptr ? name : ""; }

private:
    /// The batch of an empty layer: no texture, no quads.
    bool initEmpty();
    /// Appends the quad of every non-empty tile, row by row from the top.
    void appendAllTiles();
    int layerWidth() const { return int(m_tLayerSize.width); }
    /// Whether the coordinate lies in the layer and its tiles are there; logs otherwise.
    bool tileEditable(const KTPoint& tileCoordinate, const char* operation, bool needsTileset);
    /// Row-major index of a valid coordinate.
    size_t tileIndex(const KTPoint& tileCoordinate) const;
    /// The atlas index of tile z; m_vAtlasIndexArray.size() when absent.
    size_t atlasIndexForTile(uint32_t z) const;
    KTRect tileRect(uint32_t gid, float scale) const;
    void appendTileForGID(uint32_t gid, const KTPoint& position);
    void insertTileForGID(uint32_t gid, const KTPoint& position);
    void updateTileForGID(uint32_t gid, const KTPoint& position);
    KTSprite* reusedTileWithRect(const KTRect& rect);
    void setupTileSprite(KTSprite* sprite, const KTPoint& position, uint32_t gid);
    int vertexZForPos(const KTPoint& position) const;
    /// Adds delta to the atlas index of every tile sprite at or after index.
    void shiftChildAtlasIndices(size_t index, int delta);

    KTSize m_tLayerSize;
    KTSize m_tMapTileSize;
    std::vector<uint32_t> m_vTiles;
    /// Retained.
    KTTMXTilesetInfo* m_pTileSet = nullptr;
    unsigned int m_uLayerOrientation = 0;
    /// Retained; a copy of the record's.
    KTDictionary* m_pProperties = nullptr;
    std::string m_sLayerName;
    unsigned char m_cOpacity = 255;
    unsigned int m_uMinGID = 0;
    unsigned int m_uMaxGID = 0;
    int m_nVertexZvalue = 0;
    bool m_bUseAutomaticVertexZ = false;
    /// Retained scratch sprite that writes the quads of tiles without a sprite.
    KTSprite* m_pReusedTile = nullptr;
    /// The tile index z = x + y × width of every quad, in atlas order (ascending).
    std::vector<uint32_t> m_vAtlasIndexArray;
    float m_fContentScaleFactor = 1;
    bool m_bMapReleased = false;
};

} // namespace kite

#pragma once
// A TMX tile map as nodes: one KTTMXLayer child per visible tile layer (z
// order and tag = its index among the visible layers), plus the object
// groups and the map and tile properties for the game to query. Main thread only.

#include "kite/core/nodes/KTNode.h"

namespace kite {

class KTArray;
class KTDictionary;
class KTString;
class KTTMXLayer;
class KTTMXLayerInfo;
class KTTMXMapInfo;
class KTTMXObjectGroup;
class KTTMXTilesetInfo;

class KTTMXTiledMap : public KTNode
{
public:
    /// Autoreleased, or null when the file cannot be read or parsed.
    static KTTMXTiledMap* create(const char* tmxFile);
    /// TMX text and the folder its file names are taken in; null when the
    /// text does not parse.
    static KTTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath);

    KTTMXTiledMap() = default;
    /// Releases the object groups and properties.
    ~KTTMXTiledMap() override;

    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);

    /// The first layer of that name, or null.
    KTTMXLayer* layerNamed(const char* layerName);
    KTTMXObjectGroup* objectGroupNamed(const char* groupName);
    KTString* propertyNamed(const char* propertyName);
    /// The tile's properties, or null.
    KTDictionary* propertiesForGID(int gid);

    /// Tiles.
    virtual const KTSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const KTSize& size) { m_tMapSize = size; }
    /// Pixels.
    virtual const KTSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const KTSize& size) { m_tTileSize = size; }
    virtual int getMapOrientation() { return m_nMapOrientation; }
    virtual void setMapOrientation(int orientation) { m_nMapOrientation = orientation; }
    virtual KTArray* getObjectGroups() { return m_pObjectGroups; }
    /// Retained.
    virtual void setObjectGroups(KTArray* groups);
    virtual KTDictionary* getProperties() { return m_pProperties; }
    /// Retained.
    virtual void setProperties(KTDictionary* properties);

private:
    void buildWithMapInfo(KTTMXMapInfo* mapInfo);
    KTTMXLayer* parseLayer(KTTMXLayerInfo* layerInfo, KTTMXMapInfo* mapInfo);
    /// The tileset of the layer's first tile, or null for a layer without tiles.
    KTTMXTilesetInfo* tilesetForLayer(KTTMXLayerInfo* layerInfo, KTTMXMapInfo* mapInfo);

    KTSize m_tMapSize;
    KTSize m_tTileSize;
    int m_nMapOrientation = 0;
    KTArray* m_pObjectGroups = nullptr;
    KTDictionary* m_pProperties = nullptr;
    /// Retained; GID → KTDictionary.
    KTDictionary* m_pTileProperties = nullptr;
};

} // namespace kite

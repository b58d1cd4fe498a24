/*
 * Turns a parsed map record into a node tree. Both init methods have the map parsed into a
 * KTTMXMapInfo, then hand it to one build step that copies the sizes, keeps the object groups and
 * property dictionaries, and adds a child for each visible layer that can be created. The parsed
 * record is autoreleased, so whatever the node needs later must be retained during the build. The
 * lookup methods afterwards search the children and those kept collections.
 */
#include "kite/core/tilemap_nodes/KTTMXTiledMap.h"
#include "kite/core/data/KTAssetFailure.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/tilemap_nodes/KTTMXLayer.h"
#include "kite/core/tilemap_nodes/KTTMXLayerInfo.h"
#include "kite/core/tilemap_nodes/KTTMXMapInfo.h"
#include "kite/core/tilemap_nodes/KTTMXObjectGroup.h"
#include "kite/core/tilemap_nodes/KTTMXTilesetInfo.h"

#include <algorithm>
#include <cstring>

namespace kite {

KTTMXTiledMap* KTTMXTiledMap::create(const char* tmxFile)
{
    KTTMXTiledMap* map = new KTTMXTiledMap();
    return ktAutoreleasedIf(map, map->initWithTMXFile(tmxFile));
}

KTTMXTiledMap* KTTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath)
{
    KTTMXTiledMap* map = new KTTMXTiledMap();
    return ktAutoreleasedIf(map, map->initWithXML(tmxString, resourcePath));
}

KTTMXTiledMap::~KTTMXTiledMap()
{
    // The casts give the list one element type. A pointer is still null if init failed before the
    // build; the layers are children and are not released here.
    for (KTObject* held : {static_cast<KTObject*>(m_pObjectGroups), static_cast<KTObject*>(m_pProperties),
                           static_cast<KTObject*>(m_pTileProperties)}) {
        if (held != nullptr)
            held->release();
    }
}

bool KTTMXTiledMap::initWithTMXFile(const char* tmxFile)
{
    // The build only grows the content size through std::max, so it has to start from zero.
    setContentSize(KTSizeZero);
    KTTMXMapInfo* mapInfo = KTTMXMapInfo::formatWithTMXFile(tmxFile);
    if (mapInfo == nullptr) {
        KTAssetFailure::report(tmxFile, "KTTMXTiledMap:create");
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

bool KTTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath)
{
    setContentSize(KTSizeZero);
    KTTMXMapInfo* mapInfo = KTTMXMapInfo::formatWithXML(tmxString, resourcePath);
    if (mapInfo == nullptr)
        return false;
    buildWithMapInfo(mapInfo);
    return true;
}

void KTTMXTiledMap::buildWithMapInfo(KTTMXMapInfo* mapInfo)
{
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    ktAssignRetained(m_pTileProperties, mapInfo->getTileProperties());

    KTArray* layers = mapInfo->getLayers();
    int idx = 0;
    // idx moves on only when a layer is added. With layers A, hidden B and C, A gets z order and
    // tag 0 and C gets 1, not its file position 2.
    for (unsigned int i = 0; layers != nullptr && i < layers->count(); ++i) {
        auto* layerInfo = dynamic_cast<KTTMXLayerInfo*>(layers->objectAtIndex(i));
        if (layerInfo == nullptr || !layerInfo->m_bVisible)
            continue;
        KTTMXLayer* layer = parseLayer(layerInfo, mapInfo);
        if (layer == nullptr)
            continue;
        addChild(layer, idx, idx);
        // Each axis takes its own maximum: layers of 320x160 and 160x320 give the map a size of
        // 320x320.
        const KTSize& mine = getContentSize();
        const KTSize& theirs = layer->getContentSize();
        setContentSize(KTSize(std::max(mine.width, theirs.width), std::max(mine.height, theirs.height)));
        ++idx;
    }
}

KTTMXLayer* KTTMXTiledMap::parseLayer(KTTMXLayerInfo* layerInfo, KTTMXMapInfo* mapInfo)
{
    // A layer that cannot be created costs only itself: the caller skips the null and goes on to
    // the next one.
    KTTMXLayer* layer = KTTMXLayer::create(tilesetForLayer(layerInfo, mapInfo), layerInfo, mapInfo);
    if (layer == nullptr) {
        KTLog("KTTMXTiledMap: layer \"%s\" is left out", layerInfo->m_sName.c_str());
        return nullptr;
    }
    layer->setupTiles();
    return layer;
}

KTTMXTilesetInfo* KTTMXTiledMap::tilesetForLayer(KTTMXLayerInfo* layerInfo, KTTMXMapInfo* mapInfo)
{
    KTArray* tilesets = mapInfo->getTilesets();
    const std::vector<uint32_t>& tiles = layerInfo->m_vTiles;
    // Walking back from the last tileset finds the highest one a tile reaches, provided first GIDs
    // rise in file order. With first GIDs 1 and 101, tiles 0, 5 and 7 fail against 101 and match 1
    // at GID 5, while a single tile of 120 selects the second tileset for the whole layer. GID 0
    // is an empty cell, and the mask keeps flip flags from making a GID look larger than it is.
    for (unsigned int i = tilesets != nullptr ? tilesets->count() : 0; i > 0; --i) {
        auto* tileset = dynamic_cast<KTTMXTilesetInfo*>(tilesets->objectAtIndex(i - 1));
        if (tileset == nullptr)
            continue;
        for (uint32_t gid : tiles) {
            if (gid != 0 && (gid & kKTFlippedMask) >= tileset->m_uFirstGid)
                return tileset;
        }
    }
    return nullptr;
}

KTTMXLayer* KTTMXTiledMap::layerNamed(const char* layerName)
{
    KTArray* children = getChildren();
    if (layerName == nullptr || children == nullptr)
        return nullptr;
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* layer = dynamic_cast<KTTMXLayer*>(children->objectAtIndex(i));
        if (layer != nullptr && strcmp(layer->getLayerName(), layerName) == 0)
            return layer;
    }
    return nullptr;
}

KTTMXObjectGroup* KTTMXTiledMap::objectGroupNamed(const char* groupName)
{
    if (groupName == nullptr || m_pObjectGroups == nullptr)
        return nullptr;
    for (unsigned int i = 0; i < m_pObjectGroups->count(); ++i) {
        auto* group = dynamic_cast<KTTMXObjectGroup*>(m_pObjectGroups->objectAtIndex(i));
        if (group != nullptr && strcmp(group->getGroupName(), groupName) == 0)
            return group;
    }
    return nullptr;
}

KTString* KTTMXTiledMap::propertyNamed(const char* propertyName)
{
    if (propertyName == nullptr || m_pProperties == nullptr)
        return nullptr;
    return dynamic_cast<KTString*>(m_pProperties->objectForKey(propertyName));
}

KTDictionary* KTTMXTiledMap::propertiesForGID(int gid)
{
    if (m_pTileProperties == nullptr)
        return nullptr;
    // The cast selects the lookup by integer key, where map properties are looked up by text.
    return dynamic_cast<KTDictionary*>(m_pTileProperties->objectForKey(intptr_t(gid)));
}

void KTTMXTiledMap::setObjectGroups(KTArray* groups)
{
    ktAssignRetained(m_pObjectGroups, groups);
}

void KTTMXTiledMap::setProperties(KTDictionary* properties)
{
    ktAssignRetained(m_pProperties, properties);
}

} // namespace kite

// Reading TMX maps: tilesets inline and external, layers in every encoding,
// objects, properties, and damaged files.

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/tilemap_nodes/KTTMXLayerInfo.h"
#include "kite/core/tilemap_nodes/KTTMXMapInfo.h"
#include "kite/core/tilemap_nodes/KTTMXObjectGroup.h"
#include "kite/core/tilemap_nodes/KTTMXTiledMap.h"
#include "kite/core/tilemap_nodes/KTTMXTilesetInfo.h"

#include "TileMapTestSupport.h"

#include <filesystem>

namespace kite {
namespace {

using namespace test;

using KTTMXMapInfoTest = SpriteGLTest;

// Feeds TMX text to KTTMXMapInfo and checks the records it hands back: tilesets, layers, object
// groups and property dictionaries. The text goes in directly through formatWithXML(), together
// with a resource folder, or is first written to the scratch folder and read with
// formatWithTMXFile(). The fixture is the sprite one under another name, so its search path leads
// to that folder and its teardown empties the shared caches. A failed parse gives null, so a test
// asserts on the map before reading its records. The last test damages maps byte by byte and asks
// only that loading survives.
KTTMXLayerInfo* layerAt(KTTMXMapInfo* info, unsigned int i)
{
    // The cast is unchecked, so i must name an existing layer.
    return static_cast<KTTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
}

std::string stringOf(KTDictionary* dictionary, const char* key)
{
    // A missing key and a value that is not a string both end up as "(none)", so a comparison
    // fails with readable text and not on a null pointer. The dictionary itself must not be null.
    auto* value = dynamic_cast<KTString*>(dictionary->objectForKey(key));
    return value != nullptr ? value->getCString() : "(none)";
}

TEST_F(KTTMXMapInfoTest, RectForGIDSkipsMarginAndSpacing)
{
    KTTMXTilesetInfo tileset;
    tileset.m_uFirstGid = 3;
    tileset.m_tTileSize = KTSize(32, 32);
    tileset.m_uMargin = 1;
    tileset.m_uSpacing = 2;
    tileset.m_tImageSize = KTSize(256, 256);
    struct Row {
        unsigned int gid;
        KTRect expected;
    };
    // A tile and its spacing take 32 + 2 = 34 pixels and the first starts at the margin, 1. Seven
    // columns fit in 256, as an eighth would start at 239 and run past the edge. Index 8 is
    // therefore column 1 of row 1, at 1 + 34 = 35, and index 6 is the last of row 0, at 1 + 6 * 34
    // = 205. A flip flag in the gid must not change the rectangle.
    const Row rows[] = {
        {3, KTRect(1, 1, 32, 32)},
        {3 + 8, KTRect(35, 35, 32, 32)},
        {(3 + 8) | kKTTMXTileHorizontalFlag, KTRect(35, 35, 32, 32)},
        {3 + 6, KTRect(205, 1, 32, 32)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gid);
        EXPECT_TRUE(tileset.rectForGID(row.gid).equals(row.expected));
    }
}

TEST_F(KTTMXMapInfoTest, LayersReadTheirLookAndDataInEveryEncoding)
{
    // Holds an empty cell and a gid with a flip flag, so the comparison below also shows that
    // zeros and flag bits come through reading intact.
    const std::vector<uint32_t> gids = {1, 2, 3, 4, 0, 1 | kKTTMXTileHorizontalFlag};
    const std::string body = tilesetXml(1, "tiles.png") +
                             layerXml({"gzipped", 3, 2, gids, "gzip", "opacity=\"0.5\""}) +
                             layerXml({"plain", 3, 2, gids, "", "visible=\"0\""}) +
                             layerXml({"zlibbed", 3, 2, gids, "zlib", "visible=\"1\" x=\"2\" y=\"3\""}) +
                             layerXml({"short", 4, 2, gids, ""});
    KTTMXMapInfo* info = KTTMXMapInfo::formatWithXML(mapXml("orthogonal", 3, 2, 8, 8, body).c_str(), "");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 4u);
    struct Row {
        const char* name;
        unsigned char opacity;
        bool visible;
        bool hasTiles;
    };
    // Opacity 0.5 becomes 127, since 127.5 is cut and not rounded. A layer that gives no opacity
    // or visibility gets 255 and true. The layer "short" declares 4 x 2 = 8 cells but supplies 6
    // gids, so it stays in the list with no tiles at all.
    const Row rows[] = {{"gzipped", 127, true, true}, {"plain", 255, false, true}, {"zlibbed", 255, true, true},
                        {"short", 255, true, false}};
    for (unsigned int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        KTTMXLayerInfo* layer = layerAt(info, i);
        EXPECT_EQ(layer->m_sName, rows[i].name);
        EXPECT_EQ(layer->m_cOpacity, rows[i].opacity);
        EXPECT_EQ(layer->m_bVisible, rows[i].visible);
        if (rows[i].hasTiles)
            EXPECT_EQ(layer->m_vTiles, gids);
        else
            EXPECT_TRUE(layer->m_vTiles.empty());
    }
    EXPECT_TRUE(layerAt(info, 2)->m_tOffset.equals(KTPoint(2, 3)));
    EXPECT_EQ(info->getOrientation(), KTTMXOrientationOrtho);
    EXPECT_TRUE(info->getMapSize().equals(KTSize(3, 2)));
}

TEST_F(KTTMXMapInfoTest, ObjectsMeasureYUpwardFromTheMapsBottom)
{
    const std::string body =
        "<objectgroup name=\"things\" x=\"1\" y=\"0\">"
        "<properties>" + property("kind", "enemies") + "</properties>"
        "<object name=\"door\" type=\"exit\" x=\"40\" y=\"32\" width=\"16\" height=\"32\">"
        "<properties>" + property("locked", "yes") + "</properties></object>"
        "<object name=\"path\" x=\"0\" y=\"0\"><polygon points=\"0,0 10,20 -5,7\"/></object>"
        "<object name=\"line\" x=\"0\" y=\"0\"><polyline points=\"0,0 10,20\"/></object>"
        "</objectgroup>";
    KTTMXMapInfo* info = KTTMXMapInfo::formatWithXML(mapXml("orthogonal", 10, 10, 32, 32, body).c_str(), "");
    ASSERT_NE(info, nullptr);
    auto* group = static_cast<KTTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    EXPECT_STREQ(group->getGroupName(), "things");
    ASSERT_NE(group->propertyNamed("kind"), nullptr);
    KTDictionary* door = group->objectNamed("door");
    ASSERT_NE(door, nullptr);
    // The map is 10 * 32 = 320 high. TMX measures y down to the object's top edge, so its bottom
    // edge is 320 - 32 - 32 = 256 above the map's bottom.
    EXPECT_EQ(stringOf(door, "y"), "256");
    // The group's offset counts in tiles: 40 + 1 * 32 = 72.
    EXPECT_EQ(stringOf(door, "x"), "72");
    EXPECT_EQ(stringOf(door, "type"), "exit");
    // An object's own properties share one dictionary with its attributes, so both are read by key
    // in the same way.
    EXPECT_EQ(stringOf(door, "locked"), "yes");
    EXPECT_EQ(group->objectNamed("nobody"), nullptr);

    auto* points = dynamic_cast<KTArray*>(group->objectNamed("path")->objectForKey("points"));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 3u);
    auto* last = static_cast<KTDictionary*>(points->objectAtIndex(2));
    // The object's x already includes the group's 32, so the point -5 becomes 27. The point's y
    // stays 7 as written and is not measured from the map's bottom.
    EXPECT_EQ(stringOf(last, "x"), "27");
    EXPECT_EQ(stringOf(last, "y"), "7");
    // The polyline's object is still listed, but only the polygon leaves a "points" entry.
    EXPECT_EQ(group->objectNamed("line")->objectForKey("points"), nullptr);
}

TEST_F(KTTMXMapInfoTest, PropertiesGoToTheRecordBeingRead)
{
    // The first property stands after the image and outside a tile, so it belongs to the map and
    // not to the tileset.
    const std::string body = "<tileset firstgid=\"3\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                             "<image source=\"tiles.png\"/>" +
                             property("afterTileset", "map") + "<tile id=\"2\"><properties>" +
                             property("solid", "1") + "</properties></tile></tileset>" +
                             layerXml({"ground", 1, 1, {3}, "", "", property("kt_vertexz", "3")});
    KTTMXMapInfo* info = KTTMXMapInfo::formatWithXML(mapXml("isometric", 1, 1, 8, 8, body).c_str(), "res");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getOrientation(), KTTMXOrientationIso);
    EXPECT_EQ(stringOf(info->getProperties(), "afterTileset"), "map");
    // Tile properties are stored under the gid as an integer key: firstgid 3 plus tile id 2 is 5.
    auto* tile = dynamic_cast<KTDictionary*>(info->getTileProperties()->objectForKey(intptr_t(5)));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(stringOf(tile, "solid"), "1");
    EXPECT_EQ(stringOf(layerAt(info, 0)->getProperties(), "kt_vertexz"), "3");
    auto* tileset = static_cast<KTTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    // The folder given to formatWithXML() is put before the image's name with a slash between
    // them.
    EXPECT_EQ(tileset->m_sSourceImage, "res/tiles.png");
}

TEST_F(KTTMXMapInfoTest, ExternalTilesetsTakeTheMapsFirstGidAndFolder)
{
    std::filesystem::create_directories(folder.file("maps/sets"));
    // The file carries its own firstgid and a tileset element that refers back to the same file.
    // Neither may count: the map's firstgid wins, and following the inner reference would load the
    // file again and again.
    writeTextFile("maps/sets/ground.tsx",
                  "<?xml version=\"1.0\"?><tileset name=\"ground\" firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" "
                  "spacing=\"2\" margin=\"1\"><image source=\"ground.png\"/>"
                  "<tileset source=\"ground.tsx\" firstgid=\"9\"/></tileset>");
    writeTextFile("maps/level.tmx",
                  mapXml("orthogonal", 2, 1, 8, 8,
                         "<tileset firstgid=\"5\" source=\"sets/ground.tsx\"/>" + layerXml({"l", 2, 1, {5, 6}, ""})));
    KTTMXMapInfo* info = KTTMXMapInfo::formatWithTMXFile("maps/level.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 1u);
    auto* tileset = static_cast<KTTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    EXPECT_EQ(tileset->m_uFirstGid, 5u);
    EXPECT_EQ(tileset->m_uSpacing, 2u);
    EXPECT_EQ(tileset->m_uMargin, 1u);
    // The image is looked up beside the map, in maps, and not beside the tileset file in
    // maps/sets.
    EXPECT_EQ(tileset->m_sSourceImage, folder.file("maps/ground.png"));
}

TEST_F(KTTMXMapInfoTest, TextThatDoesNotParseGivesNothing)
{
    // Unclosed elements, empty text and a missing file all end in null, for the map's records and
    // for the node built from them.
    EXPECT_EQ(KTTMXMapInfo::formatWithXML("<map><layer>", ""), nullptr);
    EXPECT_EQ(KTTMXMapInfo::formatWithXML("", ""), nullptr);
    EXPECT_EQ(KTTMXMapInfo::formatWithTMXFile("missing.tmx"), nullptr);
    EXPECT_EQ(KTTMXTiledMap::createWithXML("not xml at all <", ""), nullptr);
    EXPECT_EQ(KTTMXTiledMap::create("missing.tmx"), nullptr);
}

TEST_F(KTTMXMapInfoTest, DamagedMapsLoadOrFailCleanly)
{
    writePngFile("tiles.png", tilesetPixels());
    writeTextFile("ext.tsx", "<?xml version=\"1.0\"?><tileset name=\"e\" tilewidth=\"8\" tileheight=\"8\">"
                             "<image source=\"tiles.png\"/></tileset>");
    std::vector<uint32_t> gids(16);
    // Gids run from 0 to 4 in turn, so empty cells are mixed with tiles.
    for (size_t i = 0; i < gids.size(); ++i)
        gids[i] = uint32_t(i % 5);
    const std::string map = mapXml("orthogonal", 4, 4, 8, 8,
                                   "<tileset firstgid=\"1\" source=\"ext.tsx\"/>" +
                                       layerXml({"a", 4, 4, gids, "gzip"}) + layerXml({"b", 4, 4, gids, "zlib"}) +
                                       layerXml({"c", 4, 4, gids, ""}) +
                                       "<objectgroup name=\"o\"><object name=\"p\" x=\"3\" y=\"4\">"
                                       "<polygon points=\"1,2 3,4\"/></object></objectgroup>");
    writeTextFile("map.tmx", map);
    // The intact map has to load first, or the damaged copies below would prove nothing about
    // damage.
    ASSERT_NE(KTTMXTiledMap::create("map.tmx"), nullptr);
    // Results are ignored on purpose: a cut map may load or be refused, and the test passes if
    // neither crashes. The first cut leaves an empty file.
    for (size_t cut = 0; cut < map.size(); cut += 11) {
        writeTextFile("damaged.tmx", map.substr(0, cut));
        KTTMXTiledMap::create("damaged.tmx");
    }
    // Changes one byte at a time, which reaches tags, attribute values and compressed tile data in
    // turn. Purging the pool each round lets go of what that round autoreleased.
    for (size_t at = 0; at < map.size(); at += 3) {
        std::string flipped = map;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x24);
        writeTextFile("damaged.tmx", flipped);
        KTTMXTiledMap::create("damaged.tmx");
        KTPoolManager::purgePoolManager();
    }
    const std::string tsx = "<?xml version=\"1.0\"?><tileset name=\"e\" tilewidth=\"8\" tileheight=\"8\">"
                            "<image source=\"tiles.png\"/></tileset>";
    // The map.tmx on disk is still intact, as the damage above went to damaged.tmx. Here only the
    // external tileset is broken, first by a changed byte and then by a cut at the same place.
    for (size_t at = 0; at < tsx.size(); at += 2) {
        std::string flipped = tsx;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x11);
        writeTextFile("ext.tsx", flipped);
        KTTMXTiledMap::create("map.tmx");
        writeTextFile("ext.tsx", tsx.substr(0, at));
        KTTMXTiledMap::create("map.tmx");
    }
}

} // namespace
} // namespace kite

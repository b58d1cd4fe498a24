// TMX maps as nodes: layer placement in the three orientations, vertex Z,
// flipped tiles, run-time edits of the atlas, refused edits, and the
// picture a map draws.

#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/tilemap_nodes/KTTMXLayer.h"
#include "kite/core/tilemap_nodes/KTTMXLayerInfo.h"
#include "kite/core/tilemap_nodes/KTTMXMapInfo.h"
#include "kite/core/tilemap_nodes/KTTMXObjectGroup.h"
#include "kite/core/tilemap_nodes/KTTMXTiledMap.h"

#include "TileMapTestSupport.h"

#include <cmath>

namespace kite {
namespace {

using namespace test;

// Loads TMX maps as node trees and checks where layers put their tiles, how edits at run time
// change the texture atlas, and what a map draws. The fixture writes the tileset image once per
// test, and map() writes a TMX file beside it and loads it, so gids in the tests start at 1 for
// the first tile. Checks read the layer's quads, the sprites that tileAt() makes, or the finished
// frame. The atlas holds one quad per filled cell, row by row, and the editing tests depend on
// that order.
class KTTMXTiledMapTest : public SpriteGLTest
{
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it has to be
        // asked about before the scratch folder is used.
        if (!HasFatalFailure())
            writePngFile("tiles.png", tilesetPixels());
    }

    /// A map from TMX text written to map.tmx beside tiles.png.
    KTTMXTiledMap* map(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                       const std::string& layers)
    {
        // Each call overwrites map.tmx, so a test that loops over cases loads a new map every
        // time.
        writeTextFile("map.tmx",
                      mapXml(orientation, width, height, tileWidth, tileHeight, tilesetXml(1, "tiles.png") + layers));
        return KTTMXTiledMap::create("map.tmx");
    }

    /// The x of the bottom-left vertex of atlas quad i.
    static float quadX(KTTMXLayer* layer, unsigned int i)
    {
        // The index counts filled cells, not all cells, and must be below getTotalQuads().
        return layer->getTextureAtlas()->getQuads()[i].bl.vertices.x;
    }
};

TEST_F(KTTMXTiledMapTest, TilesArePlacedByOrientation)
{
    struct Row {
        const char* orientation;
        int tileWidth, tileHeight;
        KTPoint coordinate;
        KTPoint expected;
    };
    // Positions are a cell's lower-left corner with y upward, so orthogonal row 0 of 10 sits at
    // (10 - 0 - 1) * 32 = 288. The isometric cell (0, 0) is the top of the diamond, at 32 * 9 =
    // 288 across and 16 * 18 = 288 up. Hexagonal columns are 32 * 3 / 4 = 24 apart, and odd ones
    // hang half a tile lower: 288 - 16 = 272.
    const Row rows[] = {
        {"orthogonal", 32, 32, KTPoint(0, 0), KTPoint(0, 288)},
        {"orthogonal", 32, 32, KTPoint(9, 9), KTPoint(288, 0)},
        {"isometric", 64, 32, KTPoint(0, 0), KTPoint(288, 288)},
        {"hexagonal", 32, 32, KTPoint(0, 0), KTPoint(0, 288)},
        {"hexagonal", 32, 32, KTPoint(1, 0), KTPoint(24, 272)},
        {"hexagonal", 32, 32, KTPoint(2, 0), KTPoint(48, 288)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.orientation) + " " + std::to_string(int(row.coordinate.x)));
        std::vector<uint32_t> gids(100, 1);
        KTTMXTiledMap* tiled = map(row.orientation, 10, 10, row.tileWidth, row.tileHeight,
                                   layerXml({"ground", 10, 10, gids}));
        ASSERT_NE(tiled, nullptr);
        KTTMXLayer* layer = tiled->layerNamed("ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->positionAt(row.coordinate).equals(row.expected));
    }
}

TEST_F(KTTMXTiledMapTest, AutomaticVertexZFollowsTheTileAndAFixedOneIsKept)
{
    std::vector<uint32_t> gids(100, 1);
    KTTMXTiledMap* iso = map("isometric", 10, 10, 64, 32,
                             layerXml({"iso", 10, 10, gids, "", "", property("kt_vertexz", "automatic")}) +
                                 layerXml({"fixed", 10, 10, gids, "", "", property("kt_vertexz", "3")}));
    ASSERT_NE(iso, nullptr);
    const ktV3F_C4B_T2F_Quad* quads = iso->layerNamed("iso")->getTextureAtlas()->getQuads();
    // Automatic z is x + y less the map's width plus height: 0 - 20 = -20 for cell (0, 0) and 18 -
    // 20 = -2 for cell (9, 9). Tiles nearer the viewer thus get the greater z. With no cell empty,
    // quad 99 is cell (9, 9).
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.z, -20);
    EXPECT_FLOAT_EQ(quads[99].bl.vertices.z, -2);
    const ktV3F_C4B_T2F_Quad* fixed = iso->layerNamed("fixed")->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(fixed[0].bl.vertices.z, 3);
    EXPECT_FLOAT_EQ(fixed[57].tr.vertices.z, 3);
}

TEST_F(KTTMXTiledMapTest, InvisibleLayersMakeNoNodeAndEmptyLayersNoQuads)
{
    KTTMXTiledMap* tiled = map("orthogonal", 2, 1, 8, 8,
                               layerXml({"a", 2, 1, {1, 2}}) + layerXml({"hidden", 2, 1, {1, 2}, "", "visible=\"0\""}) +
                                   layerXml({"empty", 2, 1, {0, 0}}));
    ASSERT_NE(tiled, nullptr);
    ASSERT_EQ(tiled->getChildrenCount(), 2u);
    EXPECT_EQ(tiled->getChildByTag(0), tiled->layerNamed("a"));
    KTTMXLayer* empty = tiled->layerNamed("empty");
    ASSERT_NE(empty, nullptr);
    // The hidden layer uses up neither a tag nor a z order, so the third layer in the file gets 1,
    // not 2.
    EXPECT_EQ(empty->getTag(), 1);
    EXPECT_EQ(empty->getZOrder(), 1);
    // With no gid in the layer there is no tileset to take a texture from. The layer still has an
    // atlas, so callers can ask it for its count.
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(empty->tileAt(KTPointZero), nullptr);
    EXPECT_EQ(tiled->layerNamed("hidden"), nullptr);
    EXPECT_TRUE(tiled->getContentSize().equals(KTSize(16, 8)));
}

TEST_F(KTTMXTiledMapTest, ALayerSetUpAgainLetsGoOfTheSpritesAppendedToItsAtlas)
{
    KTTMXTiledMap* tiled = map("orthogonal", 2, 1, 8, 8, layerXml({"a", 2, 1, {1, 2}}));
    ASSERT_NE(tiled, nullptr);
    KTTMXLayer* layer = tiled->layerNamed("a");
    ASSERT_NE(layer, nullptr);
    KTSprite* appended = KTSprite::create();
    layer->appendChild(appended); // a script may append a sprite that is no child
    ASSERT_EQ(appended->getBatchNode(), layer);

    auto* layerInfo = new KTTMXLayerInfo();
    auto* mapInfo = new KTTMXMapInfo();
    // Sets the same layer up a second time, without a tileset, which replaces the atlas that the
    // appended sprite was drawn from.
    EXPECT_TRUE(layer->initWithTilesetInfo(nullptr, layerInfo, mapInfo));
    layerInfo->release();
    mapInfo->release();
    // A pass over the layer's children would miss this sprite, so the layer has to let go of it
    // separately. A link left behind would send the next change of its rectangle to the old atlas.
    EXPECT_EQ(appended->getBatchNode(), nullptr);
    appended->setTextureRect(KTRect(0, 0, 4, 4)); // read the old, freed atlas
}

TEST_F(KTTMXTiledMapTest, FlipFlagsTurnAndMirrorTiles)
{
    struct Row {
        const char* what;
        uint32_t flags;
        float rotation;
        bool flipX;
        bool flipY;
    };
    // The diagonal flag swaps a tile's x and y axes, which flips alone cannot do. A mirror in x
    // followed by a 270 degree clockwise turn can: the top-right corner goes to the top-left and
    // then to the bottom-left, just as the swap sends it. Combined with one mirror flag the swap
    // becomes a plain quarter turn, so no flip is left.
    const Row rows[] = {
        {"horizontal", kKTTMXTileHorizontalFlag, 0, true, false},
        {"vertical", kKTTMXTileVerticalFlag, 0, false, true},
        {"horizontal + diagonal", kKTTMXTileHorizontalFlag | kKTTMXTileDiagonalFlag, 90, false, false},
        {"vertical + diagonal", kKTTMXTileVerticalFlag | kKTTMXTileDiagonalFlag, 270, false, false},
        {"all three", kKTFlipedAll, 90, true, false},
        {"diagonal", kKTTMXTileDiagonalFlag, 270, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KTTMXTiledMap* tiled = map("orthogonal", 2, 2, 8, 8, layerXml({"l", 2, 2, {1, 2, 3, 4}}));
        KTTMXLayer* layer = tiled->layerNamed("l");
        // Asking for the sprite before the edit makes setTileGID() update an existing sprite,
        // whose properties can then be read.
        KTSprite* tile = layer->tileAt(KTPoint(1, 0));
        ASSERT_NE(tile, nullptr);
        layer->setTileGID(3, KTPoint(1, 0), row.flags);
        EXPECT_FLOAT_EQ(tile->getRotation(), row.rotation);
        EXPECT_EQ(tile->isFlipX(), row.flipX);
        EXPECT_EQ(tile->isFlipY(), row.flipY);
        // The gid is reported without its flags, while the stored tile keeps them.
        EXPECT_EQ(layer->tileGIDAt(KTPoint(1, 0)), 3u);
        EXPECT_EQ(layer->getTiles()[1], 3u | row.flags);
        if ((row.flags & kKTTMXTileDiagonalFlag) != 0) {
            // A quarter turn about a corner would swing the tile out of its cell, so the anchor
            // moves to the centre.
            EXPECT_TRUE(tile->getAnchorPoint().equals(KTPoint(0.5f, 0.5f)));
        }
    }
}

TEST_F(KTTMXTiledMapTest, EditsKeepTheAtlasInRowMajorOrder)
{
    KTTMXTiledMap* tiled = map("orthogonal", 3, 2, 8, 8, layerXml({"l", 3, 2, {1, 0, 2, 0, 3, 0}}));
    KTTMXLayer* layer = tiled->layerNamed("l");
    KTTextureAtlas* atlas = layer->getTextureAtlas();
    ASSERT_EQ(atlas->getTotalQuads(), 3u);
    KTSprite* last = layer->tileAt(KTPoint(1, 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(layer->tileAt(KTPoint(1, 1)), last);
    EXPECT_EQ(layer->tileAt(KTPoint(1, 0)), nullptr);
    // Filled cells in row order are (0, 0), (2, 0) and (1, 1), so this tile has index 2 although
    // its cell number is 4.
    EXPECT_EQ(last->getAtlasIndex(), 2u);

    // The empty cell (1, 0) lies between (0, 0) and (2, 0).
    layer->setTileGID(4, KTPoint(1, 0));
    // One filled cell comes before (1, 0), so the new quad goes in at index 1 and later ones move
    // up. The sprite's stored index must follow, or it would write over another tile's quad.
    ASSERT_EQ(atlas->getTotalQuads(), 4u);
    EXPECT_FLOAT_EQ(quadX(layer, 0), 0);
    EXPECT_FLOAT_EQ(quadX(layer, 1), 8);
    EXPECT_FLOAT_EQ(quadX(layer, 2), 16);
    EXPECT_EQ(last->getAtlasIndex(), 3u);
    EXPECT_EQ(layer->tileGIDAt(KTPoint(1, 0)), 4u);

    // A tile without a sprite is rewritten in place.
    layer->setTileGID(2, KTPoint(0, 0));
    EXPECT_EQ(layer->tileGIDAt(KTPoint(0, 0)), 2u);
    EXPECT_EQ(atlas->getTotalQuads(), 4u);

    layer->removeTileAt(KTPoint(1, 0));
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_EQ(last->getAtlasIndex(), 2u);
    EXPECT_EQ(layer->tileGIDAt(KTPoint(1, 0)), 0u);
    layer->removeTileAt(KTPoint(1, 1));
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    // Only the tile fetched with tileAt() ever became a child. Asking for an empty cell and
    // setting tiles without sprites added none.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(KTTMXTiledMapTest, NewTilesRebuildTheQuadsAndAWrongCountIsRefused)
{
    KTTMXTiledMap* tiled = map("orthogonal", 3, 2, 8, 8, layerXml({"l", 3, 2, {1, 0, 2, 0, 3, 0}}));
    KTTMXLayer* layer = tiled->layerNamed("l");
    KTTextureAtlas* atlas = layer->getTextureAtlas();
    // The layer has 3 * 2 = 6 cells. Seven gids and two gids are both refused as a whole, with
    // nothing copied in part.
    layer->setTiles({0, 4, 0, 0, 0, 0, 0});
    layer->setTiles({0, 4});
    EXPECT_EQ(layer->tileGIDAt(KTPoint(0, 0)), 1u) << "a wrong count changes nothing";

    layer->setTiles({0, 4, 0, 0, 0, 2});
    EXPECT_EQ(layer->tileGIDAt(KTPoint(0, 0)), 0u);
    EXPECT_EQ(layer->tileGIDAt(KTPoint(1, 0)), 4u);
    EXPECT_EQ(layer->getTiles()[5], 2u);
    // The atlas fetched before the call is read again here, so setTiles() has to refill it and not
    // replace it.
    ASSERT_EQ(atlas->getTotalQuads(), 2u);
    EXPECT_FLOAT_EQ(quadX(layer, 0), 8);
    EXPECT_FLOAT_EQ(quadX(layer, 1), 16);
    // Edits go on from the new tiles.
    layer->removeTileAt(KTPoint(1, 0));
    EXPECT_EQ(atlas->getTotalQuads(), 1u);
    // Quad 0 is now cell (2, 1), whose x is 2 * 8 = 16. An index left over from the old tiles
    // would have removed the wrong quad.
    EXPECT_FLOAT_EQ(quadX(layer, 0), 16);

    // A released map gets its tiles back; a layer whose tiles are sprites keeps its own.
    layer->releaseMap();
    layer->setTiles({3, 0, 0, 0, 0, 0});
    EXPECT_EQ(layer->tileGIDAt(KTPointZero), 3u);
    // Besides checking the tile, this call turns it into a sprite, which is what makes the next
    // setTiles() refuse.
    ASSERT_NE(layer->tileAt(KTPointZero), nullptr);
    layer->setTiles({1, 1, 1, 1, 1, 1});
    EXPECT_EQ(layer->tileGIDAt(KTPoint(1, 0)), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 1u);
}

TEST_F(KTTMXTiledMapTest, CoordinatesOutsideTheLayerAndEditsAfterReleaseAreRefused)
{
    KTTMXTiledMap* tiled = map("orthogonal", 2, 2, 8, 8, layerXml({"l", 2, 2, {1, 2, 3, 4}}));
    KTTMXLayer* layer = tiled->layerNamed("l");
    // Cut to an integer, -0.5 would become 0 and pass as a valid row. NAN fails every ordered
    // comparison, and 1e30 does not fit an int, so range checks must come before the conversion.
    const KTPoint outside[] = {KTPoint(2, 0), KTPoint(0, 2), KTPoint(-1, 0), KTPoint(0, -0.5f),
                               KTPoint(NAN, 0), KTPoint(1e30f, 1)};
    for (const KTPoint& at : outside) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        EXPECT_EQ(layer->tileGIDAt(at), 0u);
        EXPECT_EQ(layer->tileAt(at), nullptr);
        layer->setTileGID(1, at);
        layer->removeTileAt(at);
    }
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 4u);
    layer->releaseMap();
    EXPECT_EQ(layer->tileGIDAt(KTPointZero), 0u);
    layer->setTileGID(2, KTPointZero);
    layer->removeTileAt(KTPointZero);
    EXPECT_EQ(layer->tileAt(KTPointZero), nullptr);
    // Releasing the map drops the gids but not the quads, so the layer can still be drawn while
    // lookups and edits do nothing.
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 4u);
    EXPECT_EQ(layer->getTiles(), nullptr);
}

TEST_F(KTTMXTiledMapTest, MapsAnswerPropertiesGroupsAndTileProperties)
{
    writeTextFile("map.tmx",
                  mapXml("orthogonal", 1, 1, 8, 8,
                         "<properties>" + property("music", "night.mp3") + "</properties>" +
                             "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                             "<image source=\"tiles.png\"/><tile id=\"1\"><properties>" +
                             property("solid", "yes") + "</properties></tile></tileset>" +
                             layerXml({"l", 1, 1, {2}, "", "", property("depth", "4")}) +
                             "<objectgroup name=\"spawns\"/>"));
    KTTMXTiledMap* tiled = KTTMXTiledMap::create("map.tmx");
    ASSERT_NE(tiled, nullptr);
    ASSERT_NE(tiled->propertyNamed("music"), nullptr);
    EXPECT_STREQ(tiled->propertyNamed("music")->getCString(), "night.mp3");
    EXPECT_EQ(tiled->propertyNamed("none"), nullptr);
    // Tile id 1 plus firstgid 1 is gid 2. Gid 1 exists in the tileset but has no properties, so it
    // gives null.
    ASSERT_NE(tiled->propertiesForGID(2), nullptr);
    EXPECT_EQ(tiled->propertiesForGID(1), nullptr);
    ASSERT_NE(tiled->objectGroupNamed("spawns"), nullptr);
    EXPECT_EQ(tiled->objectGroupNamed("spawns")->objectNamed("any"), nullptr);
    EXPECT_EQ(tiled->objectGroupNamed("other"), nullptr);
    EXPECT_STREQ(tiled->layerNamed("l")->propertyNamed("depth")->getCString(), "4");
    EXPECT_TRUE(tiled->getMapSize().equals(KTSize(1, 1)));
}

TEST_F(KTTMXTiledMapTest, AnOrthogonalMapShowsEachTilesColourInItsCell)
{
    std::vector<uint32_t> gids(16);
    // Colours run diagonally: the top row starts with gid 1 and the bottom row with 1 + 3 % 4 = 4,
    // so a map drawn upside down would not match.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            gids[size_t(y * 4 + x)] = uint32_t(1 + (x + y) % 4);
    KTTMXTiledMap* tiled = map("orthogonal", 4, 4, 8, 8, layerXml({"ground", 4, 4, gids, "zlib"}));
    ASSERT_NE(tiled, nullptr);
    tiled->setPosition(KTPoint(8, 16));
    unsigned int draws = 0;
    const GLImage frame = render(tiled, &draws);
    // The 16 tiles share one texture and one atlas, so they go out in a single draw.
    EXPECT_EQ(draws, 1u);
    // Row 0 of the map is its top row.
    EXPECT_TRUE(imagesNear(frame, painted(8, 16, 32, 32, [&](int i, int j) {
        // Integer division by the tile size turns a pixel into its cell, and the colour index is
        // the gid less 1. Pixel (25, 17) is in cell (3, 2), whose gid is 1 + 5 % 4 = 2, so it
        // shows colour 1.
        return kTileColours[(i / 8 + j / 8) % 4];
    })));
}

} // namespace
} // namespace kite

// Tile-map atlases: tiles picked by a cell's red value, quads column by
// column, cell edits, refused cells, and the picture the map draws.

#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/tilemap_nodes/KTTileMapAtlas.h"
#include "kite/core/tilemap_nodes/tImageTGA.h"

#include "TileMapTestSupport.h"

namespace kite {
namespace {

using namespace test;

// Exercises tile-map atlases built from a PNG of items and a TGA whose pixels are the cells. Each
// test writes both images to the scratch folder, creates a map from them, then reads the cells
// back through tileAt() and the geometry through the atlas's quads. Zero cells get no quad, so
// quad indices count non-empty cells and differ from cell indices. The last test renders a map and
// compares the frame with an expected picture.
class KTTileMapAtlasTest : public SpriteGLTest
{
protected:
    /// A 24-bit map of width x height cells, rows bottom first, each cell's red
    /// value from red(x, y).
    void writeMap(const std::string& name, int width, int height, const std::function<int(int, int)>& red)
    {
        Bytes body;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Values must fit 0..255, since the cast keeps the low eight bits: 256 would be
                // written as an empty cell.
                const unsigned char r = static_cast<unsigned char>(red(x, y));
                body.insert(body.end(), {0, 0, r}); // B, G, R
            }
        // Type 2 is uncompressed true colour, and descriptor 0 stores the bottom row first, which
        // makes y = 0 the map's lowest row.
        writeFile(folder.file(name), tgaFile(2, width, height, 24, 0, body));
    }

    // Refers to the atlas's live array, so a later edit shows through the reference. The index
    // must be below getTotalQuads(), which is why the tests assert that count first.
    static const ktV3F_C4B_T2F_Quad& quad(KTTileMapAtlas* map, unsigned int i)
    {
        return map->getTextureAtlas()->getQuads()[i];
    }
};

TEST_F(KTTileMapAtlasTest, TheRedValuePicksTheTileAcrossRowsOfItems)
{
    writePngFile("items.png", makePixels(128, 64, [](int, int) { return RGBA{255, 255, 255, 255}; }));
    writeMap("one.tga", 1, 1, [](int, int) { return 6; });
    KTTileMapAtlas* map = KTTileMapAtlas::create("items.png", "one.tga", 32, 32);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getTextureAtlas()->getTotalQuads(), 1u);
    // Four items per row: 6 is column 2 of row 1.
    EXPECT_FLOAT_EQ(quad(map, 0).tl.texCoords.u, 0.5f);
    // Row 1 of two 32-pixel rows in a 64-pixel image starts at v = 32 / 64 = 0.5; v grows
    // downwards, from the top-left corner to the bottom-right one.
    EXPECT_FLOAT_EQ(quad(map, 0).tl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(quad(map, 0).br.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(quad(map, 0).br.texCoords.v, 1.0f);
    EXPECT_TRUE(map->getContentSize().equals(KTSize(32, 32)));
}

// The cells hold 1 at (0, 0), 2 at (1, 0), 3 at (0, 1) and 0 at (1, 1). Quad 1 therefore belongs
// to (0, 1), above the first cell, and not to (1, 0).
TEST_F(KTTileMapAtlasTest, QuadsRunColumnByColumnAndEditsChangeOnlyTheirCell)
{
    writePngFile("items.png", tilesetPixels());
    // Non-empty: (0, 0), (0, 1) and (1, 0).
    writeMap("map.tga", 2, 2, [](int x, int y) { return x + y < 2 ? 1 + x + 2 * y : 0; });
    KTTileMapAtlas* map = KTTileMapAtlas::create("items.png", "map.tga", 8, 8);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getTextureAtlas()->getTotalQuads(), 3u);
    const KTPoint corners[] = {KTPoint(0, 0), KTPoint(0, 8), KTPoint(8, 0)};
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quad(map, i).bl.vertices.x, corners[i].x);
        EXPECT_FLOAT_EQ(quad(map, i).bl.vertices.y, corners[i].y);
    }
    EXPECT_EQ(map->tileAt(KTPoint(0, 1)).r, 3);

    // A copy, because quad() returns a reference and would otherwise compare the edited array with
    // itself.
    const ktV3F_C4B_T2F_Quad before0 = quad(map, 0);
    map->setTile({2, 0, 0}, KTPoint(0, 1));
    EXPECT_EQ(map->tileAt(KTPoint(0, 1)).r, 2);
    // Item 2 of a tileset with two items per row is column 0 of row 1, so u = 0 and v = 0.5. Item
    // 3 had u = 0.5 before the edit.
    EXPECT_FLOAT_EQ(quad(map, 1).tl.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(quad(map, 1).tl.texCoords.v, 0.5f);
    EXPECT_EQ(memcmp(&quad(map, 0), &before0, sizeof before0), 0);
    // Cell (1, 1) is empty and has no quad to change, so the edit is dropped: the cell stays 0 and
    // the quad count stays 3.
    map->setTile({3, 0, 0}, KTPoint(1, 1));
    EXPECT_EQ(map->tileAt(KTPoint(1, 1)).r, 0);
    EXPECT_EQ(map->getTextureAtlas()->getTotalQuads(), 3u);
}

TEST_F(KTTileMapAtlasTest, CellsOutsideTheMapAndEditsAfterReleaseAreRefused)
{
    writePngFile("items.png", tilesetPixels());
    writeMap("map.tga", 2, 2, [](int, int) { return 1; });
    KTTileMapAtlas* map = KTTileMapAtlas::create("items.png", "map.tga", 8, 8);
    ASSERT_NE(map, nullptr);
    // One cell past the right edge, one past the top, one before the left edge, and a coordinate
    // far beyond any map. Reads give a zero colour and writes do nothing.
    for (const KTPoint& at : {KTPoint(2, 0), KTPoint(0, 2), KTPoint(-1, 0), KTPoint(1e9f, 0)}) {
        EXPECT_EQ(map->tileAt(at).r, 0);
        map->setTile({3, 0, 0}, at);
    }
    // Releasing the map drops the cells but keeps the four quads already built, so the picture
    // survives while reads and edits are refused.
    map->releaseMap();
    EXPECT_EQ(map->getTGAInfo(), nullptr);
    EXPECT_EQ(map->tileAt(KTPointZero).r, 0);
    map->setTile({3, 0, 0}, KTPointZero);
    EXPECT_EQ(map->getTextureAtlas()->getTotalQuads(), 4u);
}

TEST_F(KTTileMapAtlasTest, ANewMapImageRebuildsTheQuadsAndTheCells)
{
    writePngFile("items.png", tilesetPixels());
    writeMap("one.tga", 1, 1, [](int, int) { return 1; });
    // The cells are 2, 0 and 4, so three columns give only two quads.
    writeMap("wide.tga", 3, 1, [](int x, int) { return x == 1 ? 0 : 2 + x; });
    KTTileMapAtlas* map = KTTileMapAtlas::create("items.png", "one.tga", 8, 8);
    ASSERT_NE(map, nullptr);

    tImageTGA* wide = tgaLoad(folder.file("wide.tga").c_str());
    ASSERT_NE(wide, nullptr);
    map->setTGAInfo(wide); // taken over: the map frees it
    EXPECT_EQ(map->getTGAInfo(), wide);
    ASSERT_EQ(map->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(map->getQuadsToDraw(), 2u);
    // Quad 1 is the cell in column 2, as the empty column 1 is skipped: x = 2 * 8 = 16.
    EXPECT_FLOAT_EQ(quad(map, 1).bl.vertices.x, 16.0f);
    EXPECT_TRUE(map->getContentSize().equals(KTSize(24, 8)));
    // Cell 2 owns quad 1, so the edit has to find the quad by the cell's place among the non-empty
    // cells of the new map. Item 1 starts at u = 8 / 16 = 0.5.
    map->setTile({1, 0, 0}, KTPoint(2, 0));
    EXPECT_EQ(map->tileAt(KTPoint(2, 0)).r, 1);
    EXPECT_FLOAT_EQ(quad(map, 1).tl.texCoords.u, 0.5f) << "the cell's quad follows the edit";

    // A record that is not a readable map stays the caller's.
    tImageTGA* sixteen = tgaLoad(folder.file("wide.tga").c_str());
    ASSERT_NE(sixteen, nullptr);
    // Only the depth field changes, which is enough for the map to refuse the record and keep the
    // previous one.
    sixteen->pixelDepth = 16;
    map->setTGAInfo(sixteen);
    EXPECT_EQ(map->getTGAInfo(), wide);
    // Ownership did not pass with the refused record, so the test frees it here.
    tgaDestroy(sixteen);

    map->setTGAInfo(nullptr);
    EXPECT_EQ(map->getTGAInfo(), nullptr);
    EXPECT_EQ(map->tileAt(KTPointZero).r, 0);
}

// Depths of 8, 24 and 32 bits are usable. 16-bit and colour-mapped files, missing files and a
// negative tile size each make create() return null.
TEST_F(KTTileMapAtlasTest, MapsLoadAtTheirDepthAndBadOnesAreRefused)
{
    writePngFile("items.png", tilesetPixels());
    writeFile(folder.file("grey.tga"), tgaFile(3, 2, 1, 8, 0, {0, 2}));
    KTTileMapAtlas* grey = KTTileMapAtlas::create("items.png", "grey.tga", 8, 8);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->getTextureAtlas()->getTotalQuads(), 1u);
    // A grey cell's value can be read from the green channel too, and the 0 in the first cell
    // still means empty.
    EXPECT_EQ(grey->tileAt(KTPoint(1, 0)).g, 2);

    writeFile(folder.file("rgba.tga"), tgaFile(2, 1, 1, 32, 0, {0, 0, 1, 255}));
    ASSERT_NE(KTTileMapAtlas::create("items.png", "rgba.tga", 8, 8), nullptr);

    writeFile(folder.file("sixteen.tga"), tgaFile(2, 1, 1, 16, 0, {1, 1}));
    writeFile(folder.file("indexed.tga"), tgaFile(1, 1, 1, 8, 0, {1}));
    EXPECT_EQ(KTTileMapAtlas::create("items.png", "sixteen.tga", 8, 8), nullptr);
    EXPECT_EQ(KTTileMapAtlas::create("items.png", "indexed.tga", 8, 8), nullptr);
    EXPECT_EQ(KTTileMapAtlas::create("items.png", "missing.tga", 8, 8), nullptr);
    EXPECT_EQ(KTTileMapAtlas::create("missing.png", "grey.tga", 8, 8), nullptr);
    EXPECT_EQ(KTTileMapAtlas::create("items.png", "grey.tga", -8, 8), nullptr);
}

// The cells are 0, 1, 2 in the bottom row and 3, 0, 1 in the top row. All of them go out in a
// single draw call.
TEST_F(KTTileMapAtlasTest, TheMapDrawsEachCellsTile)
{
    writePngFile("items.png", tilesetPixels());
    // Red values 1..4 pick the tileset's four tiles (items 0..3 are its
    // first row and then its second... red 0 is empty, so item 0 is unused).
    writeMap("map.tga", 3, 2, [](int x, int y) { return (x + y * 3) % 4; });
    KTTileMapAtlas* map = KTTileMapAtlas::create("items.png", "map.tga", 8, 8);
    ASSERT_NE(map, nullptr);
    map->setPosition(KTPoint(4, 4));
    unsigned int draws = 0;
    const GLImage frame = render(map, &draws);
    EXPECT_EQ(draws, 1u);
    // Rows of painted() run from the top: map row 1 first.
    EXPECT_TRUE(imagesNear(frame, painted(4, 4, 24, 16, [](int i, int j) {
        // The 1 - j / 8 turns picture rows into map rows. The top-left block gives (0 + 1 * 3) % 4
        // = 3, yellow, and the block to its right gives 4 % 4 = 0, transparent.
        const int value = (i / 8 + (1 - j / 8) * 3) % 4;
        return value == 0 ? RGBA{0, 0, 0, 0} : kTileColours[value];
    })));
}

} // namespace
} // namespace kite

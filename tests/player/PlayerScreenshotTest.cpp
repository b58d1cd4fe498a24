// The kite player run as a separate process, headless, on a game folder:
// the screenshot it saves at the end must show what the game's script drew.
// KITE_PLAYER and KITE_DEMO_ROOT come from tests/CMakeLists.txt.

#include "core/tilemap_nodes/TileMapTestSupport.h"
#include "player/PlayerProcess.h"
#include "support/ImageWriters.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kite::test {
namespace {

// The test sprite: 8 x 8 texels in four 4 x 4 quadrants of opaque colours,
// listed top-left, top-right, bottom-left, bottom-right.
constexpr int kSide = 8;
constexpr unsigned char kQuadrants[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
// Where the script puts the sprite's bottom-left corner, in points.
constexpr int kSpriteX = 40;
constexpr int kSpriteY = 30;

// The game's main script: the sprite over a black layer.
std::string spriteScript()
{
    return "local scene = KTScene:create()\n"
           "scene:addChild(KTLayerColor:create(ktc4(0, 0, 0, 255)))\n"
           "local sprite = KTSprite:create('images/sprite.png')\n"
           "sprite:setAnchorPoint(ktp(0, 0))\n"
           "sprite:setPosition("
           + std::to_string(kSpriteX) + ", " + std::to_string(kSpriteY)
           + ")\n"
             "scene:addChild(sprite)\n"
             "KTDirector:sharedDirector():runWithScene(scene)\n";
}

Pixels quadrantSprite()
{
    Pixels sprite{kSide, kSide, 4, Bytes(size_t(kSide * kSide * 4))};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const unsigned char* colour = kQuadrants[(y < kSide / 2 ? 0 : 2) + (x < kSide / 2 ? 0 : 1)];
            unsigned char* texel = &sprite.data[(size_t(y) * kSide + x) * 4];
            texel[0] = colour[0];
            texel[1] = colour[1];
            texel[2] = colour[2];
            texel[3] = 255;
        }
    return sprite;
}

/// Runs the player headless for `frames` frames; its exit status, or -1 when
/// it did not exit normally.
int runHeadless(const std::string& root, const std::string& writable, int frames, const std::string& screenshot)
{
    return test::runPlayer({"--root", root, "--writable", writable, "--headless", "--frames",
                            std::to_string(frames), "--screenshot", screenshot},
                           writable + ".log")
        .status;
}

void expectColour(const Pixels& shot, int x, int y, const unsigned char* rgb)
{
    constexpr int kTolerance = 3;
    const unsigned char* pixel = shot.at(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rgb[c], pixel[c], kTolerance) << "channel " << c << " at (" << x << ", " << y << ")";
}

TEST(PlayerScreenshot, ShowsTheScriptsSpriteTexelsWhereItPutThem)
{
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    std::filesystem::create_directories(game + "/images");
    const std::string script = spriteScript();
    writeFile(game + "/scripts/main.lua", Bytes(script.begin(), script.end()));
    writeFile(game + "/images/sprite.png", writePng(quadrantSprite(), PNG_FORMAT_RGBA));
    const std::string shotPath = scratch.file("shot.png");

    ASSERT_EQ(0, runHeadless(game, scratch.file("writable"), 2, shotPath));
    const Pixels shot = readPngFile(shotPath);
    ASSERT_GT(shot.width, kSpriteX + kSide);
    ASSERT_GT(shot.height, kSpriteY + kSide);

    // Rows of the screenshot run top to bottom; the sprite's top row sits at
    // kSpriteY + kSide points from the bottom. Each quadrant is checked at its
    // four texels' centres, away from the edges.
    const int top = shot.height - kSpriteY - kSide;
    for (int q = 0; q < 4; ++q) {
        const int x0 = kSpriteX + (q % 2) * kSide / 2 + 1;
        const int y0 = top + (q / 2) * kSide / 2 + 1;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                expectColour(shot, x0 + dx, y0 + dy, kQuadrants[q]);
    }
    // Around the sprite, the black layer.
    const unsigned char black[3] = {0, 0, 0};
    expectColour(shot, kSpriteX - 2, top + 2, black);
    expectColour(shot, kSpriteX + kSide + 1, top + 2, black);
    expectColour(shot, kSpriteX + 2, top - 2, black);
    expectColour(shot, kSpriteX + 2, top + kSide + 1, black);
}

TEST(PlayerScreenshot, ShowsASpriteBoundToABallRestingOnTheFloor)
{
    // A static floor whose top is at y = 20 and a ball of radius 4 dropped
    // from y = 100; the sprite bound to the ball rests with its bottom-left
    // corner at (kSpriteX, 20).
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    std::filesystem::create_directories(game + "/images");
    const std::string script = "local scene = KTScene:create()\n"
                               "scene:addChild(KTLayerColor:create(ktc4(0, 0, 0, 255)))\n"
                               "local world = KTPhysicsWorld:create(0, -300)\n"
                               "scene:addChild(world)\n"
                               "local floor = world:createBoxBody(0, 400, 20)\n"
                               "floor:setPosition(200, 10)\n"
                               "local ball = world:createCircleBody(1, 4)\n"
                               "ball:setPosition(" + std::to_string(kSpriteX + kSide / 2) + ", 100)\n"
                               "local sprite = KTSprite:create('images/sprite.png')\n"
                               "scene:addChild(sprite)\n"
                               "ball:bind(sprite)\n"
                               "KTDirector:sharedDirector():runWithScene(scene)\n"
                               "world:start()\n";
    writeFile(game + "/scripts/main.lua", Bytes(script.begin(), script.end()));
    writeFile(game + "/images/sprite.png", writePng(quadrantSprite(), PNG_FORMAT_RGBA));
    const std::string shotPath = scratch.file("shot.png");

    ASSERT_EQ(0, runHeadless(game, scratch.file("writable"), 120, shotPath));
    const Pixels shot = readPngFile(shotPath);
    ASSERT_GT(shot.width, kSpriteX + kSide);
    const int top = shot.height - 20 - kSide;
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE("quadrant " + std::to_string(q));
        expectColour(shot, kSpriteX + (q % 2) * kSide / 2 + 2, top + (q / 2) * kSide / 2 + 2, kQuadrants[q]);
    }
    const unsigned char black[3] = {0, 0, 0};
    expectColour(shot, kSpriteX + 2, top - 3, black);
}

TEST(PlayerScreenshot, ShowsTheTilesOfAMapLoadedByTheScript)
{
    // A 4 x 4 map of 8-pixel tiles; cell (x, y), row 0 at the top, shows
    // tile colour (x + y) mod 4.
    constexpr int kMapX = 40;
    constexpr int kMapY = 30;
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    std::filesystem::create_directories(game + "/maps");
    std::vector<uint32_t> gids(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            gids[size_t(y * 4 + x)] = uint32_t(1 + (x + y) % 4);
    const std::string tmx = mapXml("orthogonal", 4, 4, 8, 8,
                                   tilesetXml(1, "tiles.png") + layerXml({"ground", 4, 4, gids, "gzip"}));
    writeFile(game + "/maps/level.tmx", Bytes(tmx.begin(), tmx.end()));
    writeFile(game + "/maps/tiles.png", writePng(tilesetPixels(), PNG_FORMAT_RGBA));
    const std::string script = "local scene = KTScene:create()\n"
                               "scene:addChild(KTLayerColor:create(ktc4(0, 0, 0, 255)))\n"
                               "local map = KTTMXTiledMap:create('maps/level.tmx')\n"
                               "map:setPosition(" + std::to_string(kMapX) + ", " + std::to_string(kMapY) + ")\n"
                               "scene:addChild(map)\n"
                               "KTDirector:sharedDirector():runWithScene(scene)\n";
    writeFile(game + "/scripts/main.lua", Bytes(script.begin(), script.end()));
    const std::string shotPath = scratch.file("shot.png");

    ASSERT_EQ(0, runHeadless(game, scratch.file("writable"), 2, shotPath));
    const Pixels shot = readPngFile(shotPath);
    ASSERT_GT(shot.width, kMapX + 32);
    ASSERT_GT(shot.height, kMapY + 32);
    const int top = shot.height - kMapY - 32;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE("cell " + std::to_string(x) + ", " + std::to_string(y));
            const RGBA& colour = kTileColours[(x + y) % 4];
            const unsigned char rgb[3] = {colour[0], colour[1], colour[2]};
            expectColour(shot, kMapX + x * 8 + 4, top + y * 8 + 4, rgb);
        }
}

TEST(PlayerScreenshot, ShowsANineSliceSpriteWithItsCornersUnscaled)
{
    // A 30 x 30 image of nine 10 x 10 cells of distinct colours, row by row
    // from the top, stretched by the script to 100 x 40 points.
    static constexpr unsigned char kCells[9][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                   {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
                                                   {128, 0, 0},   {0, 128, 0},   {0, 0, 128}};
    constexpr int kX = 20;
    constexpr int kY = 30;
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    std::filesystem::create_directories(game + "/images");
    Pixels nine{30, 30, 4, Bytes(30 * 30 * 4)};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            unsigned char* texel = &nine.data[(size_t(y) * 30 + x) * 4];
            const unsigned char* colour = kCells[(y / 10) * 3 + x / 10];
            texel[0] = colour[0];
            texel[1] = colour[1];
            texel[2] = colour[2];
            texel[3] = 255;
        }
    writeFile(game + "/images/nine.png", writePng(nine, PNG_FORMAT_RGBA));
    const std::string script = "local scene = KTScene:create()\n"
                               "scene:addChild(KTLayerColor:create(ktc4(0, 0, 0, 255)))\n"
                               "local panel = KTScale9Sprite:create('images/nine.png')\n"
                               "panel:setPreferredSize(KTSize(100, 40))\n"
                               "panel:setAnchorPoint(ktp(0, 0))\n"
                               "panel:setPosition(" + std::to_string(kX) + ", " + std::to_string(kY) + ")\n"
                               "scene:addChild(panel)\n"
                               "KTDirector:sharedDirector():runWithScene(scene)\n";
    writeFile(game + "/scripts/main.lua", Bytes(script.begin(), script.end()));
    const std::string shotPath = scratch.file("shot.png");

    ASSERT_EQ(0, runHeadless(game, scratch.file("writable"), 2, shotPath));
    const Pixels shot = readPngFile(shotPath);
    ASSERT_GT(shot.width, kX + 100);
    ASSERT_GT(shot.height, kY + 40);
    // (x, y) in the panel's points from its bottom-left corner; screenshot
    // rows run top to bottom.
    auto at = [&](int x, int y, int cell) {
        SCOPED_TRACE("panel point " + std::to_string(x) + ", " + std::to_string(y));
        expectColour(shot, kX + x, shot.height - 1 - (kY + y), kCells[cell]);
    };
    at(5, 34, 0);  // top-left corner
    at(95, 34, 2); // top-right corner, at (90, 30)
    at(5, 5, 6);   // bottom-left
    at(95, 5, 8);  // bottom-right
    at(50, 20, 4); // the stretched centre
    at(50, 35, 1); // the top edge
}

TEST(PlayerScreenshot, ShowsAGrayFilteredSpriteAndAGraySpriteInGrey)
{
    // An 8 x 8 image of (200, 100, 50) twice: through a gray filter at
    // (kSpriteX, kSpriteY) and as a red-tinted gray sprite 20 points right.
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    std::filesystem::create_directories(game + "/images");
    const std::string script = "local scene = KTScene:create()\n"
                               "scene:addChild(KTLayerColor:create(ktc4(0, 0, 0, 255)))\n"
                               "local one = KTFilteredSpriteWithOne:create('images/warm.png')\n"
                               "one:setFilter(KTGrayFilter:create())\n"
                               "local gray = KTGraySprite:create('images/warm.png')\n"
                               "gray:setColor(ktc3(255, 0, 0))\n"
                               "for i, sprite in ipairs({one, gray}) do\n"
                               "  sprite:setAnchorPoint(0, 0)\n"
                               "  sprite:setPosition("
                               + std::to_string(kSpriteX) + " + (i - 1) * 20, " + std::to_string(kSpriteY)
                               + ")\n"
                                 "  scene:addChild(sprite)\n"
                                 "end\n"
                                 "KTDirector:sharedDirector():runWithScene(scene)\n";
    writeFile(game + "/scripts/main.lua", Bytes(script.begin(), script.end()));
    Pixels warm{kSide, kSide, 4, {}};
    for (int i = 0; i < kSide * kSide; ++i)
        warm.data.insert(warm.data.end(), {200, 100, 50, 255});
    writeFile(game + "/images/warm.png", writePng(warm, PNG_FORMAT_RGBA));
    const std::string shotPath = scratch.file("shot.png");

    ASSERT_EQ(0, runHeadless(game, scratch.file("writable"), 2, shotPath));
    const Pixels shot = readPngFile(shotPath);
    ASSERT_GT(shot.width, kSpriteX + 20 + kSide);
    const unsigned char grey[3] = {124, 124, 124};
    const int row = shot.height - kSpriteY - kSide / 2;
    expectColour(shot, kSpriteX + kSide / 2, row, grey);
    expectColour(shot, kSpriteX + 20 + kSide / 2, row, grey);
}

TEST(PlayerScreenshot, DemoDrawsANonEmptyFrameAfterSixtyFrames)
{
    ScratchFolder scratch;
    const std::string shotPath = scratch.file("demo.png");

    ASSERT_EQ(0, runHeadless(KITE_DEMO_ROOT, scratch.path(), 60, shotPath));
    const Pixels shot = readPngFile(shotPath);
    ASSERT_GT(shot.width, 0);
    // The sky's gradient and the kites give many colours; an empty or
    // cleared frame gives one.
    std::set<unsigned> colours;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* p = shot.at(x, y);
            colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 16u);
}

} // namespace
} // namespace kite::test

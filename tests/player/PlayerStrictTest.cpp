// Strict runs (--strict): an asset of any kind that does not load fails a
// headless run with a line naming the file and the call; without the flag
// the same game passes.

#include "player/PlayerProcess.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kite::test {
namespace {

// One row pairs a Lua statement that asks for an absent asset with the two texts the strict run's
// error line must contain. The statement becomes the last line of a generated main.lua, so it has
// to stand alone as valid Lua.
struct AssetCase
{
    // Only labels a failure through SCOPED_TRACE; it is not compared with the player's output.
    const char* kind;
    /// Lua that loads the missing file "missing.<ext>".
    const char* load;
    // The call named in the error line, which may differ from the one in the script: the
    // KTSprite:create row expects KTTextureCache:addImage.
    const char* call;
    // The path as the script spells it, folder included. The skeleton row asks for two absent
    // files and expects the first, missing.xml.
    const char* file;
};

// Each row also runs without the flag and must then exit with 0, so a statement that ends the run
// by itself does not fit here.
const AssetCase kAssetCases[] = {
    {"texture", "KTTextureCache:sharedTextureCache():addImage('missing.png')", "KTTextureCache:addImage",
     "missing.png"},
    {"sprite via texture", "KTSprite:create('images/missing.png')", "KTTextureCache:addImage",
     "images/missing.png"},
    {"sprite frame file", "KTSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile('missing.plist')",
     "KTSpriteFrameCache:addSpriteFramesWithFile", "missing.plist"},
    {"font", "KTLabelBMFont:create('hi', 'missing.fnt')", "KTLabelBMFont:create", "missing.fnt"},
    {"sound", "SimpleAudioEngine:sharedEngine():playBackgroundMusic('missing.mp3', true)",
     "SimpleAudioEngine:playBackgroundMusic", "missing.mp3"},
    // No sound, strict or not: 0.
    {"effect", "assert(SimpleAudioEngine:sharedEngine():playEffect('missing.wav', false) == 0)",
     "SimpleAudioEngine:playEffect", "missing.wav"},
    {"layout", "GUIReader:shareReader():widgetFromJsonFile('missing.json')", "GUIReader:widgetFromJsonFile",
     "missing.json"},
    {"armature", "KTArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo('missing.ExportJson')",
     "KTArmatureDataManager:addArmatureFileInfo", "missing.ExportJson"},
    {"skeleton", "KTDBManager:getInstance():loadData('missing.xml', 'missing_atlas.xml', 'hero', 'hero')",
     "KTDBFactory:loadSkeletonFile", "missing.xml"},
    {"tile map", "KTTMXTiledMap:create('missing.tmx')", "KTTMXTiledMap:create", "missing.tmx"},
    {"particle file", "KTParticleSystemQuad:create('missing_particles.plist')", "KTParticleSystem:initWithFile",
     "missing_particles.plist"},
    {"plist", "KTDictionary:createWithContentsOfFile('missing.plist')", "KTDictionary:createWithContentsOfFile",
     "missing.plist"},
};

TEST(PlayerStrict, EachKindOfMissingAssetFailsAStrictRunOnly)
{
    for (const AssetCase& c : kAssetCases) {
        SCOPED_TRACE(c.kind);
        // A new folder for each row keeps one row's script and output away from the next; the
        // row's two runs share it.
        ScratchFolder scratch;
        const std::string game = scratch.file("game");
        std::filesystem::create_directories(game + "/scripts");
        const std::string script = std::string("KTDirector:sharedDirector():runWithScene(KTScene:create())\n")
                                   + c.load + "\n";
        // The script is the only file written to the game folder, which is what makes each row's
        // asset missing.
        writeFile(game + "/scripts/main.lua", Bytes(script.begin(), script.end()));
        for (const bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "strict" : "not strict");
            std::vector<std::string> args = {"--root", game, "--writable", scratch.file("writable"), "--headless",
                                             "--frames", "3"};
            // Appended after the value "3", so the flag stands as an argument of its own and is
            // not taken as the frame count.
            if (strict)
                args.push_back("--strict");
            const PlayerResult result = runPlayer(args, scratch.file("output.txt"));
            // Exactly 1 is required, so a strict run that crashes does not pass as a reported
            // asset failure.
            EXPECT_EQ(strict ? 1 : 0, result.status) << result.output;
            const std::string line = lineWith(result.output, "[ASSET ERROR]");
            if (!strict) {
                EXPECT_EQ("", line) << result.output;
                continue;
            }
            // With no matching line, `line` is empty and both searches give npos, so a missing
            // report fails here too.
            EXPECT_NE(std::string::npos, line.find(c.call)) << line;
            EXPECT_NE(std::string::npos, line.find(c.file)) << line;
            // Searched in the whole output because this message need not share a line with the
            // asset error.
            EXPECT_NE("", lineWith(result.output, "did not load (strict run)")) << result.output;
        }
    }
}

TEST(PlayerStrict, AssetsThatLoadPassAStrictRun)
{
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    // Default options copy the files directly inside images but not its subfolders, and create the
    // target folder. KITE_DEMO_ROOT must be a string literal to join with "/images".
    std::filesystem::copy(KITE_DEMO_ROOT "/images", game + "/images");
    // The Lua assert turns a nil dictionary into a script error, so that load is checked by its
    // result as well as by the exit status.
    const std::string script = "local scene = KTScene:create()\n"
                               "scene:addChild(KTSprite:create('images/ring.png'))\n"
                               "KTSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile('images/kites.plist')\n"
                               "assert(KTDictionary:createWithContentsOfFile('images/kites.plist'))\n"
                               "KTDirector:sharedDirector():runWithScene(scene)\n";
    writeFile(game + "/scripts/main.lua", Bytes(script.begin(), script.end()));
    const PlayerResult result = runPlayer({"--root", game, "--writable", scratch.file("writable"), "--headless",
                                           "--frames", "3", "--strict"},
                                          scratch.file("output.txt"));
    EXPECT_EQ(0, result.status) << result.output;
}

} // namespace
} // namespace kite::test

// The scene components read their own descriptions, from JSON and from
// binary: the render component's node per class and resource type, the
// audio component's music and effects, the attribute component's table and
// file.

#include "editor-support/studio/SceneTestSupport.h"
#include "support/CsbWriter.h"

#include "core/particle_nodes/ParticleTestSupport.h"
#include "core/tilemap_nodes/TileMapTestSupport.h"

#include "kite/audio/SimpleAudioEngine.h"
#include "kite/audio/ios/CDAudioManager.h"
#include "kite/audio/ios/CDLongAudioSource.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/tilemap_nodes/KTTMXTiledMap.h"
#include "kite/editor-support/studio/ComponentData.h"
#include "kite/editor-support/studio/KTComAttribute.h"
#include "kite/editor-support/studio/KTComAudio.h"
#include "kite/editor-support/studio/KTComRender.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/gui/TouchGroup.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace kite {
namespace {

using extension::ComponentData;
using extension::KTComAttribute;
using extension::KTComAudio;
using extension::KTComRender;
using test::fileData;
using test::gameObject;
using test::renderComponent;
using test::sceneJson;

// Offers two ways to a component: render() calls serialize directly on one description, and
// objectWith() goes through the whole scene reader, in either form.
class SceneComponentTest : public test::SceneTest
{
protected:
    /// A render component set up from a JSON description; null when its
    /// serialize fails.
    KTComRender* render(const std::string& json)
    {
        // The document lives only as long as this call, so a component has to take what it needs
        // during serialize.
        rapidjson::Document document;
        document.Parse(json.c_str());
        // Separates a typing error in a test's JSON from a refusal by the component, since both
        // would otherwise end in null.
        EXPECT_FALSE(document.HasParseError()) << json;
        ComponentData data;
        data.json = &document;
        KTComRender* component = KTComRender::create();
        return component->serialize(&data) ? component : nullptr;
    }

    /// The components of the first game object of a scene holding one game
    /// object with these components, read from JSON or binary.
    KTNode* objectWith(const std::string& components, bool binary)
    {
        KTNode* root = sceneFrom(sceneJson({}, gameObject({}, "", components)), binary);
        // The object is the first child of the scene's root; its components are then looked up by
        // name.
        return child(root, 0);
    }
};

// The class name chooses the kind of node, and the file's extension has to suit it. One accepted
// sprite is followed by descriptions that are each refused for a reason of their own.
TEST_F(SceneComponentTest, SpritesComeFromImagesOnly)
{
    plainFile("hero.png", 4, 4, {255, 0, 0, 255});
    // The .jpg exists and has the same pixels as the .png, so it is refused for its extension and
    // not because it is missing.
    plainFile("hero.jpg", 4, 4, {255, 0, 0, 255});
    KTComRender* sprite = render(renderComponent("KTSprite", fileData("hero.png")));
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(dynamic_cast<KTSprite*>(sprite->getNode()), nullptr);
    EXPECT_STREQ(sprite->getName(), "KTSprite") << "named after its class without a name";
    struct Case {
        // Printed on failure, since the rows otherwise differ only in their JSON.
        const char* why;
        std::string json;
    };
    // Resource type 0 names a file and type 1 a frame in a sheet. Type 2 is refused although its
    // path is the one accepted above, and a sheet frame is refused for a map.
    const Case refused[] = {
        {"a .jpg path", renderComponent("KTSprite", fileData("hero.jpg"))},
        {"a map without .tmx", renderComponent("KTTMXTiledMap", fileData("hero.png"))},
        {"particles without .plist", renderComponent("KTParticleSystemQuad", fileData("hero.png"))},
        {"a layout of another extension", renderComponent("GUIComponent", fileData("hero.png"))},
        {"an unknown class", renderComponent("KTLabel", fileData("hero.png"))},
        {"resource type 2", renderComponent("KTSprite", fileData("hero.png", "", 2))},
        {"no file data", R"({"classname": "KTSprite"})"},
        {"no path and no sheet", R"({"classname": "KTSprite", "fileData": {"resourceType": 0}})"},
        {"no class name", R"({"fileData": {"path": "hero.png", "resourceType": 0}})"},
        {"a sheet frame for a map", renderComponent("KTTMXTiledMap", fileData("red.png", "sheet.plist", 1))},
    };
    for (const Case& c : refused)
        EXPECT_EQ(render(c.json), nullptr) << c.why;
    // Null data makes serialize return false instead of being dereferenced.
    EXPECT_FALSE(KTComRender::create()->serialize(nullptr));
}

// The component looks for the sheet's texture under the sheet's own path with .png in place of
// .plist: sheets/ui.plist leads to sheets/ui.png. Renaming both files makes the name written in
// the sheet useless.
TEST_F(SceneComponentTest, ASheetFrameTakesTheTextureBesideTheSheet)
{
    writeSheet();
    // The folder has to exist first, because a rename does not create it.
    std::filesystem::create_directories(folder.file("sheets"));
    std::filesystem::rename(folder.file("sheet.plist"), folder.file("sheets/ui.plist"));
    // Only the texture beside the sheet exists, not the one the sheet names.
    std::filesystem::rename(folder.file("sheet.png"), folder.file("sheets/ui.png"));
    KTComRender* component = render(renderComponent("KTSprite", fileData("blue.png", "sheets/ui.plist", 1)));
    ASSERT_NE(component, nullptr);
    auto* sprite = dynamic_cast<KTSprite*>(component->getNode());
    ASSERT_NE(sprite, nullptr);
    // The cache stores textures under their full path, so the relative name has to be resolved
    // before the lookup.
    const std::string texture = KTFileUtils::sharedFileUtils()->fullPathForFilename("sheets/ui.png");
    EXPECT_EQ(sprite->getTexture(), KTTextureCache::sharedTextureCache()->textureForKey(texture.c_str()));
    // The blue frame starts at x 4 in the sheet, so this shows that the frame was cut out rather
    // than the whole texture used.
    EXPECT_EQ(sprite->getTextureRect().origin.x, 4) << "the blue frame";
    // The refusal writes to the log; capturing it keeps the expected message out of the test's
    // output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(render(renderComponent("KTSprite", fileData("green.png", "sheets/ui.plist", 1))), nullptr)
        << "the sheet has no such frame";
    testing::internal::GetCapturedStdout();
}

// One accepted file for each remaining kind of resource, each checked for the class of node it
// produces.
TEST_F(SceneComponentTest, MapsParticlesAndLayouts)
{
    writePngFile("tiles.png", test::tilesetPixels());
    writeTextFile("map.tmx", test::mapXml("orthogonal", 2, 1, 8, 8,
                                          test::tilesetXml(1, "tiles.png") +
                                              test::layerXml(test::TmxLayer("ground", 2, 1, {1, 2}))));
    writeTextFile("fire.plist", test::particlePlist({{"maxParticles", "5"}, {"particleLifespan", "2"}}));
    // Writes the JSON and its binary twin, which the loop below loads by extension.
    writeLayout("ui/panel.json", test::layoutJson(test::widgetJson("Panel", R"("width": 20, "height": 10, "tag": 31)")));
    KTComRender* map = render(renderComponent("KTTMXTiledMap", fileData("map.tmx")));
    ASSERT_NE(map, nullptr);
    EXPECT_NE(dynamic_cast<KTTMXTiledMap*>(map->getNode()), nullptr);
    KTComRender* particles = render(renderComponent("KTParticleSystemQuad", fileData("fire.plist")));
    ASSERT_NE(particles, nullptr);
    EXPECT_NE(dynamic_cast<KTParticleSystemQuad*>(particles->getNode()), nullptr);
    // Particles start at the origin of their owner, whatever position the particle system had from
    // its file.
    EXPECT_TRUE(particles->getNode()->getPosition().equals(KTPoint(0, 0)));
    for (const char* path : {"ui/panel.csb", "ui/panel.json"}) {
        KTComRender* layout = render(renderComponent("GUIComponent", fileData(path)));
        ASSERT_NE(layout, nullptr) << path;
        // A layout is wrapped in a touch group. Its widget tree hangs below the group's root
        // widget, so the count of children shows that the layout was really added.
        auto* group = dynamic_cast<ui::TouchGroup*>(layout->getNode());
        ASSERT_NE(group, nullptr) << path;
        ASSERT_NE(group->getRootWidget(), nullptr);
        EXPECT_GT(group->getRootWidget()->getChildrenCount(), 0u) << path;
    }
    // A layout that cannot be read makes the component fail instead of leaving an empty group.
    EXPECT_EQ(render(renderComponent("GUIComponent", fileData("ui/missing.csb"))), nullptr);
}

// The file's armature supplies the node, and the component's selected movement is started on it.
// Both file forms are checked directly, then once more through a binary scene.
TEST_F(SceneComponentTest, ArmaturesPlayTheirSelectedMovement)
{
    const std::string json =
        R"({"armature_data": [{"classname": "armature", "version": 0.5, "name": "hero", "bone_data": [{"name": "b"}]}],)"
        R"( "animation_data": [{"name": "hero", "mov_data": [{"name": "idle"}, {"name": "run", "dr": 4}]}]})";
    // The same text is written in both forms, so a difference between the rows can come only from
    // the reader.
    writeTextFile("hero.ExportJson", json);
    writeTextFile("hero.csb", test::csbFromJson(json));
    const struct {
        const char* path;
        const char* action;
        const char* playing;
    } cases[] = {{"hero.ExportJson", "run", "run"}, {"hero.csb", "run", "run"}, {"hero.ExportJson", "", ""}};
    // The last row selects no movement: nothing plays then, not even the file's first movement,
    // "idle".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        KTComRender* component = render(renderComponent("KTArmature", fileData(c.path), "", c.action));
        ASSERT_NE(component, nullptr);
        auto* armature = dynamic_cast<extension::KTArmature*>(component->getNode());
        ASSERT_NE(armature, nullptr);
        // The name comes from the armature inside the file, not from the file's name or the
        // component's.
        EXPECT_EQ(armature->getName(), "hero");
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), c.playing);
    }

    // From a binary scene the selected movement is member 6.
    KTNode* object = objectWith(renderComponent("KTArmature", fileData("hero.ExportJson"), "", "run"), true);
    ASSERT_NE(object, nullptr);
    // The component was given an empty name, so it is found under its class name.
    auto* component = dynamic_cast<KTComRender*>(object->getComponent("KTArmature"));
    ASSERT_NE(component, nullptr);
    auto* armature = dynamic_cast<extension::KTArmature*>(component->getNode());
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "run");
    // The armature data is held by a shared manager, so it is purged to keep "hero" out of later
    // tests.
    extension::KTArmatureDataManager::purge();
}

// Four ways to have no armature: JSON that lists none, JSON that is cut off, a path with another
// extension, and a file that does not exist.
TEST_F(SceneComponentTest, ArmatureFilesWithoutAnArmatureAreRefused)
{
    writeTextFile("nameless.ExportJson", R"({"animation_data": []})");
    writeTextFile("broken.json", "{");
    // One capture spans all four paths; the checks below need only find each message somewhere in
    // it.
    testing::internal::CaptureStdout();
    for (const char* path : {"nameless.ExportJson", "broken.json", "hero.xml", "missing.csb"})
        EXPECT_EQ(render(renderComponent("KTArmature", fileData(path), "", "run")), nullptr) << path;
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("names no armature"), std::string::npos) << log;
    EXPECT_NE(log.find("read json file["), std::string::npos) << log;
    extension::KTArmatureDataManager::purge();
}

// Adding the component puts its node among the owner's children, and removing the component takes
// the node out again.
TEST_F(SceneComponentTest, TheRenderNodeFollowsItsComponent)
{
    KTNode* owner = KTNode::create();
    KTSprite* sprite = KTSprite::create();
    // The tag lets the test find the sprite among the owner's children, and the order of 4 shows
    // that being added does not reset it.
    sprite->setTag(12);
    sprite->setZOrder(4);
    KTComRender* component = KTComRender::create(sprite, "picture");
    EXPECT_STREQ(component->getName(), "picture");
    ASSERT_TRUE(owner->addComponent(component));
    EXPECT_EQ(owner->getChildByTag(12), sprite);
    EXPECT_EQ(sprite->getZOrder(), 4);
    owner->removeComponent("picture");
    EXPECT_EQ(owner->getChildrenCount(), 0u);
}

// Reading the scene is enough to start the music: the test never calls play. The object is not
// added to the running scene either.
TEST_F(SceneComponentTest, BackgroundAudioStartsLoopingWhileTheSceneLoads)
{
    const std::string music = folder.file("music.wav");
    ASSERT_TRUE(test::writeWave(music, 1, 44100, 4410));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        KTNode* node = objectWith(test::audioComponent("KTBackgroundAudio", "music.wav", 1, "theme"), binary);
        ASSERT_NE(node, nullptr);
        auto* audio = dynamic_cast<KTComAudio*>(node->getComponent("theme"));
        ASSERT_NE(audio, nullptr);
        // The flag comes from the 1 in the description, and the check of the audio source below
        // shows that it reached the player.
        EXPECT_TRUE(audio->isLoop());
        // The component keeps the resolved full path, not the name from the description. Wrapping
        // it in a string compares the text instead of the pointers.
        EXPECT_EQ(std::string(audio->getFile()), KTFileUtils::sharedFileUtils()->fullPathForFilename("music.wav"));
        EXPECT_TRUE(KiteSound::SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying());
        CDLongAudioSource* source = CDAudioManager::sharedManager()->backgroundMusic();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->numberOfLoops(), -1) << "loops for ever";
        // Removing the component stops the music, which also lets the second pass start from
        // silence and prove that it starts its own.
        node->removeComponent("theme");
        EXPECT_FALSE(KiteSound::SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying()) << "stopped on exit";
    }
}

// Effects are read but not looped, even though this description asks for it with a 1. A component
// with an empty path is treated differently by the two forms.
TEST_F(SceneComponentTest, EffectsAndEmptyPaths)
{
    ASSERT_TRUE(test::writeWave(folder.file("hit.wav"), 1, 44100, 441));
    const std::string components = test::audioComponent("KTComAudio", "hit.wav", 1, "hit") + "," +
                                   test::audioComponent("KTComAudio", "", 0, "silent");
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        KTNode* node = objectWith(components, binary);
        ASSERT_NE(node, nullptr);
        auto* hit = dynamic_cast<KTComAudio*>(node->getComponent("hit"));
        ASSERT_NE(hit, nullptr);
        EXPECT_FALSE(hit->isLoop()) << "effects keep no loop flag";
        EXPECT_EQ(std::string(hit->getFile()), KTFileUtils::sharedFileUtils()->fullPathForFilename("hit.wav"));
        auto* silent = dynamic_cast<KTComAudio*>(node->getComponent("silent"));
        // From binary the component stays on the object with an empty file name; from JSON it is
        // not added at all.
        if (binary) {
            ASSERT_NE(silent, nullptr) << "kept without a file";
            EXPECT_STREQ(silent->getFile(), "");
        } else {
            EXPECT_EQ(silent, nullptr);
        }
    }
    rapidjson::Document other;
    // The file exists, so only the class name can be the reason for the refusal below.
    other.Parse(test::audioComponent("KTSomething", "hit.wav").c_str());
    ComponentData data;
    data.json = &other;
    EXPECT_FALSE(KTComAudio::create()->serialize(&data)) << "neither music nor effect";
    EXPECT_FALSE(KTComAudio::create()->serialize(nullptr));
}

// Walks through the calls a script would make, checking after each that the engine's state
// follows.
TEST_F(SceneComponentTest, AudioForwardsToTheSoundFacade)
{
    ASSERT_TRUE(test::writeWave(folder.file("music.wav"), 1, 44100, 4410));
    KTComAudio* audio = KTComAudio::create();
    EXPECT_STREQ(audio->getName(), "KTComAudio");
    // Set before the preload to show that preloading clears it again.
    audio->setLoop(true);
    audio->preloadBackgroundMusic("music.wav");
    // Here the name is kept as it was given; only reading from a description resolves it to a full
    // path.
    EXPECT_STREQ(audio->getFile(), "music.wav");
    EXPECT_FALSE(audio->isLoop());
    // Needed a second time because the preload reset the flag; without it the music would play
    // without looping.
    audio->setLoop(true);
    audio->playBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(CDAudioManager::sharedManager()->backgroundMusic()->numberOfLoops(), -1);
    audio->setBackgroundMusicVolume(2);
    // The volume is limited to 1, so a request for 2 reads back as 1.
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1);
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Shuts the sound engine down. The question after it reaches a new engine, in which nothing is
    // playing.
    audio->end();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "a fresh engine";
}

// Values set by a script are not converted. Asking for another kind gives the caller's default:
// "hp" is stored as an integer, so getFloat returns 7.5 and not 3.
TEST_F(SceneComponentTest, AttributesSetByScriptsKeepTheirKind)
{
    KTComAttribute* attributes = KTComAttribute::create();
    attributes->setInt("hp", 3);
    EXPECT_FLOAT_EQ(attributes->getFloat("hp", 7.5f), 7.5f);
    EXPECT_EQ(attributes->getInt("hp", 0), 3);
    std::string name = "hero";
    attributes->setCString("name", name.c_str());
    // Changes the source after it was stored; a table that kept only the pointer would now not
    // return "hero".
    name = "changed";
    EXPECT_STREQ(attributes->getCString("name"), "hero") << "a copy";
    EXPECT_EQ(attributes->getInt("name", 9), 9);
    attributes->setBool("alive", true);
    EXPECT_TRUE(attributes->getBool("alive"));
    // Stores another kind under a key already in use. The old value has to go, or getBool below
    // would still find true instead of its default of false.
    attributes->setFloat("alive", 0.25f);
    EXPECT_FLOAT_EQ(attributes->getFloat("alive"), 0.25f) << "replaced";
    EXPECT_FALSE(attributes->getBool("alive", false));
    EXPECT_EQ(attributes->getInt("unknown", 4), 4);
    // Without a default a missing string is null, so callers have to check it before use.
    EXPECT_EQ(attributes->getCString("unknown"), nullptr);
}

// Attributes read from a file stay in the document, beside the table that the setters fill. A
// lookup tries the table first.
TEST_F(SceneComponentTest, AttributesFromTheirFile)
{
    writeTextFile("hero.json", R"({"speed": 2.5, "title": "knight", "brave": true, "hp": 10})");
    writeTextFile("broken.json", R"({"speed": )");
    writeTextFile("empty.json", "");
    // Four attribute components on one object, of which only the first has a usable file. The
    // others have names so that each can be looked up by itself.
    const std::string components = test::attributeComponent("hero.json") + "," +
                                   test::attributeComponent("broken.json", "broken") + "," +
                                   test::attributeComponent("empty.json", "empty") + "," +
                                   test::attributeComponent("missing.json", "missing");
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        KTNode* node = objectWith(components, binary);
        ASSERT_NE(node, nullptr);
        auto* attributes = dynamic_cast<KTComAttribute*>(node->getComponent("KTComAttribute"));
        ASSERT_NE(attributes, nullptr);
        EXPECT_FLOAT_EQ(attributes->getFloat("speed", 0), 2.5f);
        // Numbers in the document do convert, unlike those in the table: 2.5 read as an integer is
        // cut to 2.
        EXPECT_EQ(attributes->getInt("speed", 0), 2);
        EXPECT_STREQ(attributes->getCString("title"), "knight");
        EXPECT_TRUE(attributes->getBool("brave"));
        EXPECT_EQ(attributes->getInt("unknown", 4), 4);
        // The default is for keys that are absent. "speed" is present but is a number, so the
        // answer is null and not "x".
        EXPECT_EQ(attributes->getCString("speed", "x"), nullptr) << "the document's value of another kind";
        attributes->setInt("hp", 3);
        // The document still says 10; the value set by the script hides it.
        EXPECT_EQ(attributes->getInt("hp"), 3) << "the table before the document";
        // A component whose file is cut off, empty or missing is left out, but the object and its
        // usable component are still read.
        for (const char* name : {"broken", "empty", "missing"})
            EXPECT_EQ(node->getComponent(name), nullptr) << name;
    }
}

} // namespace
} // namespace kite

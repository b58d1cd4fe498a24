// The scene reader builds the same node tree from a JSON scene and from its
// .csb twin: properties with their defaults, game objects of other classes
// left out, components attached by the rules of the attach mode, the tag
// search, and no crash on damaged files.

#include "editor-support/studio/SceneTestSupport.h"

#include "kite/core/nodes/KTComponent.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/studio/KTComRender.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace kite {
namespace {

using extension::SceneReader;
using test::gameObject;
using test::renderComponent;
using test::sceneJson;

using SceneFileTest = test::SceneTest;

// Writes small scene documents to files, loads them through the shared scene reader and checks the
// node trees that come back. Tests on SceneReaderTest run once per file form, with binary()
// choosing the form passed to sceneFrom, while those on SceneFileTest run once and go through both
// forms themselves where they need them. The reader remembers the last scene it loaded, so
// getNodeByTag answers for the latest successful load and has to be asked after the load it is
// meant to check.
class SceneReaderTest : public test::SceneTest, public testing::WithParamInterface<bool>
{
protected:
    bool binary() const { return GetParam(); }
};

// The parameter is what binary() returns, and the lambda turns it into the suffix Json or Csb, so
// the name of a failing test tells which form broke.
INSTANTIATE_TEST_SUITE_P(Forms, SceneReaderTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Csb" : "Json"; });

TEST_F(SceneFileTest, VersionAndExtensions)
{
    EXPECT_STREQ(SceneReader::sceneReaderVersion(), "1.2.0.0");
    const std::string json = sceneJson({R"("objecttag": 3)"}, "");
    writeTextFile("upper.JSON", json);
    writeTextFile("lower.json", json);
    writeTextFile("x.txt", json);
    SceneReader* reader = SceneReader::sharedSceneReader();
    for (const char* name : {"upper.JSON", "lower.json"}) {
        KTNode* root = reader->createNodeWithSceneFile(name);
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(root->getTag(), 3) << name;
    }
    // Capturing starts here and ends with GetCapturedStdout, so only the message for x.txt is
    // compared. That file holds the same valid scene as the other two, which leaves its extension
    // as the only ground for refusing it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader->createNodeWithSceneFile("x.txt"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "read json file extension [x.txt] error!\n");
    EXPECT_EQ(reader->createNodeWithSceneFile(nullptr), nullptr);
    EXPECT_EQ(reader->createNodeWithSceneFile("missing.json"), nullptr);
    EXPECT_EQ(reader->createNodeWithSceneFile("missing.csb"), nullptr);
}

TEST_P(SceneReaderTest, PropertiesAndTheirDefaults)
{
    // Eight properties after name and classname make ten members, so the builder adds unused10 and
    // unused11 and the children land on position 12. More than ten properties would push them off
    // the position the binary form reads.
    const std::string placed = gameObject({R"("x": 12.5)", R"("y": -4)", R"("visible": 0)", R"("objecttag": 9)",
                                           R"("zorder": 3)", R"("scalex": 2)", R"("scaley": 0.5)",
                                           R"("rotation": 45)"});
    // Has only unused keys where the properties would be, so the values checked on the second
    // child are the reader's defaults: shown, tag -1, z order 0, scale 1, position 0,0.
    const std::string bare = gameObject({});
    KTNode* root = sceneFrom(sceneJson({R"("x": 1)", R"("y": 2)"}, placed + "," + bare), binary());
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getPositionX(), 1);
    EXPECT_FLOAT_EQ(root->getPositionY(), 2);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    KTNode* first = child(root, 0);
    KTNode* second = child(root, 1);
    EXPECT_FLOAT_EQ(first->getPositionX(), 12.5f);
    EXPECT_FLOAT_EQ(first->getPositionY(), -4);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->getTag(), 9);
    EXPECT_EQ(first->getZOrder(), 3);
    EXPECT_FLOAT_EQ(first->getScaleX(), 2);
    EXPECT_FLOAT_EQ(first->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(first->getRotation(), 45);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->getTag(), -1);
    EXPECT_EQ(second->getZOrder(), 0);
    EXPECT_FLOAT_EQ(second->getScaleX(), 1);
    EXPECT_FLOAT_EQ(second->getScaleY(), 1);
    EXPECT_FLOAT_EQ(second->getPositionX(), 0);
    EXPECT_FLOAT_EQ(second->getPositionY(), 0);
}

TEST_P(SceneReaderTest, OtherClassesAreLeftOutWithTheirSubtree)
{
    const std::string grandchild = gameObject({R"("objecttag": 5)"});
    // The grandchild is a plain KTNode that would load by itself. Looking for its tag 5 at the end
    // proves that it went with its parent and was not moved up to the root.
    const std::string sprite = gameObject({R"("objecttag": 4)"}, grandchild, "", "KTSprite");
    const std::string kept = gameObject({R"("objecttag": 6)"});
    KTNode* root = sceneFrom(sceneJson({}, sprite + "," + kept), binary());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(child(root, 0)->getTag(), 6);
    EXPECT_EQ(SceneReader::sharedSceneReader()->getNodeByTag(5), nullptr);
}

TEST_P(SceneReaderTest, GetNodeByTagSearchesDepthFirstAndForgetsAGoneTree)
{
    // Tag 7 occurs twice, told apart by x: 11 below the first child and 22 on the second child.
    // Depth first goes 100, 1, 7 at x 11; a search level by level would meet x 22 first.
    const std::string first = gameObject({R"("objecttag": 1)"}, gameObject({R"("objecttag": 7)", R"("x": 11)"}));
    const std::string later = gameObject({R"("objecttag": 7)", R"("x": 22)"});
    KTNode* root = sceneFrom(sceneJson({R"("objecttag": 100)"}, first + "," + later), binary());
    ASSERT_NE(root, nullptr);
    SceneReader* reader = SceneReader::sharedSceneReader();
    EXPECT_EQ(reader->getNodeByTag(100), root);
    KTNode* found = reader->getNodeByTag(7);
    ASSERT_NE(found, nullptr);
    EXPECT_FLOAT_EQ(found->getPositionX(), 11) << "the grandchild comes before the later child";
    EXPECT_EQ(reader->getNodeByTag(8), nullptr);
    // A failed load leaves the last scene as it was.
    EXPECT_EQ(reader->createNodeWithSceneFile("missing.json"), nullptr);
    EXPECT_EQ(reader->getNodeByTag(100), root);
    // Nothing in this test retains the scene, so emptying the pool is expected to free it. From
    // here on root and found must not be used.
    KTPoolManager::purgePoolManager();
    EXPECT_EQ(reader->getNodeByTag(7), nullptr) << "the tree is gone";
}

TEST_P(SceneReaderTest, AttachModesPlaceTheRenderNode)
{
    plainFile("hero.png", 4, 4, {255, 0, 0, 255});
    const std::string object =
        gameObject({R"("objecttag": 2)"}, "", renderComponent("KTSprite", test::fileData("hero.png")));
    // The same document is loaded under both modes. With 0 the game object stays an empty node,
    // and the sprite is both its only child and the node held by its render component; with 1 the
    // sprite takes the game object's place and tag 2, and no component is left.
    for (int attach : {0, 1}) {
        SCOPED_TRACE(attach);
        KTNode* root = sceneFrom(sceneJson({}, object), binary(), attach);
        ASSERT_NE(root, nullptr);
        KTNode* node = child(root, 0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getTag(), 2);
        if (attach == 0) {
            EXPECT_EQ(dynamic_cast<KTSprite*>(node), nullptr) << "an empty node";
            auto* render = dynamic_cast<extension::KTComRender*>(node->getComponent("KTSprite"));
            ASSERT_NE(render, nullptr);
            ASSERT_EQ(node->getChildrenCount(), 1u);
            EXPECT_EQ(child(node, 0), render->getNode());
            EXPECT_NE(dynamic_cast<KTSprite*>(render->getNode()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<KTSprite*>(node), nullptr) << "the game object is the sprite";
            EXPECT_EQ(node->getComponent("KTSprite"), nullptr);
        }
    }
}

TEST_P(SceneReaderTest, ComponentsAttachByTheirRules)
{
    plainFile("hero.png", 4, 4, {255, 0, 0, 255});
    writeTextFile("attributes.json", R"({"speed": 2.5})");
    // From JSON an audio component without a path fails and is dropped;
    // from binary it stays: use one with a file name that does not exist.
    const std::string audio = test::audioComponent("KTComAudio", "none.wav");
    // The unknown class and the object without a class stand before the controller, so finding the
    // controller also proves that the reader goes on after entries it can't build. The last
    // attribute component has its own name because a lookup by class name would find the first
    // one.
    const std::string components =
        audio + "," + audio + "," + test::attributeComponent("attributes.json") + "," +
        R"({"unused0": 0, "classname": "NoSuchComponent", "name": null})" + "," + R"({"unused0": 0})" + "," +
        test::controllerComponent() + "," + test::attributeComponent("missing.json", "broken");
    // The controller follows the render component that the root must refuse, so the refusal may
    // not end the reading of the list. A sprite attached anyway would raise the root's child count
    // from 1 to 2.
    const std::string rootComponents = renderComponent("KTSprite", test::fileData("hero.png"), "rootSprite") +
                                       "," + test::controllerComponent();
    KTNode* root = sceneFrom(sceneJson({}, gameObject({}, "", components), "[]", rootComponents), binary());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getComponent("rootSprite"), nullptr) << "no render component on the root";
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_NE(root->getComponent("KTComController"), nullptr);
    KTNode* node = child(root, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->getComponent("KTComAudio"), nullptr) << "one of the two";
    EXPECT_NE(node->getComponent("KTComAttribute"), nullptr);
    EXPECT_NE(node->getComponent("KTComController"), nullptr);
    EXPECT_EQ(node->getComponent("broken"), nullptr) << "its file does not exist";
}

TEST_F(SceneFileTest, AJsonSceneAndItsTwinBuildTheSameTree)
{
    plainFile("hero.png", 4, 4, {255, 0, 0, 255});
    const std::string tree =
        gameObject({R"("x": 3)", R"("objecttag": 1)"},
                   gameObject({R"("y": 4)", R"("objecttag": 2)", R"("zorder": -1)"}) + "," +
                       gameObject({R"("rotation": 30)", R"("objecttag": 3)"}, "",
                                  renderComponent("KTSprite", test::fileData("hero.png")))) +
        "," + gameObject({R"("scaley": 3)", R"("visible": 0)"});
    writeLayout("scene.json", sceneJson({R"("objecttag": 50)"}, tree));
    // Writes one line per node, depth first, so that two trees can be compared as text and a
    // mismatch shows the nodes that differ. The stack hands back the last entry first, hence
    // children are pushed from last to first.
    const auto describe = [](KTNode* root) {
        std::string out;
        std::vector<std::pair<KTNode*, int>> pending = {{root, 0}};
        while (!pending.empty()) {
            auto [node, depth] = pending.back();
            pending.pop_back();
            char line[200];
            std::snprintf(line, sizeof line, "%d %s tag %d at %g,%g z %d rot %g scale %g,%g %s\n", depth,
                          dynamic_cast<KTSprite*>(node) ? "sprite" : "node", node->getTag(), node->getPositionX(),
                          node->getPositionY(), node->getZOrder(), node->getRotation(), node->getScaleX(),
                          node->getScaleY(), node->isVisible() ? "shown" : "hidden");
            out += line;
            for (unsigned int i = node->getChildrenCount(); i > 0; --i)
                pending.push_back({child(node, i - 1), depth + 1});
        }
        return out;
    };
    KTNode* fromJson = readScene("scene.json", false);
    KTNode* fromCsb = readScene("scene.json", true);
    ASSERT_NE(fromJson, nullptr);
    ASSERT_NE(fromCsb, nullptr);
    EXPECT_EQ(describe(fromCsb), describe(fromJson));
    // Equal texts could also mean that both forms lost the sprite. The 3 is its depth: root 0,
    // object with tag 1 at 1, object with tag 3 at 2, render node at 3.
    EXPECT_NE(describe(fromJson).find("3 sprite"), std::string::npos);
}

TEST_F(SceneFileTest, DeepNestingStopsAtTheLimit)
{
    std::string tree = gameObject({R"("objecttag": 999)"});
    // Builds from the inside out: each pass wraps the tree in another game object, which leaves
    // tag 999 below kMaxDepth + 5 of them. The load must still return a root, with the levels that
    // are too deep cut off.
    for (int i = 0; i < SceneReader::kMaxDepth + 5; ++i)
        tree = gameObject({}, tree);
    for (bool binary : {false, true}) {
        KTNode* root = sceneFrom(sceneJson({}, tree), binary);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(SceneReader::sharedSceneReader()->getNodeByTag(999), nullptr);
    }
}

TEST_F(SceneFileTest, DamagedFilesNeverCrash)
{
    plainFile("hero.png", 4, 4, {255, 0, 0, 255});
    writeTextFile("attributes.json", R"({"speed": 2.5})");
    const std::string tree =
        gameObject({R"("x": 3)"}, gameObject({}, "", test::controllerComponent()),
                   renderComponent("KTSprite", test::fileData("hero.png")) + "," +
                       test::attributeComponent("attributes.json"));
    const std::string triggers =
        R"([{"id": 1, "conditions": [{"classname": "C", "dataitems": [{"key": "k", "value": 2}]}],
             "actions": [], "events": [{"id": 4}]}])";
    const std::string json = sceneJson({R"("objecttag": 1)"}, tree, triggers, test::controllerComponent());
    const std::string csb = test::csbFromJson(json);
    SceneReader* reader = SceneReader::sharedSceneReader();
    const auto tryBytes = [&](const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reader opens the file. The result of the load is ignored, since damaged bytes
        // may still form a readable scene.
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
        reader->createNodeWithSceneFile(name.c_str());
    };
    for (size_t size = 0; size < json.size(); size += 13)
        tryBytes("cut.json", json.substr(0, size));
    for (size_t size = 0; size < csb.size(); size += 11)
        tryBytes("cut.csb", csb.substr(0, size));
    // 37 shares no factor with 8, so successive steps go through all eight bit positions. Bit 37,
    // for example, is bit 5 of byte 4.
    for (size_t bit = 0; bit < csb.size() * 8; bit += 37) {
        std::string flipped = csb;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        tryBytes("flip.csb", flipped);
    }
    for (size_t at = 0; at < json.size(); at += 23) {
        std::string flipped = json;
        // Flipping 0x20 changes the case of a letter but also turns { into [ and a quote into a
        // control character, so both names and structure get damaged.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x20);
        tryBytes("flip.json", flipped);
    }
    // Getting here is the result: a crash in one of the loads would have ended the process.
    SUCCEED();
}

} // namespace
} // namespace kite

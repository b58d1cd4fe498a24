// Node files read into node trees: resource folders, widgets in touch
// groups, the common node keys, nested files and damaged files.

#include "kite/core/objects/KTArray.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/editor-support/studio/timeline/ActionTimeline.h"
#include "kite/editor-support/studio/timeline/TimelineActionData.h"
#include "kite/gui/Button.h"
#include "kite/gui/TouchGroup.h"

#include "core/particle_nodes/ParticleTestSupport.h"
#include "editor-support/studio/timeline/NodeFileTestSupport.h"

namespace kite {
namespace {

using studio::timeline::ActionTimeline;
using studio::timeline::ActionTimelineCache;
using studio::timeline::NodeReader;
using studio::timeline::TimelineActionData;
using test::nodeFileJson;
using test::widgetJson;

// Adds lookups to the node file fixture that give a value for a missing child or tag, so a tree of
// the wrong shape can fail in an expectation before it is dereferenced.
class StudioNodeReaderTest : public test::NodeFileTest
{
protected:
    // Asks for the instance at each call and keeps no pointer, because the fixture destroys it
    // after every test.
    static NodeReader* reader() { return NodeReader::getInstance(); }

    static KTNode* childAt(KTNode* node, unsigned int index)
    {
        // The array is checked first since a node without children may have none. An index past
        // the end gives null as well, which tests can assert on.
        return node->getChildren() != nullptr && index < node->getChildrenCount()
                   ? static_cast<KTNode*>(node->getChildren()->objectAtIndex(index))
                   : nullptr;
    }
    static int actionTagOf(KTNode* node)
    {
        auto* data = dynamic_cast<TimelineActionData*>(node->getUserObject());
        // -1 means that no action data hangs on the node. That differs from 0, which the reader
        // stores when the file has no "actionTag".
        return data != nullptr ? data->getActionTag() : -1;
    }
};

TEST_F(StudioNodeReaderTest, SpriteImagesAreJoinedToTheFolderOfTheFile)
{
    // Two images share the name a.png but differ in width, 4 in ui/ and 8 in the top folder, so
    // the sprite's width tells which of them was read.
    imageFile("ui/a.png", 4, 2, {255, 0, 0, 255});
    plainFile("a.png", 8, 8, {0, 255, 0, 255});
    writeNodeFile("ui/scene.json", nodeFileJson(widgetJson("Node", "", widgetJson("Sprite", R"("fileName": "a.png")"))));
    KTNode* root = reader()->createNode("ui/scene.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(reader()->getJsonPath(), "ui/");
    // The widget reader has to get the same folder, so that images named by widgets are looked up
    // next to the node file too.
    EXPECT_EQ(extension::GUIReader::shareReader()->getFilePath(), "ui/");
    ASSERT_NE(childAt(root, 0), nullptr);
    EXPECT_EQ(childAt(root, 0)->getContentSize().width, 4);

    // With recording off the folder stays empty and the bare name goes to the search path, where
    // it finds the 8 pixel wide file.
    reader()->setRecordJsonPath(false);
    EXPECT_FALSE(reader()->isRecordJsonPath());
    root = reader()->createNode("ui/scene.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(reader()->getJsonPath(), "");
    EXPECT_EQ(childAt(root, 0)->getContentSize().width, 8);
}

TEST_F(StudioNodeReaderTest, SpritesTakeSheetFramesFirstAndFlip)
{
    writeSheet();
    // The file is 2 pixels wide and the sheet's frame of the same name 4, which makes the source
    // visible in the content size.
    plainFile("red.png", 2, 2, {0, 0, 0, 255});
    writeNodeFile("frames.json",
                  nodeFileJson(widgetJson("Node", "",
                                        widgetJson("Sprite", R"("fileName": "red.png", "flipX": true)") + "," +
                                            widgetJson("Sprite", R"("flipY": true)") + "," +
                                            widgetJson("Sprite", R"("fileName": "none.png")")),
                               R"({"duration": 0})",
                               R"("textures": ["sheet.plist", "nothing.plist"], "texturesPng": ["sheet.png"])"));
    // The missing sheet and the missing image are expected here, so whatever is printed about them
    // is kept out of the test output.
    testing::internal::CaptureStdout();
    KTNode* root = reader()->createNode("frames.json");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    // The second sprite names no image and is still made, while the third names one found in
    // neither sheet nor folder. So two of the three remain, and the empty one is at index 1.
    ASSERT_EQ(root->getChildrenCount(), 2u) << "a sprite whose image is missing is skipped";
    auto* framed = static_cast<KTSprite*>(childAt(root, 0));
    EXPECT_EQ(framed->getContentSize().width, 4) << "the frame of the sheet, not the file";
    EXPECT_TRUE(framed->isFlipX());
    auto* empty = static_cast<KTSprite*>(childAt(root, 1));
    EXPECT_TRUE(empty->isFlipY());
    EXPECT_FALSE(empty->isFlipX());
}

TEST_F(StudioNodeReaderTest, WidgetsUnderANodeSitInATouchGroupAndAtTheRootBare)
{
    plainFile("b.png", 10, 6, {0, 0, 255, 255});
    // The button has no "visible" key on purpose; the check further down relies on the default.
    const std::string button = widgetJson("Button", R"("ZOrder": 3, "normalData": )" + test::resourceJson("b.png", 0));
    writeNodeFile("widgets.json", nodeFileJson(widgetJson("Node", R"("visible": true)", button)));
    KTNode* root = reader()->createNode("widgets.json");
    ASSERT_NE(root, nullptr);
    auto* group = dynamic_cast<ui::TouchGroup*>(childAt(root, 0));
    ASSERT_NE(group, nullptr);
    // The group takes over the widget's order because it is the group, not the button, that is
    // sorted among the children of the node.
    EXPECT_EQ(group->getZOrder(), 3);
    // The button is not a direct child of the group but sits under the group's root widget.
    auto* widget = dynamic_cast<ui::Button*>(childAt(group->getRootWidget(), 0));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getZOrder(), 3);
    EXPECT_EQ(actionTagOf(widget), 0);
    EXPECT_FALSE(widget->isVisible()) << "the node keys of a widget come from its node object";

    writeNodeFile("bare.json", nodeFileJson(button));
    KTNode* bare = reader()->createNode("bare.json");
    // As the root of a file the button comes back itself, with no group around it and no parent.
    ASSERT_NE(dynamic_cast<ui::Button*>(bare), nullptr);
    EXPECT_EQ(bare->getParent(), nullptr);
}

TEST_F(StudioNodeReaderTest, CommonNodeKeysApplyAsTheFileSays)
{
    // One object sets nearly all common keys. Some pairs overlap on purpose: "rotation" with
    // "rotationSkewX", and an opacity above the byte range.
    const std::string options = R"("x": 3, "y": 4, "scaleX": 2, "scaleY": 0.5, "rotation": 30, "rotationSkewX": 10,
        "skewX": 5, "skewY": 6, "anchorPointX": 0, "anchorPointY": 1, "ZOrder": 7, "visible": true,
        "opacity": 300, "colorR": 255, "colorG": 255, "colorB": 0, "tag": 11, "actionTag": 12)";
    writeNodeFile("keys.json",
                  nodeFileJson(widgetJson("Node", options,
                                        widgetJson("Node", R"("rotationSkewX": 8, "rotationSkewY": 9)") + "," +
                                            widgetJson("Node", R"("colorR": 255, "colorG": 255, "colorB": 255,
                                                               "anchorPointX": 0.5, "visible": false)"))));
    KTNode* root = reader()->createNode("keys.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition().x, 3);
    EXPECT_EQ(root->getPosition().y, 4);
    EXPECT_EQ(root->getScaleX(), 2);
    EXPECT_EQ(root->getScaleY(), 0.5f);
    // rotation first turns both axes to 30. rotationSkewX then replaces that with 10, and because
    // no rotationSkewY is given, it does so on the y axis as well.
    EXPECT_EQ(root->getRotationX(), 10) << "rotationSkewX comes after rotation";
    EXPECT_EQ(root->getRotationY(), 10) << "without a y value both axes turn alike";
    EXPECT_EQ(root->getSkewX(), 5);
    EXPECT_EQ(root->getSkewY(), 6);
    EXPECT_EQ(root->getAnchorPoint().x, 0);
    EXPECT_EQ(root->getAnchorPoint().y, 1);
    EXPECT_EQ(root->getZOrder(), 7);
    EXPECT_TRUE(root->isVisible());
    // Only the low eight bits are kept: 300 - 256 = 44. The value is not limited to 255.
    EXPECT_EQ(root->getOpacity(), 44) << "cut to a byte";
    EXPECT_EQ(root->getColor().b, 0);
    EXPECT_EQ(root->getColor().g, 255);
    EXPECT_EQ(root->getTag(), 11);
    EXPECT_EQ(actionTagOf(root), 12);
    KTNode* turned = childAt(root, 0);
    ASSERT_NE(turned, nullptr);
    // With both keys present each axis gets its own value, unlike at the root, where the x value
    // served for both.
    EXPECT_EQ(turned->getRotationX(), 8);
    EXPECT_EQ(turned->getRotationY(), 9);
    EXPECT_FALSE(turned->isVisible()) << "a node without \"visible\" is hidden";
    EXPECT_EQ(turned->getTag(), 0);
    EXPECT_EQ(actionTagOf(turned), 0);
    KTNode* white = childAt(root, 1);
    EXPECT_EQ(white->getColor().b, 255);
    // The file gives only the x value; a missing y counts as 0.5 too. That pair is taken as the
    // default and not applied, so the node keeps its own anchor of 0.
    EXPECT_EQ(white->getAnchorPoint().x, 0) << "0.5 on both axes leaves the anchor alone";
}

TEST_F(StudioNodeReaderTest, UnknownClassesAndBadParticlesAreSkipped)
{
    writeTextFile("p.plist", test::particlePlist({{"maxParticles", "5"}, {"particleLifespan", "2"},
                                                  {"textureFileName", test::plistString("p.png")}}));
    plainFile("p.png", 2, 2, {255, 255, 255, 255});
    // Six children, of which the first and the last are usable. Between them are a particle
    // without a file, one whose file is missing, an unknown class and an object without a class
    // name.
    const std::string children = widgetJson("Particle", R"("plistFile": "p.plist", "x": 9)") + "," +
                                 widgetJson("Particle") + "," +
                                 widgetJson("Particle", R"("plistFile": "missing.plist")") + "," +
                                 widgetJson("Mystery") + "," + R"({"options": {}})" + "," + widgetJson("Node");
    writeNodeFile("mixed.json", nodeFileJson(widgetJson("Node", "", children)));
    testing::internal::CaptureStdout();
    KTNode* root = reader()->createNode("mixed.json");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    auto* particles = dynamic_cast<KTParticleSystemQuad*>(childAt(root, 0));
    ASSERT_NE(particles, nullptr);
    // The common node keys apply to a particle system as they do to a plain node.
    EXPECT_EQ(particles->getPosition().x, 9);
    // The last child of the file moves up to index 1: skipped children leave no gap, and the ones
    // that remain keep their order.
    EXPECT_EQ(actionTagOf(childAt(root, 1)), 0);
    root->removeAllChildrenWithCleanup(true);
}

TEST_F(StudioNodeReaderTest, ANestedFileReadsWithItsFolderAndLaterSiblingsWithTheirs)
{
    // Each image has its own width: 4 and 9 for the two files named a.png, 6 for b.png. A sprite
    // read against the wrong folder would show up as 9 or be missing.
    imageFile("ui/a.png", 4, 2, {255, 0, 0, 255});
    imageFile("ui/parts/b.png", 6, 2, {0, 255, 0, 255});
    imageFile("ui/parts/a.png", 9, 9, {0, 0, 255, 255});
    writeNodeFile("ui/parts/inner.json",
                  nodeFileJson(widgetJson("Node", R"("actionTag": 5)", widgetJson("Sprite", R"("fileName": "b.png")")),
                               R"({"duration": 8, "timelines": []})"));
    // The nested file is named by its path from the search path, not relative to ui/, while the
    // sprite's image is named relative to the folder.
    writeNodeFile("ui/scene.json",
                  nodeFileJson(widgetJson("Node", "",
                                        widgetJson("Node", R"("fileName": "ui/parts/inner.json", "actionTag": 6)") +
                                            "," + widgetJson("Sprite", R"("fileName": "a.png")"))));
    KTNode* root = reader()->createNode("ui/scene.json");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    KTNode* nested = childAt(root, 0);
    // The inner root has tag 5 in its own file; the options of the node that names the file are
    // applied after it and replace it with 6.
    EXPECT_EQ(actionTagOf(nested), 6) << "the outer options apply to the nested root";
    EXPECT_EQ(childAt(nested, 0)->getContentSize().width, 6);
    EXPECT_EQ(childAt(root, 1)->getContentSize().width, 4) << "read against ui/, not ui/parts/";
    // The reader has to put the outer folder back when the nested file is done, in its own path as
    // well as in the widget reader's.
    EXPECT_EQ(reader()->getJsonPath(), "ui/");
    EXPECT_EQ(extension::GUIReader::shareReader()->getFilePath(), "ui/");
    // Each file's animation is cached under its own name.
    ActionTimeline* inner = ActionTimelineCache::getInstance()->createAction("ui/parts/inner.json");
    ASSERT_NE(inner, nullptr);
    // The 8 comes from the inner file's action, so reading a file as a nested one also caches its
    // animation.
    EXPECT_EQ(inner->getDuration(), 8);
}

TEST_F(StudioNodeReaderTest, AFileThatNestsItselfGivesNull)
{
    // The root itself is the nesting node here, so refusing the inner read leaves the file without
    // a root and the result is null.
    writeNodeFile("self.json", nodeFileJson(widgetJson("Node", R"("fileName": "self.json")")));
    // Here the cycle starts one level down. b.json has only the refused a.json as its root and
    // gives null, which a.json treats as a child to skip, so its own root survives without
    // children.
    writeNodeFile("a.json", nodeFileJson(widgetJson("Node", "", widgetJson("Node", R"("fileName": "b.json")"))));
    writeNodeFile("b.json", nodeFileJson(widgetJson("Node", R"("fileName": "a.json")")));
    testing::internal::CaptureStdout();
    KTNode* self = reader()->createNode("self.json");
    KTNode* a = reader()->createNode("a.json");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(self, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getChildrenCount(), 0u) << "b.json names a.json, which is being read";
    EXPECT_NE(output.find("self.json names itself"), std::string::npos) << output;
    // The refusal leaves no file open: it reads again.
    writeNodeFile("self.json", nodeFileJson(widgetJson("Node")));
    // The second read of the same name has to take the new text, and it must not be refused as a
    // file still being read.
    EXPECT_NE(reader()->createNode("self.json"), nullptr);
}

TEST_F(StudioNodeReaderTest, NestingStopsAtAFixedDepth)
{
    // Goes past the limit whatever its value. Each file n0, n1 and so on has the next one as its
    // root, and only the last holds a plain node.
    const int files = NodeReader::kMaxFileDepth + 4;
    for (int i = 0; i < files; ++i)
        writeNodeFile("n" + std::to_string(i) + ".json",
                      nodeFileJson(widgetJson("Node", R"("fileName": "n)" + std::to_string(i + 1) + R"(.json")")));
    writeNodeFile("n" + std::to_string(files) + ".json", nodeFileJson(widgetJson("Node")));
    // Built from the inside out: one innermost node and kMaxDepth + 10 nodes around it, all in a
    // single file.
    std::string deep = widgetJson("Node");
    for (int i = 0; i < NodeReader::kMaxDepth + 10; ++i)
        deep = widgetJson("Node", "", deep);
    writeNodeFile("deep.json", nodeFileJson(deep));
    testing::internal::CaptureStdout();
    // The refusal at the limit leaves the file above without a root, and so on up the chain, so
    // the whole read gives null.
    EXPECT_EQ(reader()->createNode("n0.json"), nullptr);
    KTNode* node = reader()->createNode("deep.json");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(node, nullptr);
    int levels = 0;
    for (; node->getChildrenCount() > 0; node = childAt(node, 0))
        ++levels;
    // The loop counts steps from parent to child, not nodes. The root is the first of kMaxDepth
    // nodes kept, which makes kMaxDepth - 1 steps; the deeper ones are cut off and the tree is
    // still returned.
    EXPECT_EQ(levels, NodeReader::kMaxDepth - 1);
    // This start has two more files below it, three in all. It also shows that the refused chain
    // above left no depth behind in the shared reader.
    EXPECT_NE(reader()->createNode("n" + std::to_string(files - 2) + ".json"), nullptr);
}

TEST_F(StudioNodeReaderTest, UnreadableAndNonJsonFilesGiveNull)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader()->createNode("missing.json"), nullptr);
    // This file exists but is no JSON, unlike the missing one above. The next two texts are a cut
    // off object and a valid one without a node tree.
    writeNodeFile("text.json", "<plist/>");
    EXPECT_EQ(reader()->createNode("text.json"), nullptr);
    EXPECT_EQ(reader()->loadNodeWithContent("{"), nullptr);
    EXPECT_EQ(reader()->loadNodeWithContent("{}"), nullptr);
    testing::internal::GetCapturedStdout();
    // Loading under the same name would return an earlier cache entry if the failed read had left
    // one. The duration of 5 from this text shows that there was none.
    EXPECT_EQ(ActionTimelineCache::getInstance()
                  ->loadAnimationActionWithContent("text.json", R"({"action": {"duration": 5}})")
                  ->getDuration(),
              5)
        << "nothing was cached for the broken file";
    // A reader made without init knows no class.
    auto* bare = new NodeReader();
    // The same text gives null before init and a node after it, so init is what makes the classes
    // known to the reader.
    EXPECT_EQ(bare->loadNodeWithContent(nodeFileJson(widgetJson("Node"))), nullptr);
    bare->init();
    EXPECT_NE(bare->loadNodeWithContent(nodeFileJson(widgetJson("Node"))), nullptr);
    bare->purge();
    // This reader came from new and is not the shared instance the fixture destroys, so the test
    // has to release it.
    bare->release();
}

TEST_F(StudioNodeReaderTest, ATextureTimelineSwapsTheSpritesImage)
{
    writeSheet();
    // The timeline reaches the sprite through action tag 3, which both carry. Red is in force from
    // frame 0 and blue from frame 5.
    const std::string action = R"({"duration": 10, "timelines": [{"frameType": "TextureFrame", "actionTag": 3,
        "frames": [{"frameIndex": 0, "value": "red.png"}, {"frameIndex": 5, "value": "blue.png"}]}]})";
    writeNodeFile("swap.json",
                  nodeFileJson(widgetJson("Sprite", R"("fileName": "red.png", "actionTag": 3, "visible": true)"), action,
                               R"("textures": ["sheet.plist"], "texturesPng": ["sheet.png"])"));
    auto* sprite = static_cast<KTSprite*>(reader()->createNode("swap.json"));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(KTPoint(20, 20));
    scene->addChild(sprite);
    // createNode has cached the file's animation under its name, so it can be asked for here
    // without reading the file again.
    ActionTimeline* play = ActionTimelineCache::getInstance()->createAction("swap.json");
    ASSERT_NE(play, nullptr);
    sprite->runAction(play);
    // Frame 6 lies past the key frame at 5, so blue shows. Going back to frame 1 has to enter the
    // key frame at 0 again and bring red back.
    play->gotoFrameAndPause(6);
    EXPECT_TRUE(test::pixelNear(frameOf([&] { scene->visit(); }), 20, 20, {0, 0, 255, 255}));
    play->gotoFrameAndPause(1);
    EXPECT_TRUE(test::pixelNear(frameOf([&] { scene->visit(); }), 20, 20, {255, 0, 0, 255}));
}

TEST_F(StudioNodeReaderTest, DamagedNodeFilesNeverCrash)
{
    writeSheet();
    plainFile("b.png", 4, 4, {0, 255, 0, 255});
    writeTextFile("p.plist", test::particlePlist({{"maxParticles", "3"}, {"particleLifespan", "1"}}));
    writeNodeFile("inner.json", nodeFileJson(widgetJson("Sprite", R"("fileName": "b.png")")));
    // One child of each sort goes in, so that the damage falls on sprites, nested files, particles
    // and widgets as well as on the sheets and the timeline.
    const std::string children =
        widgetJson("Sprite", R"("fileName": "red.png", "flipX": true, "actionTag": 2, "x": 5, "colorR": 9)") + "," +
        widgetJson("Node", R"("fileName": "inner.json", "rotationSkewX": 4)") + "," +
        widgetJson("Particle", R"("plistFile": "p.plist")") + "," +
        widgetJson("Button", R"("normalData": )" + test::resourceJson("b.png", 0)) + "," +
        widgetJson("ImageView", R"("fileNameData": )" + test::resourceJson("red.png", 1));
    const std::string action = R"({"duration": 6, "timelines": [{"frameType": "PositionFrame", "actionTag": 2,
        "frames": [{"frameIndex": 0, "x": 1, "tween": true}, {"frameIndex": 6, "x": 9}]}]})";
    const std::string json = nodeFileJson(widgetJson("Node", R"("visible": true, "actionTag": 1)", children), action,
                                          R"("textures": ["sheet.plist"], "texturesPng": ["sheet.png"])");
    writeNodeFile("all.json", json);
    // The undamaged file has to read first; otherwise the loops below could pass without getting
    // past the first error.
    ASSERT_NE(reader()->createNode("all.json"), nullptr);
    testing::internal::CaptureStdout();
    // Takes a damaged file as far as it will go: read, add to the scene, run its animation if
    // there is one, draw, remove. Each call gets its own file name, since animations are cached by
    // name and a repeated one could bring back an earlier variant.
    const auto read = [&](const std::string& name, const std::string& text) {
        writeNodeFile(name, text);
        if (KTNode* root = reader()->createNode(name)) {
            scene->addChild(root);
            if (ActionTimeline* play = ActionTimelineCache::getInstance()->createAction(name)) {
                root->runAction(play);
                play->gotoFrameAndPlay(0);
                play->step(0.05f);
            }
            scene->visit();
            scene->removeChild(root, true);
        }
    };
    // Cuts the text after every seventh character, starting with an empty file.
    for (size_t length = 0; length < json.size(); length += 7)
        read("cut" + std::to_string(length) + ".json", json.substr(0, length));
    for (size_t at = 0; at < json.size(); at += 5) {
        std::string flipped = json;
        // Flips one bit in every fifth byte. The bit is at % 8, which runs 0, 5, 2, 7 and so on
        // through all eight, so some flips only change a digit or a letter and others produce
        // bytes outside ASCII.
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        read("flip" + std::to_string(at) + ".json", flipped);
    }
    // No result is compared: many variants rightly give null, and the test passes when all of them
    // have run.
    testing::internal::GetCapturedStdout();
}

} // namespace
} // namespace kite

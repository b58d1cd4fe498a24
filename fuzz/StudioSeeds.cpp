/*
 * Builds seed inputs for the fuzz targets that read editor files: scenes, UI layouts, node trees,
 * .csb trees and timeline actions. Documents are put together as JSON text from the test helpers
 * and two constants, and several are also converted to .csb from the same text, so both forms
 * carry the same content. Each seed must match its target's input: scene and ui_layout seeds start
 * with a selector byte, the others written here do not.
 */
#include "Seeds.h"

#include "editor-support/studio/SceneFixtures.h"
#include "editor-support/studio/StudioTestSupport.h"
#include "editor-support/studio/timeline/NodeFileTestSupport.h"
#include "support/CsbWriter.h"

namespace kite::fuzz {

namespace {

const char* const kLayout = R"({"version": "1.2.0.0", "designWidth": 960, "designHeight": 640,
  "textures": ["ui.plist"],
  "widgetTree": {"classname": "Panel", "options": {"width": 0, "height": 0, "visible": true, "name": "null"},
    "children": [{"classname": "Button", "options": {"x": 10.5, "normalData": {"path": "b.png",
                  "plistFile": "", "resourceType": 0}}, "children": []}]},
  "animation": {"classname": null, "actionlist": []}})";

/// An action object of a node file (the timeline files hold it under "action").
const char* const kTimelineAction = R"({"duration": 20, "speed": 1.5, "timelines": [
  {"frameType": "PositionFrame", "actionTag": 1, "frames": [{"frameIndex": 0, "x": 1, "y": 2, "tween": true},
                                                            {"frameIndex": 10, "x": 30, "y": 4}]},
  {"frameType": "ColorFrame", "actionTag": 2, "frames": [{"frameIndex": 5, "red": 300, "alpha": 9, "tween": true},
                                                         {"frameIndex": 2, "blue": 7}]},
  {"frameType": "ScaleFrame", "actionTag": 3, "frames": [{"frameIndex": 0, "y": 2, "tween": true}, {"frameIndex": 20}]},
  {"frameType": "EventFrame", "actionTag": 0, "frames": [{"frameIndex": 4, "value": "hit"}]},
  {"frameType": "ZOrderFrame", "actionTag": 1, "frames": [{"frameIndex": 3, "value": 2}]}]})";

/// Scene seeds: the first byte picks the form (0 JSON, 1 .csb) and, from
/// bit 1, the attach mode.
void writeSceneSeeds(const std::string& name, const std::string& json)
{
    writeSeed("scene", name + ".json", withSelector(0, json));
    // Selector 2 is even, so the target still picks JSON, while 2 / 2 % 2 = 1 gives attach mode 1.
    writeSeed("scene", name + "_attached.json", withSelector(2, json));
    writeSeed("scene", name + ".csb", withSelector(1, test::csbFromJson(json)));
    writeSeed("scene", name + "_zlib.csb", withSelector(3, test::csbFromJson(json, true)));
}

/// UI layout seeds: the first byte picks the form (0 JSON, 1 .csb).
void writeLayoutSeeds()
{
    using test::resourceJson;
    using test::widgetJson;
    writeSeed("ui_layout", "layout.json", withSelector(0, kLayout));
    writeSeed("ui_layout", "layout.csb", withSelector(1, test::csbFromJson(kLayout)));
    // The selector stays 1 because the target looks at bit 0 alone and saves both .csb seeds under
    // one name; only their bytes tell compressed from plain.
    writeSeed("ui_layout", "layout_zlib.csb", withSelector(1, test::csbFromJson(kLayout, true)));
    // A comma-joined list without brackets, used as the children of both the Panel below and the
    // older DragPanel, so a stray comma here would spoil the seeds of both formats.
    const std::string widgets =
        widgetJson("Label", R"("text": "hi", "fontSize": 12)") + "," +
        widgetJson("ImageView", R"("scale9Enable": true, "fileNameData": )" + resourceJson("a.png", 0)) + "," +
        widgetJson("CheckBox", R"("backGroundBoxData": )" + resourceJson("box.png", 1)) + "," +
        widgetJson("Slider", R"("percent": 40, "barFileNameData": )" + resourceJson("bar.png", 0)) + "," +
        widgetJson("LoadingBar", R"("percent": 70)") + "," + widgetJson("TextField", R"("maxLengthEnable": true)") +
        "," + widgetJson("LabelAtlas", R"("stringValue": "12", "itemWidth": 8, "itemHeight": 8)") + "," +
        widgetJson("ListView", R"("direction": 1, "itemMargin": 2)", widgetJson("Button")) + "," +
        widgetJson("PageView", "", widgetJson("Panel")) + "," +
        widgetJson("ScrollView", R"("innerWidth": 200, "innerHeight": 300)");
    const std::string tree = widgetJson("Panel", R"("width": 64, "height": 64, "layoutType": 3)", widgets);
    const std::string current = test::layoutJson(tree);
    writeSeed("ui_layout", "widgets.json", withSelector(0, current));
    writeSeed("ui_layout", "widgets.csb", withSelector(1, test::csbFromJson(current)));
    // Before 0.2.5.0 (or without a version): the older reader.
    writeSeed("ui_layout", "older.json",
              withSelector(0, R"({"version": "0.2.4.0", "designWidth": 64, "designHeight": 64, "widgetTree": )" +
                                  widgetJson("DragPanel", R"("width": 30, "height": 20, "colorR": 0)", widgets) +
                                  R"(, "animation": {"actionlist": [{"name": "a", "actionnodelist": [{"ActionTag": 1,
                                    "actionframelist": [{"frameid": 0, "positionx": 3}, {"frameid": 4,
                                    "scalex": 2, "opacity": 9}]}]}]}})"));
    writeSeed("ui_layout", "unversioned.json",
              withSelector(0, R"({"designWidth": 64, "designHeight": 64, "widgetTree": )" + tree + "}"));
}

/// Node-file seeds: nodes, sprites, particles, widgets, a nested node file
/// (the file itself) and an animation.
void writeNodeTreeSeeds()
{
    using test::widgetJson;
    // NodeTreeFuzz saves its input as node.json, so the child with that fileName points back at
    // its own tree; under another name the seed would no longer reach self-nesting.
    const std::string children =
        widgetJson("Sprite", R"("fileName": "a.png", "flipX": true, "actionTag": 2)") + "," +
        widgetJson("Particle", R"("plistFile": "p.plist", "x": 9)") + "," +
        widgetJson("Node", R"("fileName": "node.json", "rotationSkewX": 4)") + "," +
        widgetJson("Button", R"("ZOrder": 3, "normalData": )" + test::resourceJson("b.png", 0)) + "," +
        widgetJson("Node", R"("x": 3, "y": 4, "scaleX": 2, "rotation": 30, "colorR": 9, "alpha": 100)");
    // Tags 1 on the root and 2 on the sprite are the ones the position and color timelines name,
    // so the animation has nodes to act on. Renumber both sides together.
    writeSeed("node_tree", "tree.json",
              test::nodeFileJson(widgetJson("Node", R"("actionTag": 1)", children), kTimelineAction,
                                 R"("textures": ["sheet.plist"], "texturesPng": ["sheet.png"])"));
    writeSeed("node_tree", "bare.json", test::nodeFileJson(widgetJson("Node")));
}

} // namespace

void writeStudioSeeds()
{
    writeLayoutSeeds();
    writeNodeTreeSeeds();
    writeArmatureSeeds();
    writeSeed("csb", "layout.csb", test::csbFromJson(kLayout));
    writeSeed("csb", "layout_zlib.csb", test::csbFromJson(kLayout, true));
    // Adds shapes the layout lacks: an array as the root, arrays directly inside arrays, and an
    // empty object.
    writeSeed("csb", "nested.csb", test::csbFromJson("[[[1, \"a\", true, null], {}], []]"));

    using test::gameObject;
    using test::renderComponent;
    // The JSON seeds are saved as scene.json, so the GUI and attribute components that name this
    // file make the scene refer to itself.
    const std::string components =
        renderComponent("KTSprite", test::fileData("hero.png"), "sprite") + "," +
        renderComponent("KTSprite", test::fileData("red.png", "sheet.plist", 1)) + "," +
        renderComponent("GUIComponent", test::fileData("scene.json")) + "," +
        test::audioComponent("KTBackgroundAudio", "music.wav", 1, "theme") + "," +
        test::audioComponent("KTComAudio", "", 0, "silent") + "," + test::attributeComponent("scene.json") + "," +
        test::controllerComponent();
    // Tag 1 is the one SceneFuzz looks up with getNodeByTag after loading.
    const std::string tree = gameObject({R"("x": 3)", R"("objecttag": 1)", R"("visible": 0)"},
                                        gameObject({R"("scalex": 2)"}, "", test::controllerComponent()), components);
    const std::string triggers =
        R"([{"id": 1, "conditions": [{"classname": "KTComController", "dataitems": [{"key": "k", "value": 2}]}],
             "actions": [{"classname": "KTComAttribute", "dataitems": [{"key": "say", "value": "hi"}]}],
             "events": [{"id": 4}, {"id": 7}]}])";
    // The same object goes in twice, so siblings share a tag and the lookup meets duplicates.
    writeSceneSeeds("objects", test::sceneJson({R"("objecttag": 1)", R"("rotation": 45)"}, tree + "," + tree,
                                               triggers, test::controllerComponent()));
    writeSceneSeeds("empty", test::sceneJson({}, ""));

    // The std::string is needed because two C strings cannot be joined with +. The action keeps
    // edge cases on purpose: color frames out of order (5 before 2) and a red of 300, above 255.
    writeSeed("timeline_action", "action.json", std::string(R"({"action": )") + kTimelineAction + "}");
}

} // namespace kite::fuzz

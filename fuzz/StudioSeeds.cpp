#include "Seeds.h"

#include "editor-support/studio/SceneFixtures.h"
#include "support/CsbWriter.h"

namespace kite::fuzz {

namespace {

const char* const kLayout = R"({"version": "1.2.0.0", "designWidth": 960, "designHeight": 640,
  "textures": ["ui.plist"],
  "widgetTree": {"classname": "Panel", "options": {"width": 0, "height": 0, "visible": true, "name": "null"},
    "children": [{"classname": "Button", "options": {"x": 10.5, "normalData": {"path": "b.png",
                  "plistFile": "", "resourceType": 0}}, "children": []}]},
  "animation": {"classname": null, "actionlist": []}})";

const char* const kTimelineAction = R"({"action": {"duration": 20, "speed": 1.5, "timelines": [
  {"frameType": "PositionFrame", "actionTag": 1, "frames": [{"frameIndex": 0, "x": 1, "y": 2, "tween": true},
                                                            {"frameIndex": 10, "x": 30, "y": 4}]},
  {"frameType": "ColorFrame", "actionTag": 2, "frames": [{"frameIndex": 5, "red": 300, "alpha": 9, "tween": true},
                                                         {"frameIndex": 2, "blue": 7}]},
  {"frameType": "ScaleFrame", "actionTag": 3, "frames": [{"frameIndex": 0, "y": 2, "tween": true}, {"frameIndex": 20}]},
  {"frameType": "EventFrame", "actionTag": 0, "frames": [{"frameIndex": 4, "value": "hit"}]},
  {"frameType": "ZOrderFrame", "actionTag": 1, "frames": [{"frameIndex": 3, "value": 2}]}]}})";

/// Scene seeds: the first byte picks the form (0 JSON, 1 .csb) and, from
/// bit 1, the attach mode.
void writeSceneSeeds(const std::string& name, const std::string& json)
{
    writeSeed("scene", name + ".json", withSelector(0, json));
    writeSeed("scene", name + "_attached.json", withSelector(2, json));
    writeSeed("scene", name + ".csb", withSelector(1, test::csbFromJson(json)));
    writeSeed("scene", name + "_zlib.csb", withSelector(3, test::csbFromJson(json, true)));
}

} // namespace

void writeStudioSeeds()
{
    writeSeed("csb", "layout.csb", test::csbFromJson(kLayout));
    writeSeed("csb", "layout_zlib.csb", test::csbFromJson(kLayout, true));
    writeSeed("csb", "nested.csb", test::csbFromJson("[[[1, \"a\", true, null], {}], []]"));

    using test::gameObject;
    using test::renderComponent;
    const std::string components =
        renderComponent("KTSprite", test::fileData("hero.png"), "sprite") + "," +
        renderComponent("KTSprite", test::fileData("red.png", "sheet.plist", 1)) + "," +
        renderComponent("GUIComponent", test::fileData("scene.json")) + "," +
        test::audioComponent("KTBackgroundAudio", "music.wav", 1, "theme") + "," +
        test::audioComponent("KTComAudio", "", 0, "silent") + "," + test::attributeComponent("scene.json") + "," +
        test::controllerComponent();
    const std::string tree = gameObject({R"("x": 3)", R"("objecttag": 1)", R"("visible": 0)"},
                                        gameObject({R"("scalex": 2)"}, "", test::controllerComponent()), components);
    const std::string triggers =
        R"([{"id": 1, "conditions": [{"classname": "KTComController", "dataitems": [{"key": "k", "value": 2}]}],
             "actions": [{"classname": "KTComAttribute", "dataitems": [{"key": "say", "value": "hi"}]}],
             "events": [{"id": 4}, {"id": 7}]}])";
    writeSceneSeeds("objects", test::sceneJson({R"("objecttag": 1)", R"("rotation": 45)"}, tree + "," + tree,
                                               triggers, test::controllerComponent()));
    writeSceneSeeds("empty", test::sceneJson({}, ""));

    writeSeed("timeline_action", "action.json", kTimelineAction);
}

} // namespace kite::fuzz

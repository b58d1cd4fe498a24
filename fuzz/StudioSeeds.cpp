#include "Seeds.h"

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

} // namespace

void writeStudioSeeds()
{
    writeSeed("csb", "layout.csb", test::csbFromJson(kLayout));
    writeSeed("csb", "layout_zlib.csb", test::csbFromJson(kLayout, true));
    writeSeed("csb", "nested.csb", test::csbFromJson("[[[1, \"a\", true, null], {}], []]"));
    writeSeed("timeline_action", "action.json", kTimelineAction);
}

} // namespace kite::fuzz

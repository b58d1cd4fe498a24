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

} // namespace

void writeStudioSeeds()
{
    writeSeed("csb", "layout.csb", test::csbFromJson(kLayout));
    writeSeed("csb", "layout_zlib.csb", test::csbFromJson(kLayout, true));
    writeSeed("csb", "nested.csb", test::csbFromJson("[[[1, \"a\", true, null], {}], []]"));
}

} // namespace kite::fuzz

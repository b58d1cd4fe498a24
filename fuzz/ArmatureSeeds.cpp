#include "Seeds.h"

#include "support/CsbWriter.h"

namespace kite::fuzz {

namespace {

// An armature of two bones (the body holding sprite, nested-armature and
// particle displays), an animation of two movements and a texture with a
// contour. The armature, display and colour objects keep their members in
// the order the binary form reads them by position.
const char* const kArmatureJson = R"({"content_scale": 1, "armature_data": [{"classname": "armature",
    "version": 1.1, "name": "hero", "bone_data": [{"name": "body", "parent": "", "x": 10, "y": 20, "z": 2,
      "kX": 0.5, "kY": -0.25, "cX": 1.5, "cY": 2, "color": {"a": 10, "r": 20, "g": 30, "b": 40},
      "display_data": [{"name": "body.png", "displayType": 0, "skin_data": [{"x": 4, "y": 6, "cX": 2, "cY": 3}]},
        {"name": "hero", "displayType": 1}, {"plist": "hero.ExportJson", "displayType": 2}]},
      {"name": "arm", "parent": "body"}]}],
  "animation_data": [{"name": "hero", "mov_data": [{"name": "run", "dr": 5, "to": 2, "drTW": 4, "lp": true,
    "twE": 7, "sc": 2, "mov_bone_data": [{"name": "body", "dl": 0.5, "frame_data": [
      {"dr": 2, "fi": 1, "x": 2, "y": 4, "kX": 3, "twE": 4, "dI": 1, "bd_src": 770, "bd_dst": 1, "evt": "step",
       "twEP": [0.1, 0.2, 0.3, 0.4]},
      {"dr": 3, "fi": 4, "x": 6, "kX": -3, "dI": -1}]}, {"name": "arm", "frame_data": [{"dr": 1}]}]},
    {"name": "idle", "mov_bone_data": []}]}],
  "texture_data": [{"name": "body.png", "width": 40, "height": 60, "pX": 0.25, "pY": 0.75,
    "contour_data": [{"vertex": [{"x": 1, "y": 2}, {"x": 3, "y": 4}, {"x": 5, "y": 6}]}]}],
  "config_file_path": ["hero.plist"]})";

const char* const kArmatureXml = R"(<skeleton version="2.0"><armatures><armature name="hero">
    <b name="body" z="3"><d name="body.png"/><d name="hero" isArmature="1"/></b>
    <b name="arm" parent="body" x="4" kX="30"/></armature></armatures>
  <animations><animation name="hero"><mov name="run" dr="9" to="2" drTW="8" lp="1" twE="2">
    <b name="body" sc="2" dl="0.5"><f x="4" y="10" kX="90" kY="90" dr="2" bd="8" twE="NaN" evt="hit" z="5" dI="1">
      <colorTransform aM="100" a="0" rM="50" r="0" gM="0" g="0"/></f><f dr="3" bd="4" twE="2"><colorTransform/></f></b>
    <b name="arm"><f x="10" y="20" kX="30" kY="30" dr="2"/><f x="15" y="5" dr="2"/></b></mov>
    <mov name="calm" twE="5"/></animation></animations>
  <TextureAtlas><SubTexture name="body.png" kite_pX="1" width="2" height="2"><con><con_vt x="1" y="1"/>
    <con_vt x="2" y="0"/></con></SubTexture></TextureAtlas></skeleton>)";

} // namespace

void writeArmatureSeeds()
{
    // The first byte picks the form: 0 JSON, 1 XML, 2 .csb.
    writeSeed("armature", "hero.json", withSelector(0, kArmatureJson));
    writeSeed("armature", "hero.xml", withSelector(1, kArmatureXml));
    writeSeed("armature", "hero.csb", withSelector(2, test::csbFromJson(kArmatureJson)));
    writeSeed("armature", "hero_zlib.csb", withSelector(2, test::csbFromJson(kArmatureJson, true)));
}

} // namespace kite::fuzz

// Armature files are outside input: truncated and bit-flipped copies of
// valid documents go through all three readers, which must neither crash
// nor read outside the data (the sanitizers watch), and files that cannot
// be parsed store nothing.

#include "kite/editor-support/studio/armature/DataReadContext.h"
#include "kite/editor-support/studio/armature/KTDataReaderHelper.h"

#include "support/CsbWriter.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <string>

namespace kite::test {
namespace {

using namespace extension;

// One entry each in armature_data, animation_data and texture_data makes the three items the
// damage test counts on. The key frames carry an easing list and a negative kX so that damaged
// copies reach those branches too.
const char* const kJson = R"({"content_scale": 1, "armature_data": [{"classname": "armature", "version": 0.2,
    "name": "hero", "bone_data": [{"name": "body", "x": 1, "color": {"a": 1, "r": 2, "g": 3, "b": 4},
      "display_data": [{"name": "a.png", "displayType": 0, "skin_data": [{"x": 1}]}, {"plist": "p", "displayType": 2}]}]}],
  "animation_data": [{"name": "hero", "mov_data": [{"name": "m", "dr": 3, "mov_bone_data": [{"name": "body",
    "frame_data": [{"dr": 2, "kX": 3, "twEP": [1, 2, 3, 4, 5, 6, 7, 8]}, {"dr": 1, "kX": -3}]}]}]}],
  "texture_data": [{"name": "t", "width": 2, "height": 2, "contour_data": [{"vertex": [{"x": 1, "y": 2}]}]}],
  "config_file_path": ["s.png"]})";

// The same three items in the XML form: one armature, one animation and one SubTexture. The arm
// bone names body as its parent, so the reader also has to relate two bones and their movements.
const char* const kXml = R"(<skeleton version="2.0"><armatures><armature name="hero"><b name="body"><d name="a"/></b>
  <b name="arm" parent="body"/></armature></armatures><animations><animation name="hero"><mov name="m" twE="2">
  <b name="body"><f kite_x="1" kX="30" dr="2"><colorTransform aM="50"/></f><f dr="3"/></b>
  <b name="arm"><f kite_x="2" dr="4"/></b></mov></animation></animations>
  <TextureAtlas><SubTexture name="t" kite_pX="1" width="2" height="2"><con><con_vt x="1" y="1"/></con></SubTexture>
  </TextureAtlas></skeleton>)";

using Parser = void (*)(const std::string&, DataReadContext&);

void parseJson(const std::string& text, DataReadContext& context)
{
    KTDataReaderHelper::addDataFromJsonCache(text.data(), text.size(), context);
}
void parseXml(const std::string& text, DataReadContext& context)
{
    KTDataReaderHelper::addDataFromCache(text.data(), text.size(), context);
}
void parseCsb(const std::string& bytes, DataReadContext& context)
{
    // The length goes along with the pointer because binary data may hold zero bytes, which would
    // end a C string early.
    KTDataReaderHelper::addDataFromBinaryCache(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                               context);
}

/// Items the parser produced from text.
size_t parsed(Parser parser, const std::string& text)
{
    // A fresh context for each call keeps the count to the items of this text alone.
    DataReadContext context;
    context.autoLoadSpriteFile = true;
    context.onMainThread = false; // no look-ups in the data manager
    parser(text, context);
    return context.items.size();
}

using MalformedArmatureTest = ObjectTest;

TEST_F(MalformedArmatureTest, DamagedCopiesOfEveryFormAreReadSafely)
{
    const struct {
        const char* form;
        Parser parser;
        std::string document;
    } forms[] = {
        {"json", parseJson, kJson},
        {"xml", parseXml, kXml},
        {"csb", parseCsb, csbFromJson(kJson)},
        {"compressed csb", parseCsb, csbFromJson(kJson, true)},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        // The intact document has to parse first. If it gave nothing, the damaged copies would
        // hardly reach the readers' inner code, so the assertion ends the test here.
        ASSERT_EQ(parsed(form.parser, form.document), 3u);
        EXPECT_EQ(parsed(form.parser, ""), 0u);
        // The counts are dropped from here on: a shortened or flipped document may still parse,
        // and the test only asks that reading it ends well. Each prefix is a string of its own,
        // not a view into the whole document, so reading past its end leaves the string.
        for (size_t length = 0; length < form.document.size(); length += 3)
            parsed(form.parser, form.document.substr(0, length));
        // Three copies per byte, each with one bit changed. The digit '1' (0x31) becomes '0' with
        // 0x01, '!' with 0x10 and the non-ASCII byte 0xB1 with 0x80, which gives a wrong value,
        // broken syntax and bad text.
        for (size_t at = 0; at < form.document.size(); ++at)
            for (unsigned char bit : {0x01, 0x10, 0x80}) {
                std::string damaged = form.document;
                damaged[at] = static_cast<char>(damaged[at] ^ bit);
                parsed(form.parser, damaged);
            }
    }
}

TEST_F(MalformedArmatureTest, ValuesOfTheWrongKindFallBackToDefaults)
{
    // The durations 1e300 and -1e300 lie far outside the range of int, and the texture list holds
    // a number and a null where objects belong.
    const std::string json = R"({"armature_data": {"name": "not an array"}, "animation_data": [
        {"name": 5, "mov_data": [{"name": "m", "dr": "long", "mov_bone_data": [{"name": "b", "frame_data": [
          {"dr": 1e300, "twEP": "none"}, {"dr": -1e300}]}]}]}], "texture_data": [7, null]})";
    DataReadContext context;
    parseJson(json, context);
    EXPECT_EQ(context.items.size(), 3u); // one animation, two default textures
    // Converted to the binary form, the same document has to give the same count.
    EXPECT_EQ(parsed(parseCsb, csbFromJson(json)), 3u);
    // Two frames of 2147483647 would exceed int when their durations are added up, and the third
    // frame has no duration. The animation still counts as one item.
    EXPECT_EQ(parsed(parseXml, "<a><animations><animation><mov dr=\"x\" twE=\"\"><b><f dr=\"2147483647\"/>"
                               "<f dr=\"2147483647\"/><f/></b></mov></animation></animations></a>"),
              1u);
}

} // namespace
} // namespace kite::test

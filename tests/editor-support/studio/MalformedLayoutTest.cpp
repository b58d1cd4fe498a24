// Layout files are outside data: truncated and bit-flipped copies of every
// fixture, JSON and .csb, are refused or read with defaults, never crash
// (the sanitizers watch).

#include "editor-support/studio/StudioTestSupport.h"

namespace kite {
namespace {

using StudioMalformedLayoutTest = test::StudioTest;
using test::resourceJson;
using test::widgetJson;

/// One layout with every widget class and the keys they read.
std::string everyWidget()
{
    const std::string texture = resourceJson("b.png", 0);
    const std::string children =
        widgetJson("Button", R"("tag": 1, "scale9Enable": true, "normalData": )" + texture +
                                 R"(, "text": "go", "width": 20, "layoutParameter": {"type": 1, "gravity": 2})") +
        "," + widgetJson("CheckBox", R"("backGroundBoxData": )" + texture) + "," +
        widgetJson("ImageView", R"("scale9Enable": true, "scale9Width": 30, "fileNameData": )" + texture) + "," +
        widgetJson("Label", R"("text": "hi", "fontSize": 12, "areaWidth": 30, "areaHeight": 10, "hAlignment": 1)") +
        "," +
        widgetJson("LabelAtlas", R"("stringValue": "12", "itemWidth": 6, "itemHeight": 8, "charMapFileData": )" +
                                     texture) +
        "," + widgetJson("LabelBMFont", R"("text": "x", "fileNameData": )" + resourceJson("none.fnt", 0)) + "," +
        widgetJson("LoadingBar", R"("percent": 40, "scale9Enable": true, "textureData": )" + texture) + "," +
        widgetJson("Slider", R"("percent": 40, "scale9Enable": true, "length": 50, "barFileNameData": )" + texture) +
        "," + widgetJson("TextField", R"("placeHolder": "p", "maxLengthEnable": true, "maxLength": 3)") + "," +
        widgetJson("TextArea", R"("customProperty": "{\"a\": 1}")") + "," +
        widgetJson("ScrollView", R"("innerWidth": 90, "direction": 3, "bounceEnable": true)") + "," +
        widgetJson("ListView", R"("direction": 1, "gravity": 2, "itemMargin": 4)", widgetJson("Label")) + "," +
        widgetJson("PageView", R"("width": 20, "height": 20)", widgetJson("Panel"));
    return test::layoutJson(widgetJson("Panel", R"("width": 60, "height": 60, "adaptScreen": false,
                                       "backGroundImageData": )" + texture + R"(, "layoutType": 1)", children));
}

TEST_F(StudioMalformedLayoutTest, DamagedCopiesAreRefusedOrReadWithDefaults)
{
    plainFile("b.png", 12, 8, {0, 255, 0, 255});
    const std::string json = everyWidget();
    writeLayout("all.json", json);
    ASSERT_NE(readJson("all.json"), nullptr);
    ASSERT_NE(readCsb("all.json"), nullptr);
    testing::internal::CaptureStdout();
    for (bool compressed : {false, true}) {
        const std::string csb = test::csbFromJson(json, compressed);
        // Strides keep the run short; every section of the plain file and
        // every stretch of the zlib stream still sees cuts and flips.
        for (size_t length = 0; length < csb.size(); length += compressed ? 3 : 11) {
            writeTextFile("cut.csb", csb.substr(0, length));
            extension::GUIReader::shareReader()->widgetFromBinaryFile("cut.csb");
        }
        for (size_t at = 0; at < csb.size(); at += compressed ? 2 : 13) {
            std::string flipped = csb;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
            writeTextFile("flipped.csb", flipped);
            extension::GUIReader::shareReader()->widgetFromBinaryFile("flipped.csb");
        }
    }
    for (size_t length = 0; length < json.size(); length += 13) {
        writeTextFile("cut.json", json.substr(0, length));
        readJson("cut.json");
    }
    for (size_t at = 0; at < json.size(); at += 19) {
        std::string flipped = json;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 7)));
        writeTextFile("flipped.json", flipped);
        readJson("flipped.json");
    }
    testing::internal::GetCapturedStdout();
}

} // namespace
} // namespace kite

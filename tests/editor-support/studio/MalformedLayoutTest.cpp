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
    // One image serves all the textured widgets, so the test needs to write only a single picture.
    const std::string texture = resourceJson("b.png", 0);
    // The children also cover less regular input: none.fnt is never written, customProperty holds
    // escaped JSON inside a JSON string, and the list and page views have children of their own.
    // Damage can therefore land in nested objects as well as in plain values.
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
    // The root is a layout with a background image and a layout type, so the first button's
    // layoutParameter has a parent that arranges its children.
    return test::layoutJson(widgetJson("Panel", R"("width": 60, "height": 60, "adaptScreen": false,
                                       "backGroundImageData": )" + texture + R"(, "layoutType": 1)", children));
}

// Begins with the intact layout and then hands the same text to the fixture, which makes and reads
// the damaged copies.
TEST_F(StudioMalformedLayoutTest, DamagedCopiesAreRefusedOrReadWithDefaults)
{
    plainFile("b.png", 12, 8, {0, 255, 0, 255});
    const std::string json = everyWidget();
    writeLayout("all.json", json);
    // Both intact forms must be readable first. If they were refused, the damaged copies would be
    // refused for the same reason and would test nothing.
    ASSERT_NE(readJson("all.json"), nullptr);
    ASSERT_NE(readCsb("all.json"), nullptr);
    readDamagedCopies(json);
}

} // namespace
} // namespace kite

// Reading a UI layout of about 1 MB (panels of buttons, image views and
// check boxes, every image a frame of one cached sprite sheet, no text
// widgets): the whole load from JSON and from its .csb twin, the floor
// (rapidjson's own parse of the same bytes) and the bare widgets (the same
// classes made with the object factory, nothing read). The reading share is
// the whole JSON load minus the bare widgets; its target is 2x the floor.

#include "BenchView.h"
#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/Widget.h"

#include "support/CsbWriter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kite;
using namespace kite::bench;

namespace {

// Both counts fix the size of the tree: 30 panels of 33 leaves, with the root, make 1 + 30 + 30 *
// 33 = 1021 widgets. Changing either alters the layout's byte count as well, so results are
// comparable only between runs with the same values.
constexpr int kPanels = 30;
constexpr int kLeavesPerPanel = 33;
// File names are appended directly, so the trailing slash has to stay.
const char* const kFolder = "/tmp/kite_studio_bench/";

// The frame name is pasted in unescaped, so it must hold no quote or backslash.
std::string resource(const std::string& frame)
{
    return R"({"path": ")" + frame + R"(", "plistFile": "sheet.plist", "resourceType": 1})";
}

/// The options every widget shares, as the editor writes them.
std::string common(int tag, int x, int y, int w, int h)
{
    // Yields bare members, with no enclosing braces and no trailing comma: widget() adds the
    // braces, and callers append their own members starting with ", ". Tag 5 gives "widget5", tag
    // 5 and actiontag 35.
    return R"("name": "widget)" + std::to_string(tag) + R"(", "tag": )" + std::to_string(tag) +
           R"(, "actiontag": )" + std::to_string(tag * 7) + R"(, "x": )" + std::to_string(x) + R"(, "y": )" +
           std::to_string(y) + R"(, "width": )" + std::to_string(w) + R"(, "height": )" + std::to_string(h) +
           R"(, "ignoreSize": false, "sizeType": 0, "positionType": 0, "sizePercentX": 0.1, "sizePercentY": 0.1,
           "positionPercentX": 0.05, "positionPercentY": 0.05, "scaleX": 1, "scaleY": 1, "rotation": 0,
           "visible": true, "ZOrder": 0, "touchAble": true, "opacity": 255, "colorR": 255, "colorG": 255,
           "colorB": 255, "anchorPointX": 0.5, "anchorPointY": 0.5, "flipX": false, "flipY": false,
           "layoutParameter": {"type": 1, "gravity": 0, "marginLeft": 2, "marginTop": 2, "marginRight": 2,
           "marginDown": 2})";
}

// Takes options as members without braces and children as objects already joined by commas. The
// default empty string leaves an empty array, which is how a leaf is written.
std::string widget(const std::string& className, const std::string& options, const std::string& children = "")
{
    return R"({"classname": ")" + className + R"(", "options": {)" + options + R"(}, "children": [)" + children +
           "]}";
}

// The tag alone decides kind and position, so the layout is the same on every run. Tag 950 leaves
// remainder 2 and becomes a CheckBox at x = 950 % 900 = 50, y = 950 % 600 = 350.
std::string leaf(int tag)
{
    const std::string base = common(tag, tag % 900, tag % 600, 40, 30);
    switch (tag % 3) {
    case 0:
        return widget("Button", base + R"(, "scale9Enable": true, "capInsetsX": 4, "capInsetsY": 4,
            "capInsetsWidth": 8, "capInsetsHeight": 8, "scale9Width": 40, "scale9Height": 30, "normalData": )" +
                                    resource("button.png") + R"(, "pressedData": )" + resource("pressed.png") +
                                    R"(, "disabledData": )" + resource("button.png"));
    case 1:
        return widget("ImageView", base + R"(, "scale9Enable": false, "fileNameData": )" + resource("image.png"));
    default:
        return widget("CheckBox", base + R"(, "backGroundBoxData": )" + resource("button.png") +
                                      R"(, "backGroundBoxSelectedData": )" + resource("pressed.png") +
                                      R"(, "frontCrossData": )" + resource("image.png") +
                                      R"(, "backGroundBoxDisabledData": )" + resource("button.png") +
                                      R"(, "frontCrossDisabledData": )" + resource("image.png"));
    }
}

// Serves both for the inner panels and for the root, whose children are the inner panels
// themselves.
std::string panel(int tag, const std::string& children)
{
    return widget("Panel", common(tag, 0, 0, 900, 600) + R"(, "clipAble": false, "backGroundScale9Enable": false,
        "bgColorR": 150, "bgColorG": 200, "bgColorB": 255, "bgStartColorR": 255, "bgStartColorG": 255,
        "bgStartColorB": 255, "bgEndColorR": 150, "bgEndColorG": 200, "bgEndColorB": 255, "vectorX": 0,
        "vectorY": -0.5, "bgColorOpacity": 100, "colorType": 1, "layoutType": 0, "adaptScreen": false,
        "backGroundImageData": )" + resource("image.png"),
                  children);
}

// The JSON text stays in memory for the parse floor, which reads no file, and for the byte count
// of each run.
struct Fixture {
    std::string json;
    std::vector<std::string> classNames; // every widget of the tree
};

/// The files, written once: the sheet, the layout and its twin.
const Fixture& fixture()
{
    // A function-local static runs the lambda on the first call only, so later benchmarks, and
    // repeated calls of the same one, reuse the files and the registered frames.
    static const Fixture made = [] {
        Fixture f;
        std::string panels;
        // The root takes tag 0, so numbering starts at 1. A panel takes its tag before its leaves:
        // the first panel is 1 with leaves 2 to 34, the second is 35.
        int tag = 1;
        f.classNames.push_back("Panel");
        for (int p = 0; p < kPanels; ++p) {
            std::string leaves;
            const int panelTag = tag++;
            for (int l = 0; l < kLeavesPerPanel; ++l) {
                const int leafTag = tag++;
                leaves += (l > 0 ? "," : "") + leaf(leafTag);
                // Must mirror the switch in leaf(), or the bare widgets would no longer be the
                // classes that the layout names. Panels are listed after their leaves here; only
                // the number of each class matters, as nothing is nested from this list.
                f.classNames.push_back(leafTag % 3 == 0 ? "Button" : leafTag % 3 == 1 ? "ImageView" : "CheckBox");
            }
            panels += (p > 0 ? "," : "") + panel(panelTag, leaves);
            f.classNames.push_back("Panel");
        }
        f.json = R"({"version": "1.2.0.0", "textures": ["sheet.plist"], "designWidth": 960, "designHeight": 640,
            "widgetTree": )" +
                 panel(0, panels) + R"(, "animation": {"classname": null, "actionlist": []}})";
        std::filesystem::create_directories(kFolder);
        std::ofstream(std::string(kFolder) + "layout.json", std::ios::binary) << f.json;
        // Converted from the very same string, so both loads describe an identical tree. Each
        // stream is a temporary that closes at the end of its statement, which puts the files on
        // disk before anything reads them.
        std::ofstream(std::string(kFolder) + "layout.csb", std::ios::binary) << test::csbFromJson(f.json);
        // A 16 x 16 sheet of three 8 x 8 frames.
        std::vector<unsigned char> pixels(16 * 16 * 4, 200);
        KTImage image;
        image.initWithImageData(pixels.data(), int(pixels.size()), KTImage::kFmtRawData, 16, 16, 8);
        image.saveToFile((std::string(kFolder) + "sheet.png").c_str(), false);
        // Builds one frame entry from its top left corner in the sheet. The three calls below use
        // (0,0), (8,0) and (0,8); the remaining quarter of the sheet stays unnamed.
        const auto frame = [](int x, int y) {
            return "<dict><key>frame</key><string>{{" + std::to_string(x) + "," + std::to_string(y) +
                   "},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                   "<key>sourceColorRect</key><string>{{0,0},{8,8}}</string><key>sourceSize</key>"
                   "<string>{8,8}</string></dict>";
        };
        std::ofstream(std::string(kFolder) + "sheet.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
               "<key>button.png</key>" + frame(0, 0) + "<key>pressed.png</key>" + frame(8, 0) +
                   "<key>image.png</key>" + frame(0, 8) +
                   "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                   "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
        // Static because the director is handed its address, and a local would be gone once the
        // lambda returns.
        static BenchView view;
        KTDirector::sharedDirector()->setOpenGLView(&view);
        // Comes after the sheet's image and plist are written, since it reads them back, and ahead
        // of the timed loops.
        KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            (std::string(kFolder) + "sheet.plist").c_str());
        return f;
    }();
    return made;
}

// Shared frame of the four benchmarks: the surface check comes before the fixture, and the fixture
// is built before the loop, so its cost is not timed.
template <typename Body>
void run(benchmark::State& state, Body body)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const Fixture& f = fixture();
    for (auto _ : state) {
        body(f);
        // Drains what the body autoreleased, so objects don't pile up over the iterations. It is
        // inside the timed loop, so that clean-up counts in the whole load and in the bare widgets
        // alike.
        KTPoolManager::sharedPoolManager()->pop();
    }
    // Every benchmark is credited with the JSON's size, even the binary load and the bare widgets,
    // so the byte rates compare work on one layout rather than bytes actually read.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.json.size()));
    state.counters["widgets"] = double(f.classNames.size());
}

void BM_RapidjsonParseFloor(benchmark::State& state)
{
    run(state, [](const Fixture& f) {
        rapidjson::Document document;
        // The iterative flag makes rapidjson keep its parse state on its own stack instead of
        // recursing per nesting level. The document is destroyed within the body, so freeing it is
        // timed too.
        document.Parse<rapidjson::kParseIterativeFlag>(f.json.c_str(), f.json.size());
        benchmark::DoNotOptimize(document.IsObject());
    });
}

void BM_BareWidgets(benchmark::State& state)
{
    run(state, [](const Fixture& f) {
        // Creates the widgets singly, with no parent and no properties set.
        for (const std::string& name : f.classNames)
            benchmark::DoNotOptimize(extension::ObjectFactory::getInstance()->createGUI(name));
    });
}

void BM_WidgetFromJsonFile(benchmark::State& state)
{
    // The fixture argument goes unused because the reader opens the file by path, so file access
    // is part of each iteration, unlike in the parse floor.
    run(state, [](const Fixture&) {
        benchmark::DoNotOptimize(extension::GUIReader::shareReader()->widgetFromJsonFile(
            (std::string(kFolder) + "layout.json").c_str()));
    });
}

void BM_WidgetFromBinaryFile(benchmark::State& state)
{
    run(state, [](const Fixture&) {
        benchmark::DoNotOptimize(extension::GUIReader::shareReader()->widgetFromBinaryFile(
            (std::string(kFolder) + "layout.csb").c_str()));
    });
}

} // namespace

// No argument is registered, as the layout's size is fixed by the constants at the top.
BENCHMARK(BM_RapidjsonParseFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWidgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetFromJsonFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetFromBinaryFile)->Unit(benchmark::kMillisecond);

#pragma once
// Fixture of the UI layout reader tests: layout documents written as JSON
// text into the scratch folder (the search path), each beside its .csb twin
// written by the tests' own writer, small builders for widget objects and
// resource objects, and a sprite sheet of two frames.

#include "kite/editor-support/studio/GUIReader.h"
#include "kite/gui/Widget.h"

#include "gui/GuiTestSupport.h"
#include "support/CsbWriter.h"

#include <filesystem>
#include <functional>
#include <string>

namespace kite::test {

/// A widget object: {"classname": ..., "options": {...}, "children": [...]}.
inline std::string widgetJson(const std::string& className, const std::string& options = "",
                              const std::string& children = "")
{
    return R"({"classname": ")" + className + R"(", "options": {)" + options + R"(}, "children": [)" + children +
           "]}";
}

/// A resource object in the order the .csb form indexes it: path, sheet, type.
inline std::string resourceJson(const std::string& path, int type)
{
    return R"({"path": ")" + path + R"(", "plistFile": "", "resourceType": )" + std::to_string(type) + "}";
}

/// A current-format layout document around a widget tree.
inline std::string layoutJson(const std::string& widgetTree, const std::string& designSize = R"("designWidth": 960, "designHeight": 640)",
                              const std::string& textures = "")
{
    return R"({"version": "1.2.0.0", "textures": [)" + textures + "], " + designSize +
           R"(, "widgetTree": )" + widgetTree + R"(, "animation": {"classname": null, "actionlist": []}})";
}

class StudioTest : public GuiTest
{
protected:
    void TearDown() override
    {
        extension::GUIReader::purge();
        GuiTest::TearDown();
    }

    /// Writes the JSON document at name (a ".json" path, folders made) and
    /// its .csb twin beside it.
    void writeLayout(const std::string& name, const std::string& json, bool compressed = false)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
        writeTextFile(name, json);
        writeTextFile(twinOf(name), csbFromJson(json, compressed));
    }

    /// Reads truncated and bit-flipped copies of the document, as JSON and
    /// as .csb (plain and compressed), calling after() following each read;
    /// what they print is swallowed. Strides keep the run short; every
    /// section of the plain file and every stretch of the zlib stream still
    /// sees cuts and flips.
    void readDamagedCopies(const std::string& json, const std::function<void()>& after = [] {})
    {
        testing::internal::CaptureStdout();
        for (bool compressed : {false, true}) {
            const std::string csb = csbFromJson(json, compressed);
            for (size_t length = 0; length < csb.size(); length += compressed ? 3 : 11) {
                writeTextFile("cut.csb", csb.substr(0, length));
                extension::GUIReader::shareReader()->widgetFromBinaryFile("cut.csb");
                after();
            }
            for (size_t at = 0; at < csb.size(); at += compressed ? 2 : 13) {
                std::string flipped = csb;
                flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
                writeTextFile("flipped.csb", flipped);
                extension::GUIReader::shareReader()->widgetFromBinaryFile("flipped.csb");
                after();
            }
        }
        for (size_t length = 0; length < json.size(); length += 13) {
            writeTextFile("cut.json", json.substr(0, length));
            readJson("cut.json");
            after();
        }
        for (size_t at = 0; at < json.size(); at += 19) {
            std::string flipped = json;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 7)));
            writeTextFile("flipped.json", flipped);
            readJson("flipped.json");
            after();
        }
        testing::internal::GetCapturedStdout();
    }

    static std::string twinOf(const std::string& jsonName)
    {
        return jsonName.substr(0, jsonName.rfind('.')) + ".csb";
    }

    ui::Widget* readJson(const std::string& name)
    {
        return extension::GUIReader::shareReader()->widgetFromJsonFile(name.c_str());
    }
    ui::Widget* readCsb(const std::string& jsonName)
    {
        return extension::GUIReader::shareReader()->widgetFromBinaryFile(twinOf(jsonName).c_str());
    }
    /// The layout read from its JSON form (binary false) or its twin.
    ui::Widget* read(const std::string& jsonName, bool binary)
    {
        return binary ? readCsb(jsonName) : readJson(jsonName);
    }

    /// "sheet.png" (8 x 4: a red left half, a blue right half) and
    /// "sheet.plist" with the frames "red.png" and "blue.png", 4 x 4 each.
    void writeSheet()
    {
        writePngFile("sheet.png", makePixels(8, 4, [](int x, int) {
                         return x < 4 ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255};
                     }));
        const auto frame = [](int x) {
            return plistDict(plistKey("frame", plistString("{{" + std::to_string(x) + ",0},{4,4}}")) +
                             plistKey("offset", plistString("{0,0}")) + plistKey("rotated", plistBool(false)) +
                             plistKey("sourceColorRect", plistString("{{0,0},{4,4}}")) +
                             plistKey("sourceSize", plistString("{4,4}")));
        };
        writeTextFile("sheet.plist",
                      plistDocument(plistKey("frames", plistDict(plistKey("red.png", frame(0)) +
                                                                 plistKey("blue.png", frame(4)))) +
                                    plistKey("metadata", plistDict(plistKey("format", plistInteger(2)) +
                                                                   plistKey("textureFileName",
                                                                            plistString("sheet.png"))))));
    }
};

} // namespace kite::test

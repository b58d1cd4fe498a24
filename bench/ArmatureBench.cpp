// Loading a generated armature file of about 1 MB (armatures of 30 bones,
// each with movements of 20 key frames per bone) through the data manager,
// against the bare parse of the same bytes in the same run (the floor): the
// JSON form against rapidjson's iterative parse, its .csb twin against the
// binary tree loader, the XML form against tinyxml2. Each load reads the
// file, builds the data model and stores it; the floor reads and parses.
// Target: each load within 3x its floor.

#include "kite/core/objects/KTPoolManager.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"

#include "support/CsbWriter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace kite;
using namespace kite::extension;

namespace {

// The counts multiply: 4 armatures x 30 bones x 4 movements x 20 frames make 9,600 key frames, and
// at roughly 100 bytes of JSON each they account for nearly all of the 1 MB. A change here resizes
// the input of a load and of its floor alike, so their ratio stays meaningful while the absolute
// times do not compare with earlier runs.
constexpr int kArmatures = 4;
constexpr int kBones = 30;
constexpr int kMovements = 4;
constexpr int kFrames = 20;
// The trailing slash is needed: fixture() appends the file name directly.
const char* const kFolder = "/tmp/kite_armature_bench/";

std::string number(double value)
{
    // std::to_string writes six decimals, so the zeros stripped here are all behind the point: 1.5
    // goes from "1.500000" to "1.5", and 30 from "30.000000" to "30.", which keeps its own zero.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    // A whole number is left with a bare point, which JSON does not accept: "30." becomes "30".
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// Builds two parallel lists, armature_data and animation_data, whose entries pair up by the same
// "armatureN" name. Within them, the tracks of a movement refer to the bones by name as well, so
// the names in the two halves must be changed together.
std::string jsonDocument()
{
    std::string armatures;
    std::string animations;
    for (int a = 0; a < kArmatures; ++a) {
        const std::string name = "armature" + std::to_string(a);
        std::string bones;
        for (int b = 0; b < kBones; ++b) {
            // The bones form one chain, each the child of the one before, and bone0 has an empty
            // parent. Bone 2, for example, gets parent "bone1", x 3 and y -4.5. The comma goes
            // before each entry but the first, as JSON allows none at the end.
            bones += std::string(b ? "," : "") + R"({"name": "bone)" + std::to_string(b) + R"(", "parent": ")" +
                     (b ? "bone" + std::to_string(b - 1) : "") + R"(", "x": )" + number(b * 1.5) +
                     R"(, "y": )" + number(b * -2.25) + R"(, "z": )" + std::to_string(b) + R"(, "kX": 0.125, "kY": -0.125, "cX": 1, "cY": 1,
              "display_data": [{"name": "part)" + std::to_string(b) +
                     R"(.png", "displayType": 0, "skin_data": [{"x": 2.5, "y": -1.5, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]})";
        }
        armatures += std::string(a ? "," : "") + R"({"classname": "armature", "version": 0.5, "name": ")" + name +
                     R"(", "bone_data": [)" + bones + "]}";
        std::string movements;
        for (int m = 0; m < kMovements; ++m) {
            std::string tracks;
            for (int b = 0; b < kBones; ++b) {
                std::string frames;
                // Key frames sit on every second index, 0, 2, up to 38, which fits the movement's
                // "dr" of 40 (kFrames * 2).
                for (int f = 0; f < kFrames; ++f)
                    frames += std::string(f ? "," : "") + R"({"fi": )" + std::to_string(f * 2) + R"(, "x": )" +
                              number(f * 0.75) + R"(, "y": )" + number(f * -0.5) + R"(, "kX": )" +
                              number(f * 0.01) + R"(, "kY": )" + number(f * -0.01) +
                              R"(, "cX": 1, "cY": 1, "dI": 0, "twE": 0})";
                tracks += std::string(b ? "," : "") + R"({"name": "bone)" + std::to_string(b) +
                          R"(", "dl": 0, "frame_data": [)" + frames + "]}";
            }
            movements += std::string(m ? "," : "") + R"({"name": "move)" + std::to_string(m) + R"(", "dr": )" +
                         std::to_string(kFrames * 2) + R"(, "lp": true, "mov_bone_data": [)" + tracks + "]}";
        }
        animations += std::string(a ? "," : "") + R"({"name": ")" + name + R"(", "mov_data": [)" + movements + "]}";
    }
    return R"({"content_scale": 1, "armature_data": [)" + armatures + R"(], "animation_data": [)" + animations +
           "]}";
}

// Follows the nesting and counts of the JSON form with less detail per bone: no skin data, and
// bone0 leaves the parent attribute out instead of giving an empty one.
std::string xmlDocument()
{
    std::string armatures;
    std::string animations;
    for (int a = 0; a < kArmatures; ++a) {
        const std::string name = "armature" + std::to_string(a);
        armatures += "<armature name=\"" + name + "\">";
        for (int b = 0; b < kBones; ++b)
            armatures += "<b name=\"bone" + std::to_string(b) + "\"" +
                         (b ? " parent=\"bone" + std::to_string(b - 1) + "\"" : std::string()) + " z=\"" +
                         std::to_string(b) + "\"><d name=\"part" + std::to_string(b) + ".png\"/></b>";
        armatures += "</armature>";
        animations += "<animation name=\"" + name + "\">";
        for (int m = 0; m < kMovements; ++m) {
            animations += "<mov name=\"move" + std::to_string(m) + "\" dr=\"" + std::to_string(kFrames * 2) +
                          "\" lp=\"1\">";
            for (int b = 0; b < kBones; ++b) {
                animations += "<b name=\"bone" + std::to_string(b) + "\" dl=\"0\">";
                // Frames carry no index here but a length, dr="2": 20 of them add up to the
                // movement's 40. Positions depend on the bone too, so bone 2 at frame 1 has x 3.75
                // and y 5.
                for (int f = 0; f < kFrames; ++f)
                    animations += "<f x=\"" + number(b * 1.5 + f * 0.75) + "\" y=\"" + number(b * 2.25 + f * 0.5) +
                                  "\" kX=\"" + number(f * 0.5) + "\" kY=\"" + number(f * 0.5) +
                                  "\" cX=\"1\" cY=\"1\" dr=\"2\" dI=\"0\" z=\"" + std::to_string(b) + "\"/>";
                animations += "</b>";
            }
            animations += "</mov>";
        }
        animations += "</animation>";
    }
    return "<skeleton version=\"1.0\"><armatures>" + armatures + "</armatures><animations>" + animations +
           "</animations></skeleton>";
}

// Stream buffer iterators copy the bytes unchanged, white space included. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Writes the three forms once per process; the path of name.
std::string fixture(const std::string& name)
{
    // A function's static is initialised once, so the files are written on the first call only,
    // though the benchmark library may enter a benchmark several times while it settles the
    // iteration count.
    static const bool written = [] {
        std::filesystem::create_directories(kFolder);
        const std::string json = jsonDocument();
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a benchmark reads it.
        std::ofstream(std::string(kFolder) + "bench.json", std::ios::binary) << json;
        // Converted from the same JSON text, so both forms describe the same armatures.
        std::ofstream(std::string(kFolder) + "bench.csb", std::ios::binary) << kite::test::csbFromJson(json);
        std::ofstream(std::string(kFolder) + "bench.xml", std::ios::binary) << xmlDocument();
        return true;
    }();
    (void)written;
    return kFolder + name;
}

// The timed turn covers adding the file, removing it again and popping the pool, so the cost of
// tearing the model down counts as part of the load.
void load(benchmark::State& state, const std::string& name)
{
    // Fetched before the loop to keep generating the fixtures out of the measured time.
    const std::string path = fixture(name);
    KTArmatureDataManager* manager = KTArmatureDataManager::sharedArmatureDataManager();
    for (auto _ : state) {
        manager->addArmatureFileInfo(path.c_str());
        // Takes the file's data out again so that the next turn has to load it afresh.
        manager->removeArmatureFileInfo(path.c_str());
        KTPoolManager::sharedPoolManager()->pop();
    }
    // Bytes per turn are the file's size, in the floors too, so the throughput of a load and its
    // floor can be divided directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
    // Runs after the timing and leaves the next benchmark a new manager; the manager pointer must
    // not be used past this point.
    KTArmatureDataManager::purge();
}

void BM_ArmatureLoadJson(benchmark::State& state)
{
    load(state, "bench.json");
}
BENCHMARK(BM_ArmatureLoadJson)->Unit(benchmark::kMillisecond);

void BM_ArmatureFloorRapidJson(benchmark::State& state)
{
    const std::string path = fixture("bench.json");
    for (auto _ : state) {
        // Read again each turn because the load it is compared with reads the file each time too.
        const std::string text = readFile(path);
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        // Using the result keeps the compiler from dropping the parse as dead work.
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_ArmatureFloorRapidJson)->Unit(benchmark::kMillisecond);

void BM_ArmatureLoadCsb(benchmark::State& state)
{
    load(state, "bench.csb");
}
BENCHMARK(BM_ArmatureLoadCsb)->Unit(benchmark::kMillisecond);

void BM_ArmatureFloorCsbLoader(benchmark::State& state)
{
    const std::string path = fixture("bench.csb");
    for (auto _ : state) {
        const std::string bytes = readFile(path);
        // A new loader per turn puts its construction and destruction in the floor. It is declared
        // after the bytes, so it is destroyed before the buffer it was given.
        CsbLoader loader;
        benchmark::DoNotOptimize(
            loader.ReadCsbBinBuff(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_ArmatureFloorCsbLoader)->Unit(benchmark::kMillisecond);

void BM_ArmatureLoadXml(benchmark::State& state)
{
    load(state, "bench.xml");
}
BENCHMARK(BM_ArmatureLoadXml)->Unit(benchmark::kMillisecond);

void BM_ArmatureFloorTinyXml2(benchmark::State& state)
{
    const std::string path = fixture("bench.xml");
    for (auto _ : state) {
        const std::string text = readFile(path);
        // The document is also new each turn, so building and freeing the tree are both timed.
        tinyxml2::XMLDocument document;
        benchmark::DoNotOptimize(document.Parse(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_ArmatureFloorTinyXml2)->Unit(benchmark::kMillisecond);

} // namespace

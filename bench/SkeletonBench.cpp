// Loading a generated skeleton file of about 1 MB (30 bones, 10 clips of 60
// frames): tinyxml2's own parse of the text is the floor; the load adds
// reading the data model and making bones and frames relative.

#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/SkeletonXmlParser.h"

#include "editor-support/skeleton/SkeletonFixtures.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

namespace {

using kite::test::Xml;

// Two benchmarks time work on one XML text that is built in memory on first use and kept until the
// program ends. Both fetch it before their loop, so building it is never timed. Each iteration
// parses the text into a new document, and the second benchmark also converts the root element to
// skeleton data, so the difference between the two times is the cost of that conversion.
constexpr int kBones = 30;
constexpr int kClips = 10;
constexpr int kFrames = 60;

const std::string& generatedSkeleton()
{
    static const std::string text = [] {
        Xml armature = Xml("armature").attr("name", "bench");
        Xml skin = Xml("skin").attr("name", "");
        for (int b = 0; b < kBones; ++b) {
            const std::string name = "bone" + std::to_string(b);
            Xml bone = Xml("bone").attr("name", name).add(kite::test::transformXml(b * 3, b * 2, b));
            // Bone 0 is the root and has no parent. Bones 1 and 2 hang from bone 0, and bone 29
            // from bone 14, so a parent is written before its children.
            if (b > 0)
                bone.attr("parent", "bone" + std::to_string((b - 1) / 2));
            armature.add(bone);
            skin.add(Xml("slot").attr("name", name).attr("parent", name).attr("z", b).add(
                Xml("display").attr("name", name).attr("type", "image").add(kite::test::transformXml(0, 0))));
        }
        armature.add(skin);
        for (int c = 0; c < kClips; ++c) {
            Xml clip = Xml("animation").attr("name", "clip" + std::to_string(c)).attr("duration", kFrames);
            // Half the bones move in each clip; the others get the hide timeline.
            for (int b = c % 2; b < kBones; b += 2) {
                // Even clips take bones 0, 2 to 28 and odd clips 1, 3 to 29: 15 timelines of 60
                // frames, or 9,000 frames over the 10 clips.
                Xml timeline = Xml("timeline").attr("name", "bone" + std::to_string(b)).attr("scale", 1);
                for (int f = 0; f < kFrames; ++f)
                    timeline.add(kite::test::frameXml(1, b * 3 + f * 0.5, b * 2 - f * 0.25, b + f * 6));
                clip.add(timeline);
            }
            armature.add(clip);
        }
        return kite::test::skeletonRoot("bench", 30).add(armature).str();
    }();
    return text;
}

void BM_TinyXmlParseFloor(benchmark::State& state)
{
    const std::string& text = generatedSkeleton();
    for (auto _ : state) {
        // Declared inside the loop, so freeing the document counts in the floor as it does in the
        // load.
        tinyxml2::XMLDocument document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_TinyXmlParseFloor)->Unit(benchmark::kMillisecond);

void BM_LoadSkeleton(benchmark::State& state)
{
    const std::string& text = generatedSkeleton();
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        document.Parse(text.c_str(), text.size());
        // Owns the result, so each iteration also pays for freeing it, before the document goes.
        std::unique_ptr<skeleton::SkeletonData> data(
            skeleton::SkeletonXmlParser().parseSkeletonData(document.RootElement()));
        benchmark::DoNotOptimize(data.get());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadSkeleton)->Unit(benchmark::kMillisecond);

} // namespace

// Skeleton playback: 100 skeletons of 30 bones and 20 image displays, two
// clips blended on two layers, stepped and drawn headless. The floor is the
// same 2,000 displays as standalone sprites, each re-posed every frame
// (position, rotation, scale) and drawn.
//
// Reported per frame: step_us (advancing the armatures: states, blending,
// bone and slot transforms, display placement), draw_us (visit and draw
// until glFinish is asked), ns per bone and state (the step over bones x
// playing states), draws, and the bytes the engine hands GL for vertices:
// an atlas uploads its quads when they changed since its last upload, each
// sprite hands its four vertices from client memory.

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/KTDBFactory.h"
#include "kite/editor-support/skeleton/KTDBTextureAtlas.h"
#include "kite/editor-support/skeleton/KTSkeleton.h"
#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/SkeletonXmlParser.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"

#include "editor-support/skeleton/SkeletonFixtures.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace kite;
using namespace kite::bench;
using kite::test::Xml;

namespace {

constexpr int kSkeletons = 100;
constexpr int kBones = 30;
constexpr int kDisplays = 20;
constexpr int kRegionSide = 16;
constexpr float kFrame = 1.0f / 60;
const char* const kAtlasImage = "/tmp/kite_skeleton_playback_bench.png";

/// Bones in a binary tree; the last 20 carry an image slot each; clips "walk"
/// and "wave" move every bone over 12 key frames.
std::string playbackSkeleton()
{
    Xml armature = Xml("armature").attr("name", "bench");
    Xml skin = Xml("skin").attr("name", "");
    for (int b = 0; b < kBones; ++b) {
        const std::string name = "bone" + std::to_string(b);
        Xml bone = Xml("bone").attr("name", name).add(kite::test::transformXml(b % 5 * 4, b % 3 * 4, b * 3));
        if (b > 0)
            bone.attr("parent", "bone" + std::to_string((b - 1) / 2));
        armature.add(bone);
        if (b >= kBones - kDisplays) {
            const std::string region = "r" + std::to_string(b - (kBones - kDisplays));
            skin.add(Xml("slot").attr("name", name).attr("parent", name).attr("z", b).add(
                Xml("display").attr("name", region).attr("type", "image").add(
                    kite::test::transformXml(0, 0).attr("pX", 8).attr("pY", 8))));
        }
    }
    armature.add(skin);
    for (const char* clipName : {"walk", "wave"}) {
        Xml clip = Xml("animation").attr("name", clipName).attr("duration", 24).attr("loop", 0).attr("scale", 1);
        const double sign = clipName[1] == 'a' ? 1 : -1;
        for (int b = 0; b < kBones; ++b) {
            Xml timeline = Xml("timeline").attr("name", "bone" + std::to_string(b)).attr("scale", 1);
            for (int f = 0; f < 12; ++f)
                timeline.add(kite::test::frameXml(2, b % 5 * 4 + sign * f, b % 3 * 4 + f % 3, b * 3 + sign * f * 5));
            clip.add(timeline);
        }
        armature.add(clip);
    }
    return kite::test::skeletonRoot("bench", 24).add(armature).str();
}

/// The 20 regions' image: 320 x 16 pixels, written once.
void writeAtlasImage()
{
    const int width = kRegionSide * kDisplays;
    std::vector<unsigned char> pixels(size_t(width) * kRegionSide * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<unsigned char>(i / 4 % width);
        pixels[i + 1] = 120;
        pixels[i + 2] = 200;
        pixels[i + 3] = 255;
    }
    KTImage* image = new KTImage();
    image->initWithImageData(pixels.data(), int(pixels.size()), KTImage::kFmtRawData, width, kRegionSide, 8);
    image->saveToFile(kAtlasImage, false);
    image->release();
}

/// The factory with the bench skeleton and its atlas.
skeleton::KTDBFactory& factory()
{
    static skeleton::KTDBFactory* s_pFactory = [] {
        writeAtlasImage();
        auto* made = new skeleton::KTDBFactory();
        tinyxml2::XMLDocument document;
        const std::string text = playbackSkeleton();
        document.Parse(text.c_str(), text.size());
        made->addSkeletonData(skeleton::SkeletonXmlParser().parseSkeletonData(document.RootElement()), "bench");
        auto* data = new skeleton::TextureAtlasData();
        data->name = "bench";
        data->imagePath = kAtlasImage;
        for (int r = 0; r < kDisplays; ++r)
            data->regions["r" + std::to_string(r)] = {r * kRegionSide, 0, kRegionSide, kRegionSide};
        made->addTextureAtlas(new skeleton::KTDBTextureAtlas(data), "bench");
        return made;
    }();
    return *s_pFactory;
}

void report(benchmark::State& state, double stepMs, double drawMs, unsigned int draws, double bytes,
            double boneStates)
{
    const double frames = double(state.iterations());
    state.counters["step_us"] = stepMs * 1e3 / frames;
    state.counters["draw_us"] = drawMs * 1e3 / frames;
    state.counters["draws"] = double(draws) / frames;
    state.counters["upload_bytes"] = bytes / frames;
    if (boneStates > 0)
        state.counters["ns_per_bone_state"] = stepMs * 1e6 / frames / boneStates;
}

void BM_SkeletonPlayback(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTNode* root = new KTNode();
    std::vector<skeleton::KTSkeleton*> skeletons;
    for (int i = 0; i < kSkeletons; ++i) {
        skeleton::KTSkeleton* node = skeleton::KTSkeleton::create(factory().buildArmature("bench", "", "bench"));
        node->setPosition(KTPoint(float(40 + i % 10 * 90), float(600 - i / 10 * 60)));
        node->getAnimation()->gotoAndPlay("walk", 0.2f, -1, NAN, 0);
        node->getAnimation()->gotoAndPlay("wave", 0.2f, -1, NAN, 1);
        // The upper layer leaves part of the weight to the lower one.
        node->getAnimation()->getLastAnimationState()->weight = 0.5f;
        root->addChild(node);
        skeletons.push_back(node);
    }
    auto* atlas = static_cast<skeleton::KTDBTextureAtlas*>(factory().getTextureAtlas("bench"));
    const double atlasBytes = double(atlas->getTextureAtlas()->getTotalQuads()) * sizeof(ktV3F_C4B_T2F_Quad);

    double stepMs = 0, drawMs = 0, bytes = 0;
    unsigned int draws = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (skeleton::KTSkeleton* node : skeletons)
            node->update(kFrame);
        stepMs += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        const unsigned int drawsBefore = g_uNumberOfDraws;
        // The one atlas of every display: uploaded at most once a frame.
        const bool upload = atlas->getTextureAtlas()->isDirty();
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(root);
        drawMs += millisecondsSince(start);
        draws += g_uNumberOfDraws - drawsBefore;
        if (upload)
            bytes += atlasBytes;
        glFinish();
    }
    report(state, stepMs, drawMs, draws, bytes, double(kSkeletons) * kBones * 2);
    root->release();
}
BENCHMARK(BM_SkeletonPlayback)->Unit(benchmark::kMillisecond);

/// The floor: the same displays as standalone sprites of one texture, each
/// re-posed every frame as a slot's display is.
void BM_SpritesRePosedFloor(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    factory();
    KTTexture2D* texture = KTTextureCache::sharedTextureCache()->addImage(kAtlasImage);
    KTNode* root = new KTNode();
    std::vector<KTSprite*> sprites;
    for (int i = 0; i < kSkeletons * kDisplays; ++i) {
        KTSprite* sprite = KTSprite::createWithTexture(
            texture, KTRect(float(i % kDisplays * kRegionSide), 0, kRegionSide, kRegionSide));
        root->addChild(sprite);
        sprites.push_back(sprite);
    }
    float t = 0;
    double stepMs = 0, drawMs = 0;
    unsigned int draws = 0;
    for (auto _ : state) {
        t += kFrame;
        auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < sprites.size(); ++i) {
            const float phase = t + float(i) * 0.01f;
            sprites[i]->setPosition(KTPoint(float(40 + i / kDisplays % 10 * 90) + std::sin(phase) * 10,
                                            float(600 - i / kDisplays / 10 * 60) + std::cos(phase) * 10));
            sprites[i]->setRotationX(phase * 57.3f);
            sprites[i]->setRotationY(phase * 57.3f);
            sprites[i]->setScaleX(1);
            sprites[i]->setScaleY(1);
        }
        stepMs += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        const unsigned int drawsBefore = g_uNumberOfDraws;
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(root);
        drawMs += millisecondsSince(start);
        draws += g_uNumberOfDraws - drawsBefore;
        glFinish();
    }
    report(state, stepMs, drawMs, draws, double(draws) * 4 * sizeof(ktV3F_C4B_T2F), 0);
    root->release();
}
BENCHMARK(BM_SpritesRePosedFloor)->Unit(benchmark::kMillisecond);

} // namespace

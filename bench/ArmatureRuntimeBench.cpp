// Armatures at play: 100 armatures of 30 bones each, every bone showing a
// 16 x 16 skin of one texture and tweening through a looping movement,
// updated and drawn headless standalone (one draw per armature) and under
// one armature batch node (one draw in all). The floor, in the same run:
// 3,000 sprites of the same 16 x 16 frame in one sprite batch node, moved
// and rotated each frame by native code.
//
// Each run reports the engine's CPU time per frame (everything before
// glFinish) as cpu_ms, split into update_ms (animations, tweens, bone
// transforms) and draw_ms (visit, quads, uploads, draw calls), with
// ns_per_bone and the draw calls per frame. Target: the armatures within 3x
// of the floor's cpu_ms.

#include "Bunnymark.h"
#include "WalkerArmature.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/armature/KTBatchNode.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTMovementData.h"
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

using namespace kite;
using namespace kite::bench;
using namespace kite::extension;

namespace {

constexpr int kArmatures = 100;
constexpr int kBones = 30;
constexpr int kFloorSprites = kArmatures * kBones;
constexpr float kFrameTime = 1.0f / 60;

/// CPU time of the frames, split into the update and the draw of the root.
struct FrameTimes {
    double updateMs = 0;
    double drawMs = 0;
    unsigned int draws = 0;

    /// One frame: update() timed, then the root cleared and drawn.
    template <typename Update>
    void frame(KTNode* root, Update update)
    {
        const auto start = std::chrono::steady_clock::now();
        update();
        const auto drawStart = std::chrono::steady_clock::now();
        updateMs += std::chrono::duration<double, std::milli>(drawStart - start).count();
        const unsigned int drawsBefore = g_uNumberOfDraws;
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(root);
        drawMs += millisecondsSince(drawStart);
        draws += g_uNumberOfDraws - drawsBefore;
        glFinish();
    }

    void report(benchmark::State& state, int parts) const
    {
        const double frames = double(state.iterations());
        state.counters["update_ms"] = updateMs / frames;
        state.counters["draw_ms"] = drawMs / frames;
        state.counters["cpu_ms"] = (updateMs + drawMs) / frames;
        state.counters["ns_per_bone"] = (updateMs + drawMs) * 1e6 / frames / parts;
        state.counters["draws"] = double(draws) / frames;
    }
};

void runArmatures(benchmark::State& state, bool batched)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTTexture2D* texture = defineWalker("walker", kBones);
    KTNode* root = new KTNode();
    KTNode* parent = batched ? static_cast<KTNode*>(KTBatchNode::create()) : KTNode::create();
    root->addChild(parent);
    std::vector<KTArmature*> armatures;
    for (int i = 0; i < kArmatures; ++i) {
        KTArmature* armature = KTArmature::create("walker");
        armature->setPosition(KTPoint(float(40 + (i % 10) * 90), float(40 + (i / 10) * 60)));
        parent->addChild(armature);
        armature->getAnimation()->play("walk");
        armature->getAnimation()->gotoAndPlay(i % kWalkerFrames);
        armatures.push_back(armature);
    }
    // One frame first: a batch node flushes once per armature until each
    // armature has drawn once and knows its atlas.
    drawFrame(root);

    FrameTimes times;
    for (auto _ : state)
        times.frame(root, [&] {
            for (KTArmature* armature : armatures)
                armature->update(kFrameTime);
        });
    times.report(state, kArmatures * kBones);
    root->release();
    KTPoolManager::sharedPoolManager()->pop();
    KTArmatureDataManager::purge();
    KTSpriteFrameCache::purgeSharedSpriteFrameCache();
    texture->release();
}

void BM_ArmaturesStandalone(benchmark::State& state)
{
    runArmatures(state, false);
}

void BM_ArmaturesBatched(benchmark::State& state)
{
    runArmatures(state, true);
}

/// The floor: 3,000 sprites of the same frame in one sprite batch node,
/// each moved and turned every frame.
void BM_SpriteBatchFloor(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTTexture2D* texture = newBunnyTexture();
    KTNode* root = new KTNode();
    KTSpriteBatchNode* batch = KTSpriteBatchNode::createWithTexture(texture, kFloorSprites);
    root->addChild(batch);
    std::vector<Bunny> bunnies = makeBunnies(kFloorSprites);
    std::vector<KTSprite*> sprites;
    for (int i = 0; i < kFloorSprites; ++i) {
        KTSprite* sprite = KTSprite::createWithTexture(texture, kWalkerPartRect);
        batch->addChild(sprite);
        sprites.push_back(sprite);
    }

    FrameTimes times;
    float angle = 0;
    for (auto _ : state)
        times.frame(root, [&] {
            angle += 1;
            for (size_t i = 0; i < sprites.size(); ++i) {
                bunnies[i].step();
                sprites[i]->setPosition(KTPoint(bunnies[i].x, bunnies[i].y));
                sprites[i]->setRotation(angle + float(i));
            }
        });
    times.report(state, kFloorSprites);
    root->release();
    KTPoolManager::sharedPoolManager()->pop();
    texture->release();
}

} // namespace

BENCHMARK(BM_SpriteBatchFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmaturesStandalone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmaturesBatched)->Unit(benchmark::kMillisecond);

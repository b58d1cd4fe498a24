// The bunnymark: N sprites of one 32 x 32 texture, spread over a 960 x 640
// view and each moved every frame by x += vx; y += vy; vy += 0.75 and
// bounced at its edges, drawn headless as standalone sprites and in one batch
// node. A minimal raw GL ES 2.0 program that moves the same bunnies, writes
// their N quads, uploads them and draws them in one call is the floor.
//
// Mesa's software rasteriser bounds everyone by fill rate, so each run
// reports the CPU part of the median frame (moving the sprites, visit,
// transforms, quad writes, buffer upload, draw calls: everything before
// glFinish) as cpu_ms and cpu_ns_per_sprite, and the GL draw calls per
// frame; see FrameTimer. The machine's speed drifts over seconds, so
// BM_BunnymarkBatchedOverFloor times a floor frame and a batched frame in
// turn and reports both and their ratio. Run it pinned to one core, e.g.
//   taskset -c 3 sprite_nodes_bench --benchmark_filter=OverFloor --benchmark_repetitions=5

#include "Bunnymark.h"
#include "RawGLFloor.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

using namespace kite;
using namespace kite::bench;

namespace {

/// Calls run(texture, n) with a new bunny texture on the headless surface,
/// n being the benchmark's argument; skips the benchmark without GL ES 2.0.
template <typename Run> void withBunnyTexture(benchmark::State& state, Run run)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTTexture2D* texture = newBunnyTexture();
    run(texture, int(state.range(0)));
    texture->release();
}

void runScene(benchmark::State& state, bool batched)
{
    withBunnyTexture(state, [&](KTTexture2D* texture, int n) {
        BunnySpriteScene scene(texture, n, batched);
        FrameTimer timer;
        timer.run(state, [&] { scene.frame(); });
        timer.report(state, n);
    });
}

void BM_BunnymarkStandalone(benchmark::State& state)
{
    runScene(state, false);
}

void BM_BunnymarkBatched(benchmark::State& state)
{
    runScene(state, true);
}

// The engine's part of a batched frame alone, with no GL call: move every
// sprite, then recompute its transform and write its quad into the atlas.
void BM_BatchTransformAndQuadWrite(benchmark::State& state)
{
    withBunnyTexture(state, [&](KTTexture2D* texture, int n) {
        KTSpriteBatchNode* batch = KTSpriteBatchNode::createWithTexture(texture, unsigned(n));
        batch->retain();
        BunnySprites bunnies(batch, texture, n);
        batch->sortAllChildren();
        for (auto _ : state) {
            bunnies.step();
            for (KTSprite* sprite : bunnies.sprites)
                sprite->updateTransform();
        }
        state.counters["ns_per_sprite"] = benchmark::Counter(
            double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        batch->release();
    });
}

void BM_BunnymarkRawGLFloor(benchmark::State& state)
{
    withBunnyTexture(state, [&](KTTexture2D* texture, int n) {
        RawGLFloor floor(texture, n);
        floor.bind();
        FrameTimer timer;
        timer.run(state, [&] { floor.frame(); });
        floor.unbind();
        timer.report(state, n);
    });
}

// A floor frame and a batched frame in turn, each timed on its own, so that
// both see the machine at the same speed. The floor's GL state is set up and
// taken down around its frame, untimed; the engine's frame sets its own
// (program, uniforms, blending, texture), as it must after other drawing.
void BM_BunnymarkBatchedOverFloor(benchmark::State& state)
{
    withBunnyTexture(state, [&](KTTexture2D* texture, int n) {
        RawGLFloor floor(texture, n);
        BunnySpriteScene scene(texture, n, true);
        FrameTimer floorTimer;
        FrameTimer batchedTimer;
        auto floorFrame = [&] { floor.frame(); };
        auto batchedFrame = [&] { scene.frame(); };
        floor.bind();
        FrameTimer::warmUp(floorFrame);
        floor.unbind();
        FrameTimer::warmUp(batchedFrame);
        for (auto _ : state) {
            floor.bind();
            floorTimer.frame(floorFrame);
            floor.unbind();
            batchedTimer.frame(batchedFrame);
        }
        state.counters["floor_ns_per_sprite"] = floorTimer.medianNs() / n;
        state.counters["batched_ns_per_sprite"] = batchedTimer.medianNs() / n;
        state.counters["ratio"] = FrameTimer::pairedRatio(batchedTimer, floorTimer);
    });
}

} // namespace

// A frame at 10,000 sprites takes a tenth of a second or more of
// rasterising: two seconds give each run enough frames for a median.
BENCHMARK(BM_BunnymarkRawGLFloor)->Arg(1000)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BunnymarkBatched)->Arg(1000)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BunnymarkBatchedOverFloor)->Arg(1000)->Arg(10000)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchTransformAndQuadWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BunnymarkStandalone)->Arg(1000)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

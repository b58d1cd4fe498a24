// The special nodes' hot paths on the 960 x 640 headless surface: a draw
// node holding 10,000 segments redrawn every frame (one draw call; its
// buffer is uploaded only when it changed), and 1,000 moving bunny sprites
// drawn through a stencil clipping node against the same sprites unclipped.
// Each run reports the engine's CPU time per frame (before glFinish) as
// cpu_ms and the GL draw calls per frame.

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTDrawNode.h"
#include "kite/core/special_nodes/KTClippingNode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace kite;
using namespace kite::bench;

namespace {

/// Runs frames of clear, visit, glFinish and reports the CPU time and draws.
void runFrames(benchmark::State& state, KTNode* root, BunnySprites* bunnies)
{
    double cpuMs = 0;
    unsigned int draws = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const unsigned int drawsBefore = g_uNumberOfDraws;
        if (bunnies != nullptr)
            bunnies->step();
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(root);
        cpuMs += millisecondsSince(start);
        draws += g_uNumberOfDraws - drawsBefore;
        glFinish();
    }
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["draws"] = double(draws) / double(state.iterations());
}

void BM_DrawNodeSegments(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTDrawNode* node = KTDrawNode::create();
    node->retain();
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> x(0, kViewW);
    std::uniform_real_distribution<float> y(0, kViewH);
    std::uniform_real_distribution<float> step(-12, 12);
    // Short segments, as debug lines and paths are.
    for (int i = 0; i < state.range(0); ++i) {
        const KTPoint from(x(random), y(random));
        node->drawSegment(from, KTPoint(from.x + step(random), from.y + step(random)), 1.5f,
                          ktColor4F{0.2f, 0.6f, 1, 1});
    }
    runFrames(state, node, nullptr);
    node->release();
}
BENCHMARK(BM_DrawNodeSegments)->Arg(10000)->Unit(benchmark::kMillisecond);

/// 1,000 bunnies under a plain node, or under a clipping node whose stencil
/// is a polygon over the middle of the view.
void runBunnies(benchmark::State& state, bool clipped)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTTexture2D* texture = newBunnyTexture();
    KTNode* parent = KTNode::create();
    if (clipped) {
        KTDrawNode* stencil = KTDrawNode::create();
        const KTPoint diamond[4] = {KTPoint(kViewW / 2, 0), KTPoint(kViewW, kViewH / 2), KTPoint(kViewW / 2, kViewH),
                                    KTPoint(0, kViewH / 2)};
        stencil->drawPolygon(diamond, 4, ktColor4F{1, 1, 1, 1}, 0, ktColor4F{0, 0, 0, 0});
        parent = KTClippingNode::create(stencil);
    }
    KTNode* root = new KTNode();
    root->addChild(parent);
    BunnySprites bunnies(parent, texture, int(state.range(0)));
    runFrames(state, root, &bunnies);
    root->release();
    texture->release();
}

void BM_SpritesUnclipped(benchmark::State& state)
{
    runBunnies(state, false);
}
BENCHMARK(BM_SpritesUnclipped)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SpritesInClippingNode(benchmark::State& state)
{
    runBunnies(state, true);
}
BENCHMARK(BM_SpritesInClippingNode)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

// The texture atlas's per-frame work at 1,000 and 10,000 quads on the
// headless context (960 x 640): rewriting every quad in memory, and one
// frame's upload of the dirty quads plus the single indexed draw (finished
// with glFinish, so the GPU time of Mesa's software rasteriser is included).
#include "Bunnymark.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kite;

namespace {

using bench::kViewH;
using bench::kViewW;

/// Quad i of n, a 32-point square moved by frame.
ktV3F_C4B_T2F_Quad quadFor(unsigned int i, unsigned int frame)
{
    float x = float((i * 37 + frame) % (kViewW - 32));
    float y = float((i * 91 + frame) % (kViewH - 32));
    ktColor4B white = {255, 255, 255, 255};
    return {{{x, y + 32, 0}, white, {0, 0}},
            {{x, y, 0}, white, {0, 1}},
            {{x + 32, y + 32, 0}, white, {1, 0}},
            {{x + 32, y, 0}, white, {1, 1}}};
}

/// An atlas of n quads on its own texture, or null without GL.
struct AtlasFixture {
    explicit AtlasFixture(unsigned int n)
    {
        if (bench::surface() == nullptr)
            return;
        texture = bench::newBunnyTexture();
        atlas = new KTTextureAtlas();
        atlas->initWithTexture(texture, n);
        for (unsigned int i = 0; i < n; ++i) {
            ktV3F_C4B_T2F_Quad quad = quadFor(i, 0);
            atlas->updateQuad(&quad, i);
        }
    }
    ~AtlasFixture()
    {
        if (atlas)
            atlas->release();
        if (texture)
            texture->release();
    }

    KTTexture2D* texture = nullptr;
    KTTextureAtlas* atlas = nullptr;
};

void BM_AtlasUpdateQuads(benchmark::State& state)
{
    const unsigned int n = unsigned(state.range(0));
    AtlasFixture fixture(n);
    if (fixture.atlas == nullptr) {
        state.SkipWithError("no headless GL ES 2.0 context");
        return;
    }
    unsigned int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (unsigned int i = 0; i < n; ++i) {
            ktV3F_C4B_T2F_Quad quad = quadFor(i, frame);
            fixture.atlas->updateQuad(&quad, i);
        }
        benchmark::DoNotOptimize(fixture.atlas->getQuads());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_AtlasUpdateQuads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AtlasUploadAndDraw(benchmark::State& state)
{
    const unsigned int n = unsigned(state.range(0));
    AtlasFixture fixture(n);
    if (fixture.atlas == nullptr) {
        state.SkipWithError("no headless GL ES 2.0 context");
        return;
    }
    KTGLProgram* program = KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor");
    ktGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setUniformsForBuiltins();
        fixture.atlas->getQuads(); // as after a frame of quad updates: upload again
        fixture.atlas->drawQuads();
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_AtlasUploadAndDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

// The sprite filters' costs on the 960 x 640 headless surface: 1,000
// one-filter sprites (each with an exposure filter of its own, drawn live
// through the shared program) against 1,000 plain sprites, both unbatched;
// cpu_ms is the engine's CPU time per frame before glFinish. And baking a
// 3-filter chain (horizontal blur, vertical blur, gray) of a 512 x 512
// texture: the time per setFilters, which reads every pass back.

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/external/extra/filters/KTExposureFilter.h"
#include "kite/external/extra/filters/KTFilteredSpriteWithMulti.h"
#include "kite/external/extra/filters/KTFilteredSpriteWithOne.h"
#include "kite/external/extra/filters/KTGrayFilter.h"
#include "kite/external/extra/filters/KTHBlurFilter.h"
#include "kite/external/extra/filters/KTVBlurFilter.h"
#include "support/FakeGLView.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace kite;
using namespace kite::bench;
using namespace kite::extension;

namespace {

/// 1,000 sprites spread over the view, plain or each through its own
/// exposure filter; frames of clear, visit and glFinish.
void runSprites(benchmark::State& state, bool filtered)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTTexture2D* texture = newBunnyTexture();
    KTNode* root = new KTNode();
    const std::vector<Bunny> places = makeBunnies(int(state.range(0)));
    for (size_t i = 0; i < places.size(); ++i) {
        KTSprite* sprite = filtered ? KTFilteredSpriteWithOne::createWithTexture(texture)
                                    : KTSprite::createWithTexture(texture);
        if (filtered)
            static_cast<KTFilteredSpriteWithOne*>(sprite)->setFilter(KTExposureFilter::create(0.1f * float(i % 5)));
        sprite->setAnchorPoint(KTPointZero);
        sprite->setPosition(KTPoint(places[i].x, places[i].y));
        root->addChild(sprite);
    }
    double cpuMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(root);
        cpuMs += millisecondsSince(start);
        glFinish();
    }
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
    root->release();
    texture->release();
}

void BM_PlainSprites(benchmark::State& state)
{
    runSprites(state, false);
}
BENCHMARK(BM_PlainSprites)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ExposureFilteredSprites(benchmark::State& state)
{
    runSprites(state, true);
}
BENCHMARK(BM_ExposureFilteredSprites)->Arg(1000)->Unit(benchmark::kMillisecond);

/// A side x side texture of varied opaque texels, owned by the caller.
KTTexture2D* newPhotoTexture(int side)
{
    std::vector<unsigned char> pixels(size_t(side) * side * 4);
    std::mt19937 random(7);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<unsigned char>(random());
        pixels[i + 1] = static_cast<unsigned char>(random());
        pixels[i + 2] = static_cast<unsigned char>(random());
        pixels[i + 3] = 255;
    }
    KTImage* image = new KTImage();
    image->initWithImageData(pixels.data(), int(pixels.size()), KTImage::kFmtRawData, side, side, 8);
    auto* texture = new KTTexture2D();
    texture->initWithImage(image);
    image->release();
    return texture;
}

void BM_BakeThreeFilterChain(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    // The bake targets map the director's window onto themselves.
    test::FakeGLView view(kViewW, kViewH);
    KTDirector* director = KTDirector::sharedDirector();
    director->setOpenGLView(&view);
    director->setProjection(kKTDirectorProjection2D);
    KTTexture2D* texture = newPhotoTexture(int(state.range(0)));
    KTFilteredSpriteWithMulti* sprite = KTFilteredSpriteWithMulti::createWithTexture(texture);
    sprite->retain();
    KTArray* chain = KTArray::create();
    chain->addObject(KTHBlurFilter::create(0.01f));
    chain->addObject(KTVBlurFilter::create(0.01f));
    chain->addObject(KTGrayFilter::create());
    chain->retain();
    for (auto _ : state) {
        sprite->setFilters(chain);
        // Each bake's textures and sprites go with the frame's pool.
        KTPoolManager::sharedPoolManager()->pop();
    }
    chain->release();
    sprite->release();
    texture->release();
    director->end();
    director->mainLoop();
}
BENCHMARK(BM_BakeThreeFilterChain)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace

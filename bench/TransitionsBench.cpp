// Frames of a 960 x 640 window of 1,000 bunny sprites through the director's
// main loop: the plain scene, the scene drawn under a 32 x 24 KTWaves3D (the
// scene grabbed into a texture and drawn back as a waving mesh each frame),
// and the scene during a KTTransitionCrossFade (two snapshots blended; the
// scenes themselves are not drawn). Each frame ends with glFinish.

#include "Bunnymark.h"

#include "kite/core/actions/KTRepeatForever.h"
#include "kite/core/actions/KTWaves3D.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/nodes/KTScene.h"
#include "kite/core/transitions/KTTransitionCrossFade.h"

#include "support/FakeGLView.h"

#include <benchmark/benchmark.h>

using namespace kite;
using namespace kite::bench;

namespace {

enum class Look { Plain, Waves, CrossFade };

void runScene(benchmark::State& state, Look look)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    test::FakeGLView view(kViewW, kViewH);
    KTDirector* director = KTDirector::sharedDirector();
    director->setOpenGLView(&view);
    director->setProjection(kKTDirectorProjection2D);
    KTTexture2D* texture = newBunnyTexture();
    KTScene* scene = KTScene::create();
    BunnySprites bunnies(scene, texture, int(state.range(0)));
    director->runWithScene(scene);
    director->mainLoop();
    if (look == Look::Waves)
        scene->runAction(KTRepeatForever::create(KTWaves3D::create(2, KTSize(32, 24), 3, 20)));
    if (look == Look::CrossFade) {
        // Long enough never to end while measured.
        director->replaceScene(KTTransitionCrossFade::create(1e6f, KTScene::create()));
        director->mainLoop();
    }
    for (auto _ : state) {
        bunnies.step();
        director->mainLoop();
        glFinish();
    }
    director->end();
    director->mainLoop();
    texture->release();
}

void BM_PlainScene(benchmark::State& state)
{
    runScene(state, Look::Plain);
}
BENCHMARK(BM_PlainScene)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SceneUnderWaves3D(benchmark::State& state)
{
    runScene(state, Look::Waves);
}
BENCHMARK(BM_SceneUnderWaves3D)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SceneDuringCrossFade(benchmark::State& state)
{
    runScene(state, Look::CrossFade);
}
BENCHMARK(BM_SceneDuringCrossFade)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

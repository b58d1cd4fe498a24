// The scrolling widgets' hot paths, headless: the per-frame update of a list
// view flung with inertia at its fastest (one container move per frame: the
// cost must not grow with the item count, so the list is measured with 50
// and with 500 items); refreshView of a 500-item list; and the layout pass
// of a rich text of 200 text runs wrapping at 300 points.

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/gui/ListView.h"
#include "kite/gui/RichElementText.h"
#include "kite/gui/RichText.h"

#include "support/FakeGLView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace kite;
using namespace kite::bench;
using namespace kite::ui;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kItemH = 40;
/// The fastest fling comes to rest after 1 s.
constexpr int kFlingFrames = 60;

/// The director's window, so touch points convert to GL points as on a device.
void useView()
{
    static test::FakeGLView view(kViewW, kViewH);
    KTDirector* director = KTDirector::sharedDirector();
    if (director->getOpenGLView() != &view)
        director->setOpenGLView(&view);
}

ListView* makeList(int items)
{
    useView();
    ListView* list = ListView::create();
    list->retain();
    list->setSize(KTSize(320, 640));
    list->setItemsMargin(2);
    for (int i = 0; i < items; ++i) {
        Widget* item = Widget::create();
        item->ignoreContentAdaptWithSize(false);
        item->setSize(KTSize(300, kItemH));
        list->pushBackCustomItem(item);
    }
    list->refreshView();
    list->jumpToTop();
    return list;
}

/// Touches straight to the list (no scene), in view coordinates (y down): a
/// 200-point flick upward held for 20 ms, so the fling starts at the 1,000
/// points per second cap.
void fling(ListView* list, KTTouch* touch)
{
    list->jumpToTop();
    touch->setTouchInfo(1, 160, 600);
    list->onTouchBegan(touch, nullptr);
    list->update(0.02f);
    touch->setTouchInfo(1, 160, 400);
    list->onTouchMoved(touch, nullptr);
    list->onTouchEnded(touch, nullptr);
}

void BM_ListFlingFrame(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    ListView* list = makeList(static_cast<int>(state.range(0)));
    KTTouch* touch = new KTTouch();
    // One iteration is a whole fling (1 s: 60 frames); the time counted is
    // that of the update calls only.
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        fling(list, touch);
        const float start = list->getInnerContainer()->getPosition().y;
        float y = start;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kFlingFrames; ++i) {
            list->update(kFrame);
            y = list->getInnerContainer()->getPosition().y;
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        frames += kFlingFrames;
        state.counters["travel"] = y - start;
    }
    state.counters["ns_per_frame"] = seconds * 1e9 / double(frames);
    touch->release();
    list->release();
    KTPoolManager::sharedPoolManager()->pop();
}

void BM_RefreshView(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    ListView* list = makeList(static_cast<int>(state.range(0)));
    for (auto _ : state)
        list->refreshView();
    state.counters["content_h"] = list->getInnerContainerSize().height;
    list->release();
    KTPoolManager::sharedPoolManager()->pop();
}

void BM_RichTextFormat(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    RichText* text = RichText::create();
    text->retain();
    text->ignoreContentAdaptWithSize(false);
    text->setSize(KTSize(300, 4000));
    const int runs = static_cast<int>(state.range(0));
    for (int i = 0; i < runs; ++i) {
        const std::string words = "run " + std::to_string(i) + " of several words ";
        text->pushBackElement(RichElementText::create(i, ktColor3B{255, 255, 255}, 255, words.c_str(), "Helvetica", 14));
    }
    RichElement* last = static_cast<RichElement*>(
        RichElementText::create(runs, ktColor3B{255, 0, 0}, 255, "the end", "Helvetica", 14));
    last->retain();
    for (auto _ : state) {
        // Any element change lays the whole text out again.
        text->pushBackElement(last);
        text->formatText();
        text->removeElement(last);
        state.PauseTiming();
        KTPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    last->release();
    text->release();
    KTPoolManager::sharedPoolManager()->pop();
}

} // namespace

BENCHMARK(BM_ListFlingFrame)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshView)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RichTextFormat)->Arg(200)->Unit(benchmark::kMillisecond);

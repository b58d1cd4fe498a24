// The game client's labels on the headless surface. The rich-text label:
// creating and laying out a 2,000-character markup of 40 runs wrapped at
// 300 points, against one system-font label of the same plain text with
// dimensions (the floor: one rasterising of the whole text). The outlined
// label: a new text with its outline shown (the label, then 24 copies into a
// render texture), against a plain system-font label's new text. Compare
// the two pairs' times for the ratios.

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTAutoreleasePool.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/game_client/CStrokeLabel.h"
#include "kite/game_client/RVRichText.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kite;
using namespace kite::bench;

namespace {

constexpr int kRuns = 40;
constexpr int kRunLength = 50; // characters; 40 x 50 = 2,000
constexpr int kWrapWidth = 300; // points
constexpr float kFontSize = 14;
const ktColor3B kWhite = {255, 255, 255};

/// The text of run i: words of lower-case letters.
std::string runText(int i)
{
    std::string text;
    for (int c = 0; c < kRunLength; ++c)
        text += (c % 7 == 6) ? ' ' : char('a' + (c + i) % 26);
    return text;
}

/// Every other run tagged with its own size and colour.
const std::string& markup()
{
    static const std::string s_markup = [] {
        std::string out;
        for (int i = 0; i < kRuns; ++i) {
            if (i % 2 == 0)
                out += "<font size=" + std::to_string(12 + i % 3 * 4) + " color=#ff8000>" + runText(i) + "</font>";
            else
                out += runText(i);
        }
        return out;
    }();
    return s_markup;
}

const std::string& plainText()
{
    static const std::string s_text = [] {
        std::string out;
        for (int i = 0; i < kRuns; ++i)
            out += runText(i);
        return out;
    }();
    return s_text;
}

/// The director's window over the headless surface: the outline's render
/// texture sets the director's projection back when it ends.
class SurfaceView : public KTEGLViewProtocol
{
public:
    SurfaceView() { setFrameSize(kViewW, kViewH); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
};

/// The surface with the director's window on it; null without GL ES 2.0.
EGLSurfaceContext* window()
{
    static SurfaceView s_view;
    EGLSurfaceContext* context = surface();
    if (context != nullptr && KTDirector::sharedDirector()->getOpenGLView() != &s_view) {
        KTDirector::sharedDirector()->setOpenGLView(&s_view);
        KTDirector::sharedDirector()->setProjection(kKTDirectorProjection2D);
    }
    return context;
}

void drainPool()
{
    KTPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
}

void BM_RichTextCreateAndLayout(benchmark::State& state)
{
    if (window() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    for (auto _ : state) {
        RVRichText* text = RVRichText::createWithStringAndMaxWitdh(markup().c_str(), kFontSize, "Helvetica", kWhite,
                                                                   kWrapWidth);
        text->onEnter();
        benchmark::DoNotOptimize(text->getContentSize());
        text->onExit();
        drainPool();
    }
}

void BM_SystemFontLabelWithDimensions(benchmark::State& state)
{
    if (window() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    for (auto _ : state) {
        KTLabelTTF* label = KTLabelTTF::create(plainText().c_str(), "Helvetica", kFontSize,
                                               KTSize(kWrapWidth, 0), kKTTextAlignmentLeft);
        benchmark::DoNotOptimize(label->getContentSize());
        drainPool();
    }
}

const char* const kShortTexts[2] = {"Player One", "Player Two"};

void BM_StrokeLabelSetStringWithOutline(benchmark::State& state)
{
    if (window() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    CStrokeLabel* label = CStrokeLabel::create(kShortTexts[0], "Helvetica", 24, kWhite);
    label->retain();
    label->setStroke(2, {0, 0, 0});
    label->showStroke(true);
    size_t i = 0;
    for (auto _ : state) {
        label->setString(kShortTexts[++i % 2]);
        drainPool();
    }
    label->release();
}

void BM_PlainLabelSetString(benchmark::State& state)
{
    if (window() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTLabelTTF* label = KTLabelTTF::create(kShortTexts[0], "Helvetica", 24);
    label->retain();
    size_t i = 0;
    for (auto _ : state) {
        label->setString(kShortTexts[++i % 2]);
        drainPool();
    }
    label->release();
}

BENCHMARK(BM_RichTextCreateAndLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemFontLabelWithDimensions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeLabelSetStringWithOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelSetString)->Unit(benchmark::kMillisecond);

} // namespace

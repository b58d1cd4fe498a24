// A screen of 1,000 nine-slice buttons with titles in a vertical linear
// layout under a touch group, drawn headless: the CPU time of a frame whose
// layout is clean (no layout pass may run: layout_passes counts them) and of
// a frame after one size change; one touch's hit search through the group;
// seekWidgetByName over the tree. The floor is 1,000 plain sprites visited
// on the same surface.

#include "BenchView.h"
#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/gui/Button.h"
#include "kite/gui/Layout.h"
#include "kite/gui/TouchGroup.h"
#include "kite/gui/UIHelper.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace kite;
using namespace kite::bench;
using namespace kite::ui;

namespace {

constexpr int kButtons = 1000;
constexpr float kButtonW = 120;
constexpr float kButtonH = 30;

/// Placements of children by layout passes (each pass places every button).
long g_placements = 0;
/// Set while the layout runs its (possibly empty) pass.
bool g_inLayoutPass = false;

/// A button that counts the positions layout passes give it.
class CountedButton : public Button
{
public:
    static CountedButton* create()
    {
        auto* button = new CountedButton();
        return ktAutoreleasedIf(button, button->init());
    }
    using Button::setPosition;
    void setPosition(const KTPoint& position) override
    {
        if (g_inLayoutPass)
            ++g_placements;
        Button::setPosition(position);
    }
};

/// A layout that marks its passes for the buttons.
class CountedLayout : public Layout
{
public:
    static CountedLayout* create()
    {
        auto* layout = new CountedLayout();
        return ktAutoreleasedIf(layout, layout->init());
    }
    void doLayout() override
    {
        g_inLayoutPass = true;
        Layout::doLayout();
        g_inLayoutPass = false;
    }
};

/// A 30 x 30 image of a frame around a lighter middle, written once.
std::string buttonImage()
{
    static const std::string path = [] {
        std::vector<unsigned char> pixels(30 * 30 * 4);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                const bool border = x < 4 || y < 4 || x >= 26 || y >= 26;
                unsigned char* p = &pixels[size_t(y * 30 + x) * 4];
                p[0] = p[1] = p[2] = border ? 60 : 200;
                p[3] = 255;
            }
        KTImage image;
        image.initWithImageData(pixels.data(), int(pixels.size()), KTImage::kFmtRawData, 30, 30, 8);
        const std::string file = "/tmp/kite_ui_bench_button.png";
        image.saveToFile(file.c_str(), false);
        return file;
    }();
    return path;
}

struct Screen {
    TouchGroup* group = nullptr;
    Layout* layout = nullptr;
};

/// The screen, made once for the whole run.
Screen& screen()
{
    static Screen s = [] {
        static BenchView view;
        KTDirector* director = KTDirector::sharedDirector();
        director->setOpenGLView(&view);
        director->setProjection(kKTDirectorProjection2D);
        Screen made;
        made.group = TouchGroup::create();
        made.group->retain();
        made.layout = CountedLayout::create();
        made.layout->setSize(KTSize(kViewW, kButtons * kButtonH));
        made.layout->setLayoutType(LAYOUT_LINEAR_VERTICAL);
        for (int i = 0; i < kButtons; ++i) {
            Button* button = CountedButton::create();
            button->setScale9Enabled(true);
            button->loadTextureNormal(buttonImage().c_str());
            button->setCapInsets(KTRect(4, 4, 22, 22));
            button->setSize(KTSize(kButtonW, kButtonH));
            button->setTitleText("Button " + std::to_string(i));
            button->setName(("button" + std::to_string(i)).c_str());
            made.layout->addChild(button);
        }
        made.group->addWidget(made.layout);
        made.group->onEnter();
        drawFrame(made.group);
        KTPoolManager::sharedPoolManager()->pop();
        return made;
    }();
    return s;
}

double frameMs(KTNode* root)
{
    const auto start = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT);
    drawFrame(root);
    const double ms = millisecondsSince(start);
    glFinish();
    return ms;
}

void BM_CleanLayoutFrame(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    Screen& s = screen();
    const long before = g_placements;
    double cpuMs = 0;
    for (auto _ : state)
        cpuMs += frameMs(s.group);
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["layout_passes"] = double(g_placements - before) / kButtons / double(state.iterations());
}

void BM_FrameAfterSizeChange(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    Screen& s = screen();
    const long before = g_placements;
    double cpuMs = 0;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        const auto start = std::chrono::steady_clock::now();
        s.layout->setSize(KTSize(wide ? kViewW - 10 : kViewW, kButtons * kButtonH));
        cpuMs += millisecondsSince(start);
        cpuMs += frameMs(s.group);
    }
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["layout_passes"] = double(g_placements - before) / kButtons / double(state.iterations());
}

void BM_TouchHitSearch(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    Screen& s = screen();
    // The first button, at the top of the 30,000-point layout, is the last
    // one the search (top-most child first) reaches. Touches come in screen
    // coordinates, y down from the top of the 640-point view.
    KTTouch* touch = new KTTouch();
    touch->setTouchInfo(1, kButtonW / 2, kViewH - (kButtons * kButtonH - kButtonH / 2));
    long claimed = 0;
    for (auto _ : state) {
        claimed += s.group->ktTouchBegan(touch, nullptr) ? 1 : 0;
        s.group->ktTouchCancelled(touch, nullptr);
    }
    state.counters["claimed"] = double(claimed) / double(state.iterations());
    touch->release();
}

void BM_SeekWidgetByName(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    Screen& s = screen();
    Widget* found = nullptr;
    for (auto _ : state) {
        found = UIHelper::seekWidgetByName(s.group->getRootWidget(), "button999");
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found != nullptr ? 1 : 0;
}

void BM_FloorPlainSprites(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTTexture2D* texture = newBunnyTexture();
    KTNode* root = new KTNode();
    for (int i = 0; i < kButtons; ++i) {
        KTSprite* sprite = KTSprite::createWithTexture(texture);
        sprite->setPosition(KTPoint(float(i % 30) * 32, float(i / 30) * 20));
        root->addChild(sprite);
    }
    double cpuMs = 0;
    for (auto _ : state)
        cpuMs += frameMs(root);
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
    root->release();
    texture->release();
}

} // namespace

BENCHMARK(BM_CleanLayoutFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterSizeChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchHitSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeekWidgetByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorPlainSprites)->Unit(benchmark::kMillisecond);

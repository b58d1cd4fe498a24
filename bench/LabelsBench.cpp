// A 2,000-glyph text changed every frame, drawn headless on the bunnymark's
// surface: by a bitmap-font label (layout of the glyph sprites, their quads,
// one batched draw) and by a system-font label given the same texts
// (FreeType rasterising of the whole text, texture upload, one draw).
// Each run reports the engine's CPU time per change (everything before
// glFinish) as cpu_ms, and per glyph as cpu_ns_per_glyph.

#include "Bunnymark.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/label_nodes/KTBMFontConfiguration.h"
#include "kite/core/label_nodes/KTLabelBMFont.h"
#include "kite/core/label_nodes/KTLabelTTF.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace kite;
using namespace kite::bench;

namespace {

constexpr int kGlyphs = 2000;
constexpr int kLineLength = 50;
/// Printable ASCII, 16 cells of 8 x 12 pixels per row of a 128 x 128 page.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kCellW = 8;
constexpr int kCellH = 12;

/// A font of every printable ASCII character, written once into a scratch folder.
std::string fontFile()
{
    static const std::string s_file = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kite-labels-bench";
        std::filesystem::create_directories(dir);
        std::vector<unsigned char> pixels(128 * 128 * 4, 255);
        KTImage* page = new KTImage();
        page->initWithImageData(pixels.data(), int(pixels.size()), KTImage::kFmtRawData, 128, 128, 8);
        page->saveToFile((dir / "page.png").c_str(), false);
        page->release();
        std::ofstream fnt(dir / "bench.fnt");
        fnt << "common lineHeight=" << kCellH << "\npage id=0 file=\"page.png\"\n";
        for (int c = kFirstChar; c <= kLastChar; ++c) {
            const int cell = c - kFirstChar;
            fnt << "char id=" << c << " x=" << (cell % 16) * kCellW << " y=" << (cell / 16) * kCellH
                << " width=" << kCellW << " height=" << kCellH << " xoffset=0 yoffset=0 xadvance=" << kCellW
                << "\n";
        }
        KTFileUtils::sharedFileUtils()->setSearchPaths({dir.string() + "/"});
        return (dir / "bench.fnt").string();
    }();
    return s_file;
}

/// Two different texts of kGlyphs printable characters in lines of kLineLength.
const std::vector<std::string>& texts()
{
    static const std::vector<std::string> s_texts = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::vector<std::string> out(2);
        for (std::string& text : out) {
            for (int i = 0; i < kGlyphs; ++i) {
                if (i > 0 && i % kLineLength == 0)
                    text += '\n';
                text += (i % 7 == 6) ? ' ' : char(letter(random));
            }
        }
        return out;
    }();
    return s_texts;
}

/// Sets a new text every iteration and draws the label.
template <typename Label> void changeEveryFrame(benchmark::State& state, Label* label)
{
    double cpuMs = 0;
    size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        label->setString(texts()[++i % 2].c_str());
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(label);
        cpuMs += millisecondsSince(start);
        glFinish();
    }
    const double changes = double(state.iterations());
    state.counters["cpu_ms"] = cpuMs / changes;
    state.counters["cpu_ns_per_glyph"] = cpuMs * 1e6 / changes / kGlyphs;
}

void BM_BitmapFontLabelNewText(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTLabelBMFont* label = KTLabelBMFont::create(texts()[0].c_str(), fontFile().c_str());
    if (label == nullptr) {
        state.SkipWithError("the font did not load");
        return;
    }
    label->retain();
    label->setAnchorPoint(KTPoint(0, 0));
    changeEveryFrame(state, label);
    label->release();
    FNTConfigRemoveCache();
}

void BM_SystemFontLabelNewText(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTLabelTTF* label = KTLabelTTF::create(texts()[0].c_str(), "Helvetica", kCellH);
    label->retain();
    label->setAnchorPoint(KTPoint(0, 0));
    changeEveryFrame(state, label);
    label->release();
}

BENCHMARK(BM_BitmapFontLabelNewText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemFontLabelNewText)->Unit(benchmark::kMillisecond);

} // namespace

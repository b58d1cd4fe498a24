// TrueType and OpenType font files as the text rasteriser loads them: the
// bytes become a FreeType face in memory that lays out and draws, through
// the rasteriser's own code, short and wrapped texts of every kind of
// character (letters, ideographs, combining marks, none) with alignment, a
// box, a stroke and a shadow. A font FreeType refuses fails cleanly; one it
// takes gives a bitmap within the limits, whatever its metrics and outlines.

#include "FuzzSupport.h"

#include "kite/core/platform/ios/KTBitmap.h"
#include "kite/core/platform/ios/KTTextRasterizer.h"

#include <cstdlib>

using namespace kite;

namespace {

KTTextRasterizer::Options options(int width, int height, unsigned char align)
{
    KTTextRasterizer::Options o;
    o.width = width;
    o.height = height;
    o.align = align;
    o.fontSize = 16;
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KTTextRasterizer::Options outlined = options(0, 0, 0x11);
    outlined.stroke = true;
    outlined.strokeSize = 1.5f;
    KTTextRasterizer::Options shadowed = options(0, 0, 0x33);
    shadowed.shadow = true;
    shadowed.shadowDX = 2;
    shadowed.shadowDY = -2;
    // No blur: it reads no font data, and over the widest bitmaps a font's
    // advances can ask for it would take most of the run.
    const struct {
        const char* text;
        KTTextRasterizer::Options options;
    } cases[] = {
        {"Kite 0123 {~}", outlined},
        {"\xe4\xb8\x80\xe4\xb8\x81\xe4\xb8\x83 \xe4\xb8\x87\xe3\x80\x80\xe4\xb8\x8a", shadowed},
        {"a\xcc\x81 e\xcc\x80\xcc\x81 \xcc\x83", options(0, 0, 0x22)},
        {"", options(0, 0, 0x11)},
        {"A line long enough to wrap\nat the box's width, aligned right\n\nand cut at its height", options(90, 40, 0x32)},
    };
    for (const auto& c : cases) {
        KTBitmap bitmap;
        if (!KTTextRasterizer::rasterizeWithFont(c.text, c.options, data, size, bitmap))
            continue;
        if (!bitmap.data || bitmap.width == 0 || bitmap.height == 0 || bitmap.width > KTBitmap::kMaxSide
            || bitmap.height > KTBitmap::kMaxSide)
            std::abort();
        // Its first and last bytes exist (the sanitizer checks the rest as it is drawn).
        volatile unsigned sink = bitmap.data[0] + bitmap.data[bitmap.byteCount() - 1];
        (void)sink;
    }
    return 0;
}

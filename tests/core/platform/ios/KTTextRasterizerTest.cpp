/*
 * Draws text with KTTextRasterizer and measures the resulting four-byte pixels. A test builds its
 * settings with options(), draws, and studies the outcome with inkOf(), pixelAt() or sameBitmap().
 * With installed fonts the exact glyph shapes are not known, so the checks use ranges or compare
 * two drawings with each other. With the font from writeBlockFont() the glyph measures are known,
 * so sizes and edges can be checked to the pixel. Refused requests must return false, log a line
 * and leave the bitmap without data.
 */
#include "kite/core/platform/ios/KTBitmap.h"
#include "kite/core/platform/ios/KTTextRasterizer.h"

#include "support/FontWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace kite;

namespace {

/// Bounds of the pixels with any alpha: [left, right) x [top, bottom).
struct Ink {
    // The starting values lose every min and max, so the first inked pixel sets all four bounds.
    // Without ink they stay as they are, so check the pixel count before trusting the bounds.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int pixels = 0;
};

// Rows follow each other without padding, four bytes to a pixel, with alpha at index 3. Widening y
// first keeps the multiplication out of int range trouble on large bitmaps.
const unsigned char* pixelAt(const KTBitmap& bitmap, int x, int y)
{
    return bitmap.data.get() + (size_t(y) * bitmap.width + x) * 4;
}

Ink inkOf(const KTBitmap& bitmap)
{
    Ink ink;
    for (int y = 0; y < int(bitmap.height); ++y) {
        for (int x = 0; x < int(bitmap.width); ++x) {
            if (pixelAt(bitmap, x, y)[3] == 0)
                continue;
            ink.left = std::min(ink.left, x);
            // Right and bottom are exclusive, hence the + 1: ink in column 7 alone gives left 7,
            // right 8 and a width of 1.
            ink.right = std::max(ink.right, x + 1);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y + 1);
            ++ink.pixels;
        }
    }
    return ink;
}

// A width or height of 0 requests no box, so the bitmap fits the text. In align the low hex digit
// is horizontal (1 left, 2 right, 3 centre) and the high one vertical (1 top, 2 bottom, 3 centre),
// so 0x11 is top left.
KTTextRasterizer::Options options(int width = 0, int height = 0, unsigned char align = 0x11)
{
    KTTextRasterizer::Options o;
    o.width = width;
    o.height = height;
    o.align = align;
    o.fontName = "DejaVu Sans";
    o.fontSize = 20;
    return o;
}

KTBitmap rasterize(const char* text, const KTTextRasterizer::Options& o)
{
    KTBitmap bitmap;
    // A function that returns a value cannot use ASSERT_TRUE, so after a failure the caller goes
    // on with whatever the bitmap holds.
    EXPECT_TRUE(KTTextRasterizer::rasterize(text, o, bitmap)) << text;
    return bitmap;
}

bool sameBitmap(const KTBitmap& a, const KTBitmap& b)
{
    // The sizes are compared first, so memcmp never reads past the smaller buffer.
    return a.width == b.width && a.height == b.height
           && std::memcmp(a.data.get(), b.data.get(), a.byteCount()) == 0;
}

} // namespace

TEST(KTTextRasterizer, FitsTheTextInAnEvenBoxWithAMarginAndInksIt)
{
    KTBitmap hi = rasterize("Hi", options());
    // "Hi" at 20 pixels is about 21 x 24 pixels in any sans font.
    EXPECT_EQ(hi.width % 2, 0u);
    EXPECT_EQ(hi.height % 2, 0u);
    EXPECT_GE(hi.width, 16u);
    EXPECT_LE(hi.width, 30u);
    EXPECT_GE(hi.height, 20u);
    EXPECT_LE(hi.height, 32u);
    EXPECT_TRUE(hi.premultiplied);
    Ink ink = inkOf(hi);
    // Fatal on purpose: a blank bitmap would leave the bounds below at their starting values.
    ASSERT_GT(ink.pixels, 40);
    // Cap height of a 20-pixel font: the ink is 12 to 17 rows, left-aligned at the top.
    EXPECT_LE(ink.left, 3);
    EXPECT_GE(ink.bottom - ink.top, 12);
    EXPECT_LE(ink.bottom - ink.top, 17);
    EXPECT_LE(ink.top, 7);
}

TEST(KTTextRasterizer, RequestedBoxStrokeAndShadowSetTheSize)
{
    // The fitted size depends on the font, so the cases below are stated relative to this drawing
    // instead of as fixed numbers.
    KTBitmap plain = rasterize("Hi", options());
    unsigned w = plain.width;
    unsigned h = plain.height;
    // A requested side becomes the next even number above it, so 100 and 101 both give 102. A box
    // lower than the text grows to hold it, and a negative one counts as none. A stroke size has
    // no effect while its flag is off.
    struct Case {
        const char* name;
        KTTextRasterizer::Options o;
        unsigned width;
        unsigned height;
    } cases[] = {
        {"box 100 x 50", options(100, 50), 102, 52},
        {"box 101 x 51", options(101, 51), 102, 52},
        {"box lower than the text", options(0, 4), w, h},
        {"negative box", options(-30, -30), w, h},
        {"stroke 1.5", [] { auto o = options(); o.stroke = true; o.strokeSize = 1.5f; return o; }(), w + 2, h + 2},
        {"stroke off", [] { auto o = options(); o.strokeSize = 4; return o; }(), w, h},
        {"shadow (3, -5)", [] { auto o = options(); o.shadow = true; o.shadowDX = 3; o.shadowDY = -5; return o; }(), w + 3, h + 5},
        {"shadow (-2.7, 1) and stroke 2", [] {
             // Stroke and shadow do not add up; the larger one sets the growth. Across, the
             // shadow's 2.7 counts as 2, equal to the stroke; down, the stroke's 2 covers the
             // shadow's 1. The sign of an offset does not matter for the size.
             auto o = options();
             o.shadow = true;
             o.shadowDX = -2.7f;
             o.shadowDY = 1;
             o.stroke = true;
             o.strokeSize = 2;
             return o;
         }(), w + 2, h + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTBitmap bitmap = rasterize("Hi", c.o);
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
    }
}

TEST(KTTextRasterizer, AlignsInTheRequestedBox)
{
    KTBitmap fitted = rasterize("Hi", options());
    int textWidth = int(fitted.width) - 2;    // within 1 of the measured width
    int textHeight = int(fitted.height) - 2;  // and height
    // Offsets are measured from this drawing's ink, which cancels the blank space the font itself
    // leaves around the letters.
    Ink topLeft = inkOf(rasterize("Hi", options(200, 100, 0x11)));
    // Horizontal room is the full bitmap width of 202, while vertical room is the requested 100.
    // For a text of 22 x 24, top right moves the ink by 180, centre by 90 and 38, and bottom left
    // by 76 down.
    struct Case {
        const char* name;
        unsigned char align;
        double dx;
        double dy;
    } cases[] = {
        {"top right", 0x12, double(202 - textWidth), 0},
        {"centre", 0x33, (202 - textWidth) / 2.0, (100 - textHeight) / 2.0},
        {"bottom left", 0x21, 0, double(100 - textHeight)},
        {"unknown vertical is top", 0x01, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTBitmap bitmap = rasterize("Hi", options(200, 100, c.align));
        ASSERT_EQ(bitmap.width, 202u);
        ASSERT_EQ(bitmap.height, 102u);
        Ink ink = inkOf(bitmap);
        EXPECT_NEAR(ink.left - topLeft.left, c.dx, 2);
        EXPECT_NEAR(ink.top - topLeft.top, c.dy, 1);
        // An unchanged ink height shows that no alignment cut rows off the text.
        EXPECT_EQ(ink.bottom - ink.top, topLeft.bottom - topLeft.top);
    }
}

TEST(KTTextRasterizer, ColoursAreFilledStrokedAndPremultiplied)
{
    auto o = options();
    o.fillR = 1;
    o.fillG = 0;
    o.fillB = 0;
    KTBitmap red = rasterize("H", o);
    int solid = 0;
    for (unsigned i = 0; i < red.width * red.height; ++i) {
        const unsigned char* p = red.data.get() + i * 4;
        // In premultiplied pixels no colour exceeds its alpha, and this must hold on the soft
        // edges too, not just in the solid middle.
        EXPECT_LE(p[0], p[3]);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 0);
        solid += p[3] == 255 && p[0] == 255;
    }
    EXPECT_GT(solid, 20);

    o.stroke = true;
    o.strokeSize = 2;
    o.strokeB = 1;
    KTBitmap stroked = rasterize("H", o);
    int blue = 0;
    // The fill is pure red, so strong blue can only come from the stroke.
    for (unsigned i = 0; i < stroked.width * stroked.height; ++i)
        blue += stroked.data[i * 4 + 2] > 200;
    EXPECT_GT(blue, 20);
    // The stroke reaches outside the letter, so it inks pixels the fill alone left clear.
    EXPECT_GT(inkOf(stroked).pixels, inkOf(red).pixels);
}

TEST(KTTextRasterizer, ShadowFallsBelowRightAtAThirdOfOpacity)
{
    auto o = options();
    KTBitmap text = rasterize("H", o);
    o.shadow = true;
    o.shadowDX = 4;
    o.shadowDY = -4;  // positive y is up, as on the platform
    KTBitmap shadowed = rasterize("H", o);
    ASSERT_EQ(shadowed.width, text.width + 4);
    int checked = 0;
    // Stopping 4 short of each side keeps x + 4 and y + 4 inside the plain bitmap.
    for (int y = 0; y + 4 < int(text.height); ++y) {
        for (int x = 0; x + 4 < int(text.width); ++x) {
            // Only spots where a solid text pixel throws its shadow onto a bare one are used.
            // There the shadow stands alone, and a third of 255 is 85.
            bool solid = pixelAt(text, x, y)[3] == 255;
            bool clearThere = pixelAt(text, x + 4, y + 4)[3] == 0;
            if (!solid || !clearThere)
                continue;
            const unsigned char* p = pixelAt(shadowed, x + 4, y + 4);
            EXPECT_NEAR(p[3], 85, 1);
            EXPECT_EQ(p[0], 0);
            ++checked;
        }
    }
    // Guards against passing with no suitable pixel found.
    EXPECT_GT(checked, 10);
    // The text itself is where it was.
    EXPECT_EQ(pixelAt(shadowed, inkOf(text).left + 1, inkOf(text).top + 1)[3],
              pixelAt(text, inkOf(text).left + 1, inkOf(text).top + 1)[3]);
}

TEST(KTTextRasterizer, LinesAndWrappingAddRows)
{
    KTBitmap one = rasterize("Hello", options());
    KTBitmap two = rasterize("Hello\nHello", options());
    KTBitmap three = rasterize("Hello\n\nHello", options());
    // The difference of two heights cancels the margin and leaves the height of one line.
    int line = int(two.height) - int(one.height);
    EXPECT_GE(line, 20);
    EXPECT_LE(line, 26);
    // The empty middle line takes a full row. The tolerance allows for heights being rounded to
    // even numbers.
    EXPECT_NEAR(int(three.height) - int(two.height), line, 2);
    // The widest line sets the width, so repeating the same line must not change it.
    EXPECT_EQ(two.width, one.width);

    // "Hello world" does not fit 70 pixels: it wraps at the space.
    KTBitmap wrapped = rasterize("Hello world", options(70, 0));
    // The width follows the box, 70 giving 72, although the wrapped lines are narrower.
    EXPECT_EQ(wrapped.width, 72u);
    EXPECT_NEAR(int(wrapped.height), int(two.height), 1);
    // A single word wider than the box breaks inside.
    KTBitmap broken = rasterize("Hellohellohello", options(40, 0));
    EXPECT_EQ(broken.width, 42u);
    // Higher than two lines means the long word was broken at least twice.
    EXPECT_GT(broken.height, two.height);
}

TEST(KTTextRasterizer, FontNamesAreReducedAndFallBack)
{
    KTBitmap byName = rasterize("Hi", options());
    auto o = options();
    o.fontName = "fonts/DejaVu Sans.ttf";
    // The folder and the extension are dropped from the name, so both requests must pick the same
    // font and give identical pixels.
    EXPECT_TRUE(sameBitmap(rasterize("Hi", o), byName));
    // Whatever these names lead to, a usable font must be found: visible ink is required, not a
    // particular look.
    for (const char* name : {"Marker Felt", "", "Helvetica-Bold", "fonts/abc.ttf"}) {
        SCOPED_TRACE(name);
        o.fontName = name;
        EXPECT_GT(inkOf(rasterize("Hi", o)).pixels, 40);
    }
    // Characters no installed font has still take room and never crash.
    o.fontName = "DejaVu Sans";
    // A width of 2 is what the margin alone would give.
    EXPECT_GT(rasterize("\xe4\xbd\xa0\xe5\xa5\xbd", o).width, 2u);
}

TEST(KTTextRasterizer, BadRequestsFailWithALogLine)
{
    auto huge = options(100000, 10);
    auto noSize = options();
    noSize.fontSize = 0;
    auto wild = options();
    wild.shadow = true;
    // This is far beyond int, and converting such a float to int is undefined in C++, so the range
    // has to be checked before any conversion.
    wild.shadowDX = 1e30f;
    // The byte 0xff never occurs in UTF-8, and the three-byte case encodes U+D800, a surrogate
    // that UTF-8 forbids even though the byte pattern looks regular.
    struct Case {
        const char* name;
        const char* text;
        KTTextRasterizer::Options o;
    } cases[] = {
        {"null text", nullptr, options()},
        {"ill-formed UTF-8", "H\xff", options()},
        {"encoded surrogate", "\xed\xa0\x80", options()},
        {"font size 0", "Hi", noSize},
        {"box over the limit", "Hi", huge},
        {"shadow offset over the limit", "Hi", wild},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so the null check at the end cannot be met or spoiled by an earlier
        // one.
        KTBitmap bitmap;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(KTTextRasterizer::rasterize(c.text, c.o, bitmap));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Kite: text rasterising failed"),
                  std::string::npos);
        EXPECT_EQ(bitmap.data, nullptr);
    }
}

TEST(KTTextRasterizer, AFontInMemoryDrawsItsOwnGlyphs)
{
    const std::string font = test::writeBlockFont();
    auto o = options();
    o.fontName = "DejaVu Sans"; // does not count
    o.fontSize = 100;
    // At 100 pixels a font unit is a tenth of a pixel; the line is 100 high.
    struct Case {
        const char* name;
        const char* text;
        unsigned width;
    } cases[] = {
        {"letter", "!", 62},
        {"letters and a space", "! !", 152},
        {"ideographs", "\xe4\xb8\x80\xe4\xb8\x81", 202},
        {"a combining mark takes no room", "A\xcc\x81", 62},
        {"a missing character draws the missing glyph", "\xc3\xa9", 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTBitmap bitmap;
        ASSERT_TRUE(KTTextRasterizer::rasterizeWithFont(c.text, o, reinterpret_cast<const unsigned char*>(font.data()),
                                                        font.size(), bitmap));
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, 102u);
        EXPECT_GT(inkOf(bitmap).pixels, 1000);
    }
    // The letter's block stands on the baseline (row 80) from x 10 to 50; its curved top reaches row 10.
    KTBitmap letter;
    ASSERT_TRUE(KTTextRasterizer::rasterizeWithFont("!", o, reinterpret_cast<const unsigned char*>(font.data()),
                                                    font.size(), letter));
    Ink ink = inkOf(letter);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 50);
    // Bottom is exclusive, so the last inked row is 79, directly above the baseline.
    EXPECT_EQ(ink.bottom, 80);
    EXPECT_NEAR(ink.top, 10, 1);
    // The mark is the letter at half size, above the pen (up to row -30: cut off at the top).
    KTBitmap marked;
    ASSERT_TRUE(KTTextRasterizer::rasterizeWithFont("!\xcc\x81", o, reinterpret_cast<const unsigned char*>(font.data()),
                                                    font.size(), marked));
    EXPECT_EQ(inkOf(marked).top, 0);
    // More ink than the letter alone shows that the mark was added and did not replace it.
    EXPECT_GT(inkOf(marked).pixels, ink.pixels);
}

TEST(KTTextRasterizer, FontDataThatIsNoFontFails)
{
    const std::string font = test::writeBlockFont();
    // The last case is a good font cut after 40 bytes: its opening is right, but the data that
    // should follow is missing.
    const std::string cases[] = {std::string(), "not a font", font.substr(0, 40)};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        KTBitmap bitmap;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(KTTextRasterizer::rasterizeWithFont("Hi", options(),
                                                         reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         bytes.size(), bitmap));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Kite: text rasterising failed"), std::string::npos);
        EXPECT_EQ(bitmap.data, nullptr);
    }
}

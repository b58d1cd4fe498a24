/*
 * Expands the glyph bit patterns into one strip of pixels, four bytes each, with the cells side by
 * side in table order. Glyph n therefore starts at x = n * kKTStatsCellWidth, and "0" is in cell
 * 2.
 */
#include "kite/core/director/KTStatsStrip.h"

#include <cstddef>
#include <cstdint>

namespace kite {
namespace {

/// 5 x 7 glyphs, one row per byte (bit 4 is the left column), for ".", "/",
/// "0" to "9".
constexpr uint8_t kGlyphs[12][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}, // .
    {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}, // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
};

/// Each glyph pixel is a square of this many pixels.
constexpr int kDot = 2;
/// Glyph placement in its cell: 10 x 14 pixels, centred.
constexpr int kLeft = (kKTStatsCellWidth - 5 * kDot) / 2;
// The division drops a remainder, so an odd spare pixel ends up below the glyph; a strip lower
// than 14 pixels would make the offset negative.
constexpr int kTop = (kKTStatsStripHeight - 7 * kDot) / 2;

} // namespace

std::vector<unsigned char> ktStatsStripPixels()
{
    std::vector<unsigned char> pixels(std::size_t(kKTStatsStripWidth) * kKTStatsStripHeight * 4, 0);
    for (int glyph = 0; glyph < 12; ++glyph) {
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // Column 0 tests bit 4 and column 4 tests bit 0, so a row of 0x11 sets only the
                // two outer columns. Clear bits keep the zero fill.
                if ((kGlyphs[glyph][row] & (0x10 >> col)) == 0)
                    continue;
                for (int dy = 0; dy < kDot; ++dy) {
                    for (int dx = 0; dx < kDot; ++dx) {
                        const int x = glyph * kKTStatsCellWidth + kLeft + col * kDot + dx;
                        const int y = kTop + row * kDot + dy;
                        unsigned char* p = &pixels[(std::size_t(y) * kKTStatsStripWidth + x) * 4];
                        // All four bytes are equal, so the channel order makes no difference.
                        p[0] = p[1] = p[2] = p[3] = 255;
                    }
                }
            }
        }
    }
    return pixels;
}

} // namespace kite

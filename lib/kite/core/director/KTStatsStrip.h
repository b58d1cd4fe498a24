#pragma once
// The image of the director's statistics labels: a 256 x 32 RGBA strip of
// the characters ".", "/" and "0" to "9", left to right, in 12-pixel cells,
// white on transparent. Drawn by the engine itself (no image file).

#include <vector>

namespace kite {

constexpr int kKTStatsStripWidth = 256;
constexpr int kKTStatsStripHeight = 32;
/// Width of one character's cell, pixels.
constexpr int kKTStatsCellWidth = 12;
/// The character of the first cell.
constexpr char kKTStatsFirstChar = '.';

/// kKTStatsStripWidth x kKTStatsStripHeight RGBA pixels, rows top to bottom.
std::vector<unsigned char> ktStatsStripPixels();

} // namespace kite

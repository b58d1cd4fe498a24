#pragma once
// The AMR-NB file format the recorder writes and the player reads: 8 kHz mono,
// a six-byte "#!AMR\n" header, then frames of 160 samples each.

#include <cstddef>

namespace kite::amr {

constexpr double kSampleRate = 8000;
constexpr char kMagic[] = "#!AMR\n";
constexpr std::size_t kMagicBytes = 6;

} // namespace kite::amr

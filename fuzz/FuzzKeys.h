#pragma once
// The packed-file key and sign of the packed-file target and its seeds
// (made up for fuzzing; no game's key).

namespace kite::fuzz {

inline constexpr const char* kPackedKey = "fuzz-key-0123456";
inline constexpr const char* kPackedSign = "FUZZSIGN";

} // namespace kite::fuzz

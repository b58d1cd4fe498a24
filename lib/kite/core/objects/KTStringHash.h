#pragma once
// The engine's 32-bit type-name hash: class ids (TypeInfo) and the script
// bindings' table from engine type to script class name both use it.

namespace kite {

/// Case-insensitive for ASCII letters: h = 0, then for each byte
/// h = (h × 16777619) XOR toupper(byte), modulo 2^32. "" and null hash to 0.
unsigned int getHashCodeByString(const char* key);

} // namespace kite

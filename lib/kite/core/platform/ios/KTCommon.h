#pragma once
// The engine's two log functions (every log line of the engine goes through
// them) and its version text.

namespace kite {

/// Prints "Kite: " and the formatted text (at most 16384 characters) on one line.
void KTLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Prints a script's log text; texts over 64 KB are cut to 16 KB after a warning.
void KTLuaLog(const char* text);

/// "Kite 1.0.0": the engine's name and version.
const char* kiteVersion();

} // namespace kite

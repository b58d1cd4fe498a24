#pragma once
// Armature runtime objects that a script may construct without their init
// (the bindings ask before each call): what init makes is missing, so a
// call is skipped with a log line instead of reaching null lists.

namespace kite::extension {

/// True when initialised; otherwise logs that className's operation was
/// skipped and returns false.
bool readyOrLogged(bool initialised, const char* className, const char* operation);

} // namespace kite::extension

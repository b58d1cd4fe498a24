#pragma once
// What the fuzz targets share. Each target is one reader of outside data
// (files, downloads, network frames) fed with whatever the fuzzer makes:
// the reader must answer with its content or a clean failure, never a crash,
// a hang or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

struct lua_State;

namespace kite::fuzz {

/// The process's scratch folder (made on first use, removed at exit),
/// installed as the sandbox's bundle, documents and caches folders.
const std::string& scratchFolder();
/// Writes the bytes to the named file in the scratch folder; its full path.
std::string writeInput(const uint8_t* data, size_t size, const std::string& name);
/// The end of a frame: autoreleased objects die.
void endFrame();
/// Runs frames of the main loop (the director's scheduler, then endFrame),
/// a millisecond apart, until done() holds or five seconds have passed;
/// whether it held.
bool runFramesUntil(const std::function<bool()>& done);
/// A Lua state with the standard libraries, made once per process.
lua_State* luaState();
/// Makes a headless GL ES 2.0 context current (once per process, for the
/// rest of it), so that textures upload and shaders compile; whether there
/// is one.
bool glContext();
/// glContext, and on the first call 16 x 16 opaque PNG images of the names
/// written into the bundle: the textures a target's seeds name (files that
/// exist reach code that missing ones do not). Whether there is a context.
bool glContextWithImages(std::initializer_list<const char*> names);

} // namespace kite::fuzz

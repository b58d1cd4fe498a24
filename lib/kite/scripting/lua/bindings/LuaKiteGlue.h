#pragma once
// The hand-written part of the core binding module: operations the script
// interface offers and the engine has no function of that shape for. The
// generated bound functions call them after their argument checks; each is
// short (convert, call, push) and raises no C++ exception.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/ktTypes.h"

struct lua_State;

namespace kite {
class KTArray;
class KTFileUtils;
class KTImage;
class KTObject;
}

namespace kite::glue {

// Colour constructors and comparisons (channels already converted: bytes
// keep the low 8 bits, floats are single precision).
ktColor3B ktc3(unsigned char r, unsigned char g, unsigned char b);
bool ktc3BEqual(const ktColor3B& a, const ktColor3B& b);
ktColor4B ktc4(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
/// Bytes / 255, alpha 1.
ktColor4F ktc4FFromktc3B(const ktColor3B& c);
ktColor4F ktc4f(float r, float g, float b, float a);
/// Each byte / 255.
ktColor4F ktc4FFromktc4B(const ktColor4B& c);
/// Each channel × 255, truncated, low 8 bits (no clamping).
ktColor4B ktc4BFromktc4F(const ktColor4F& c);
/// Exact equality of the four channels.
bool ktc4FEqual(const ktColor4F& a, const ktColor4F& b);

/// Replaces the element at index, always releasing the replaced one (a
/// script cannot take over the array's reference this way).
void replaceObjectAtIndex(KTArray* self, unsigned int index, KTObject* object, bool releaseObject);

KTSize KTSizeMake(float width, float height);
KTRect KTRectMake(float x, float y, float width, float height);

/// Pushes a malloc'ed engine buffer as one string (nil for none or empty),
/// frees it and returns the string's stack index.
int pushBuffer(lua_State* L, unsigned char* data, unsigned long size);

/// Pushes the file's bytes as one string (nil when unreadable or empty) and
/// returns its stack index; the engine's buffer is freed.
int getFileData(KTFileUtils* self, lua_State* L, const char* fileName);
/// The same for one entry of a zip archive.
int getFileDataFromZip(KTFileUtils* self, lua_State* L, const char* zipFilePath,
                       const char* fileName);

/// Decodes image data given as a Lua string (argument 2 of the call): the
/// length must not exceed the string's size, else false and a log line.
bool initWithImageData(KTImage* self, lua_State* L, const char* data, int length, int format,
                       int width, int height, int bitsPerComponent);
/// The pixel at column x, row y (both from 1).
ktColor4B getColor4B(KTImage* self, float x, float y);
ktColor4F getColor4F(KTImage* self, float x, float y);

} // namespace kite::glue

#pragma once
// The hand-written part of the texture bindings: the texture and texture
// cache functions whose script form the engine has no function of that shape
// for. The generated bound functions call them after their argument checks;
// each is short (convert, call) and raises no C++ exception.

struct lua_State;

namespace kite {
class KTImage;
class KTTexture2D;
class KTTextureCache;
struct ktTexParams;
}

namespace kite::glue {

/// Applies the four GL parameters; a null (nil) value is ignored with a log line.
void setTexParameters(KTTexture2D* self, const ktTexParams* texParams);

/// Bits per pixel of any format number: -1 (seen by scripts as 4294967295)
/// outside the known formats 0 .. 9, which the engine's enumeration cannot hold.
int bitsPerPixelForFormat(KTTexture2D* self, int format);

/// addUIImage with the key argument (argument 3) as the script passed it: a
/// nil key reaches the cache as no key (a new texture the script owns).
KTTexture2D* addUIImage(KTTextureCache* self, lua_State* L, KTImage* image, const char* key);

} // namespace kite::glue

/*
 * Converts between script-friendly arguments and the engine's colours, geometry, file buffers and
 * images. Both file readers hand their buffer to pushBuffer, which turns it into a Lua string and
 * ends the buffer's life. The image loader checks the claimed length against the Lua string before
 * the engine reads it, and the pixel readers only pack two coordinates into a point.
 */
#include "kite/scripting/lua/bindings/LuaKiteGlue.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"

#include <cstdlib>

namespace kite::glue {

namespace {

constexpr float kByteScale = 255.f;

unsigned char channelByte(float channel)
{
    // 0.5 gives 127.5 and so 127; 1.1 gives about 280.5, cut to 280, whose low 8 bits are 24, so a
    // channel above 1 wraps round to a dark value.
    return bindings::numberAs<unsigned char>(channel * kByteScale);
}

} // namespace

ktColor3B ktc3(unsigned char r, unsigned char g, unsigned char b)
{
    return ktColor3B{r, g, b};
}

bool ktc3BEqual(const ktColor3B& a, const ktColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

ktColor4B ktc4(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    return ktColor4B{r, g, b, a};
}

ktColor4F ktc4FFromktc3B(const ktColor3B& c)
{
    // The float divisor keeps the division from being an integer one: 51 gives 0.2, not 0.
    return ktColor4F{c.r / kByteScale, c.g / kByteScale, c.b / kByteScale, 1.f};
}

ktColor4F ktc4f(float r, float g, float b, float a)
{
    return ktColor4F{r, g, b, a};
}

ktColor4F ktc4FFromktc4B(const ktColor4B& c)
{
    return ktColor4F{c.r / kByteScale, c.g / kByteScale, c.b / kByteScale, c.a / kByteScale};
}

ktColor4B ktc4BFromktc4F(const ktColor4F& c)
{
    return ktColor4B{channelByte(c.r), channelByte(c.g), channelByte(c.b), channelByte(c.a)};
}

bool ktc4FEqual(const ktColor4F& a, const ktColor4F& b)
{
    // No tolerance is applied, so a colour that went through bytes and back may compare unequal,
    // and a NaN channel equals nothing, not even itself.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void replaceObjectAtIndex(KTArray* self, unsigned int index, KTObject* object, bool /*releaseObject*/)
{
    // The script's flag is ignored and true is passed.
    self->replaceObjectAtIndex(index, object, true);
}

KTSize KTSizeMake(float width, float height)
{
    return KTSize(width, height);
}

KTRect KTRectMake(float x, float y, float width, float height)
{
    return KTRect(x, y, width, height);
}

int pushBuffer(lua_State* L, unsigned char* data, unsigned long size)
{
    // The explicit size keeps zero bytes inside the data, where a C-string push would stop at the
    // first one.
    if (data != nullptr && size > 0)
        lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    else
        lua_pushnil(L);
    // lua_pushlstring has made its own copy by now, so the buffer can go; freeing null does
    // nothing. The caller must not use data afterwards.
    std::free(data);
    return lua_gettop(L);
}

int getFileData(KTFileUtils* self, lua_State* L, const char* fileName)
{
    // Starting from 0 makes a read that sets no size come out as nil.
    unsigned long size = 0;
    unsigned char* data = self->getFileData(fileName, "rb", &size);
    return pushBuffer(L, data, size);
}

int getFileDataFromZip(KTFileUtils* self, lua_State* L, const char* zipFilePath,
                       const char* fileName)
{
    unsigned long size = 0;
    unsigned char* data = self->getFileDataFromZip(zipFilePath, fileName, &size);
    return pushBuffer(L, data, size);
}

bool initWithImageData(KTImage* self, lua_State* L, const char* data, int length, int format,
                       int width, int height, int bitsPerComponent)
{
    // The data is argument 2 of the call; only a string has a known size.
    const size_t available = lua_type(L, 2) == LUA_TSTRING ? lua_objlen(L, 2) : 0;
    // The sign is tested before the cast, which would turn a negative length into a huge one. For
    // a 10-byte string a length of 10 passes and 12 is refused; an argument that is not a string
    // counts as 0 bytes, so every length fails.
    if (length <= 0 || static_cast<size_t>(length) > available) {
        KTLog("KTImage:initWithImageData: length %d does not fit the %zu bytes given", length,
              available);
        return false;
    }
    return self->initWithImageData(data, length, static_cast<KTImage::EImageFormat>(format), width,
                                   height, bitsPerComponent);
}

ktColor4B getColor4B(KTImage* self, float x, float y)
{
    return self->getColor4B(KTPoint(x, y));
}

ktColor4F getColor4F(KTImage* self, float x, float y)
{
    return self->getColor4F(KTPoint(x, y));
}

} // namespace kite::glue

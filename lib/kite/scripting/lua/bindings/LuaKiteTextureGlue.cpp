/*
 * Lets scripts pass nil parameters, unknown pixel format numbers and a nil cache key by sorting
 * them out before the engine is called.
 */
#include "kite/scripting/lua/bindings/LuaKiteTextureGlue.h"

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <lua.hpp>

namespace kite::glue {

namespace {

/// Stack index of the key argument of KTTextureCache:addUIImage (self, image, key).
constexpr int kAddUIImageKeyIndex = 3;

} // namespace

void setTexParameters(KTTexture2D* self, const ktTexParams* texParams)
{
    if (texParams == nullptr) {
        KTLog("KTTexture2D:setTexParameters: nil parameters were ignored");
        return;
    }
    self->setTexParameters(*texParams);
}

int bitsPerPixelForFormat(KTTexture2D*, int format)
{
    // Tested before the cast, so 10 gives -1 and never becomes an enumeration value.
    if (format < kKTTexture2DPixelFormat_RGBA8888 || format > kKTTexture2DPixelFormat_PVRTC2)
        return -1;
    return KTTexture2D::bitsPerPixelForFormat(static_cast<KTTexture2DPixelFormat>(format));
}

KTTexture2D* addUIImage(KTTextureCache* self, lua_State* L, KTImage* image, const char* key)
{
    // The stack is asked because key alone need not show that the script passed nil.
    return self->addUIImage(image, lua_isnil(L, kAddUIImageKeyIndex) ? nullptr : key);
}

} // namespace kite::glue

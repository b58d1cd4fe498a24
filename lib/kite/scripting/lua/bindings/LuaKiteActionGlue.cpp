/*
 * Adapts action, animation and point-array calls to the types and results scripts get. The copies
 * downcast what copy() returns, the tint narrows its integers to 16 bits, and the point-array
 * reads deal with an empty array before they touch an element.
 */
#include "kite/scripting/lua/bindings/LuaKiteActionGlue.h"

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/actions/KTPointArray.h"
#include "kite/core/actions/KTTintBy.h"
#include "kite/core/sprite_nodes/KTAnimation.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"

namespace kite::glue {

namespace {

/// The low 16 bits of value read as a signed number.
GLshort lowSigned16(int value)
{
    // 40000 is not below 0x8000, so it becomes 40000 - 65536 = -25536; -1 masks to 65535 and comes
    // back as -1.
    const int low = value & 0xffff;
    return static_cast<GLshort>(low >= 0x8000 ? low - 0x10000 : low);
}

} // namespace

KTFiniteTimeAction* copyAction(KTFiniteTimeAction* self)
{
    return static_cast<KTFiniteTimeAction*>(self->copy());
}

KTActionInterval* copyInterval(KTActionInterval* self)
{
    return static_cast<KTActionInterval*>(self->copy());
}

KTAnimation* copyAnimation(KTAnimation* self)
{
    return static_cast<KTAnimation*>(self->copy());
}

KTTintBy* createTintBy(float duration, int deltaRed, int deltaGreen, int deltaBlue)
{
    return KTTintBy::create(duration, lowSigned16(deltaRed), lowSigned16(deltaGreen), lowSigned16(deltaBlue));
}

KTPoint pointArrayGet(KTPointArray* self, lua_State* L, unsigned int index)
{
    // With a size of 0 no index fits, so the error leaves here and get() is not reached.
    if (self->count() == 0)
        bindings::checkIndex(L, index, 0, false, "get");
    return self->get(index);
}

int pointArrayFetchPoints(KTPointArray* self, lua_State* L)
{
    if (self->count() == 0)
        lua_pushnil(L);
    else
        bindings::pushValue(L, self->get(0), "KTPoint");
    return lua_gettop(L);
}

} // namespace kite::glue

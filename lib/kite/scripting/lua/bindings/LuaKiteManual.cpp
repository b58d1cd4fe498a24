/*
 * Adds hand-written methods to already registered classes. The point and size setters share
 * setTwoForms, which checks the arguments, builds one value from either form, resolves self and
 * only then applies the value through a small per-class function. The platform query follows the
 * same order of checks. The open function at the end ties each Lua name to its C function.
 */
#include "kite/scripting/lua/bindings/LuaKiteManual.h"

#include "kite/core/actions/KTLens3D.h"
#include "kite/core/actions/KTRipple3D.h"
#include "kite/core/actions/KTTwirl.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/platform/ios/KTApplication.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"

namespace kite {

namespace {

using bindings::isNoObject;
using bindings::isNumber;
using bindings::isSelf;

/// The messages of one Lua function (static text).
struct Messages {
    // Raised when neither argument form matches; tolua_error gets the tolua_Error details with it.
    const char* badArguments;
    // Raised when the arguments pass but self holds no object.
    const char* deadSelf;
};

/// A setter that takes a point or a size in two forms: two numbers (tried
/// first), or one value of valueType. Both end in apply(self, value).
/// Nothing with a destructor lives across the tolua_error calls.
template <typename Self, typename Value>
int setTwoForms(lua_State* L, const char* type, const char* valueType, const Messages& messages,
                void (*apply)(Self*, const Value&))
{
    tolua_Error err;
    Value value;
    // Index 1 is self, so the two numbers are 2 and 3 and index 4 must be empty. When this form
    // fails, the next one runs its checks with the same err, so the reported error comes from the
    // last check that failed.
    if (isSelf(L, type, &err) && isNumber(L, 2, 0, &err) && isNumber(L, 3, 0, &err) && isNoObject(L, 4, &err)) {
        value = Value(bindings::numberAs<float>(lua_tonumber(L, 2)), bindings::numberAs<float>(lua_tonumber(L, 3)));
    } else if (isSelf(L, type, &err) && !tolua_isvaluenil(L, 2, &err) && bindings::isValue(L, 2, valueType, 0, &err)
               && isNoObject(L, 3, &err)) {
        // Nil has been refused above, so the dereference has a value behind it. The copy leaves
        // apply independent of the Lua object.
        value = *bindings::toValue<Value>(L, 2, nullptr);
    } else {
        // tolua_error leaves by a Lua error, normally a longjmp that skips destructors, so the
        // return below only satisfies the compiler.
        tolua_error(L, messages.badArguments, &err);
        return 0;
    }
    Self* self = bindings::selfObject<Self>(L);
    // The error does not come back, which keeps a null self from reaching apply.
    if (self == nullptr)
        tolua_error(L, messages.deadSelf, nullptr);
    apply(self, value);
    return 0;
}

int nodeSetAnchorPoint(lua_State* L)
{
    // The lambda captures nothing, so it converts to the plain function pointer setTwoForms takes;
    // a capture would break that.
    return setTwoForms<KTNode, KTPoint>(
        L, "KTNode", "KTPoint",
        {"#ferror in function 'setAnchorPoint'.", "invalid 'self' in function 'setAnchorPoint'"},
        [](KTNode* node, const KTPoint& point) { node->setAnchorPoint(point); });
}

int nodeSetContentSize(lua_State* L)
{
    return setTwoForms<KTNode, KTSize>(
        L, "KTNode", "const KTSize",
        {"#ferror in function 'setContentSize'.", "invalid 'self' in function 'setContentSize'"},
        [](KTNode* node, const KTSize& size) { node->setContentSize(size); });
}

constexpr Messages kSetPosition = {"#ferror in function 'setPosition'.", "invalid 'self' in function 'setPosition'"};

// A lua_CFunction takes only the state, so each effect needs its own small function below to
// supply the class and its Lua type name.
template <typename Effect> int effectSetPosition(lua_State* L, const char* type)
{
    return setTwoForms<Effect, KTPoint>(L, type, "KTPoint", kSetPosition,
                                        [](Effect* effect, const KTPoint& centre) { effect->setPosition(centre); });
}

int lens3DSetPosition(lua_State* L)
{
    return effectSetPosition<KTLens3D>(L, "KTLens3D");
}

int ripple3DSetPosition(lua_State* L)
{
    return effectSetPosition<KTRipple3D>(L, "KTRipple3D");
}

int twirlSetPosition(lua_State* L)
{
    return effectSetPosition<KTTwirl>(L, "KTTwirl");
}

/// True on the two platforms the game ships on (iPhone and iPad).
int applicationIsIOS64bit(lua_State* L)
{
    tolua_Error err;
    if (!isSelf(L, "KTApplication", &err) || !isNoObject(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'isIOS64bit'.", &err);
        return 0;
    }
    if (bindings::selfPointer(L) == nullptr)
        tolua_error(L, "invalid 'self' in function 'isIOS64bit'", nullptr);
    // Self is only checked; the platform is read from the shared application, whichever object the
    // call was made on.
    const TargetPlatform platform = KTApplication::sharedApplication()->getTargetPlatform();
    lua_pushboolean(L, platform == kTargetIphone || platform == kTargetIpad);
    return 1;
}

} // namespace

} // namespace kite

int tolua_KiteManual_open(lua_State* L)
{
    using namespace kite;
    using bindings::registerMethodsInto;
    // The names here are the ones scripts call; they should match those in the error messages
    // above.
    registerMethodsInto(L, "KTNode", {{"setAnchorPoint", nodeSetAnchorPoint}, {"setContentSize", nodeSetContentSize}});
    registerMethodsInto(L, "KTLens3D", {{"setPosition", lens3DSetPosition}});
    registerMethodsInto(L, "KTRipple3D", {{"setPosition", ripple3DSetPosition}});
    registerMethodsInto(L, "KTTwirl", {{"setPosition", twirlSetPosition}});
    registerMethodsInto(L, "KTApplication", {{"isIOS64bit", applicationIsIOS64bit}});
    return 0;
}

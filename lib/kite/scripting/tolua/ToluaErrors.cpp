// The errors of the generated bindings. A message starting with "#f" is
// about an argument, "#v" about a value assigned to a variable; the rest of
// it is the headline, followed by what was given and what was expected.
// Any other message is raised as it stands (never read as a format).
#include "kite/scripting/tolua/ToluaState.h"

void tolua_error(lua_State* L, const char* msg, tolua_Error* err)
{
    if (msg[0] != '#') {
        luaL_error(L, "%s", msg);
        return;
    }
    // Only "#f" and "#v" are marks; any other is no error at all.
    if (msg[1] != 'f' && msg[1] != 'v')
        return;
    // A marked message without its record: nothing to describe.
    if (err == nullptr) {
        luaL_error(L, "%s", msg + 2);
        return;
    }
    const char* expected = err->type;
    const char* provided = tolua_typename(L, err->index);
    const char* headline = msg + 2;
    if (msg[1] == 'f') {
        if (err->array)
            luaL_error(L, "%s\n     argument #%d is array of '%s'; array of '%s' expected.\n", headline,
                       err->index, provided, expected);
        luaL_error(L, "%s\n     argument #%d is '%s'; '%s' expected.\n", headline, err->index, provided,
                   expected);
    }
    if (err->array)
        luaL_error(L, "%s\n     value is array of '%s'; array of '%s' expected.\n", headline, provided, expected);
    luaL_error(L, "%s\n     value is '%s'; '%s' expected.\n", headline, provided, expected);
}

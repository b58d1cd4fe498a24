// The binding runtime's own conventions, as the generated bindings and the
// scripts rely on them: type names, argument checks and the error texts they
// lead to, registration of modules, classes, variables and arrays, boxing of
// native addresses, collection, peers and the tolua table's functions. The
// texts are the ones scripts have always seen.
#include <tolua++.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

// The value serves both as the field that scripts read and write and as the mark that collect
// leaves behind.
struct Native {
    double value = 0;
};

// Static storage gives each slot a fixed address of its own and means that collection has nothing
// to free. The objects outlive the Lua state of each test, so reset has to restore them.
Native s_objects[4];
double s_moduleValue = 1.5;
double s_array[3] = {10, 20, 30};
int s_collected = 0;

// The kind of tolua_Error check a probe function runs (upvalue 1) and its
// def flag (upvalue 2).
enum Check { kNoObj, kValue, kValueNil, kBoolean, kNumber, kString, kTable, kUserdata, kUsertype, kUsertable,
             kNumberArray, kStringArray, kBooleanArray, kTableArray, kUserdataArray, kUsertypeArray };

// The record is printed as it stands. A check that fails without filling it, as tolua_isvaluenil
// does, therefore shows as "no 0 0 (null)", because runCheck zeroes the record first.
std::string describe(int ok, const tolua_Error& err)
{
    if (ok)
        return "ok";
    return "no " + std::to_string(err.index) + " " + std::to_string(err.array) + " " + (err.type != nullptr ? err.type : "(null)");
}

// probe.<check>(value, type): runs the check on argument 1 and returns "ok"
// or "no <index> <array> <type>". The type argument (for user types) is
// read before the check, so argument 1 may be absent only for checks
// without one.
int runCheck(lua_State* L)
{
    const auto check = static_cast<Check>(lua_tointeger(L, lua_upvalueindex(1)));
    const int def = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    // Copied into a std::string because the cut below takes the Lua string off the stack, after
    // which the collector may free it.
    const std::string type = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
    // Cuts the stack only when there is more than one argument. An unconditional lua_settop to 1
    // would push nil where the script passed nothing, and the checks tell those two apart: noobj()
    // is "ok", noobj(nil) is not.
    if (lua_gettop(L) > 1)
        lua_settop(L, 1);
    tolua_Error err{};
    int ok = 0;
    switch (check) {
    case kNoObj: ok = tolua_isnoobj(L, 1, &err); break;
    case kValue: ok = tolua_isvalue(L, 1, def, &err); break;
    case kValueNil: ok = tolua_isvaluenil(L, 1, &err); break;
    case kBoolean: ok = tolua_isboolean(L, 1, def, &err); break;
    case kNumber: ok = tolua_isnumber(L, 1, def, &err); break;
    case kString: ok = tolua_isstring(L, 1, def, &err); break;
    case kTable: ok = tolua_istable(L, 1, def, &err); break;
    case kUserdata: ok = tolua_isuserdata(L, 1, def, &err); break;
    case kUsertype: ok = tolua_isusertype(L, 1, type.c_str(), def, &err); break;
    case kUsertable: ok = tolua_isusertable(L, 1, type.c_str(), def, &err); break;
    // The array checks ask for two elements, so {1, 2} passes and {1} fails at the missing second
    // one, unless def is set.
    case kNumberArray: ok = tolua_isnumberarray(L, 1, 2, def, &err); break;
    case kStringArray: ok = tolua_isstringarray(L, 1, 2, def, &err); break;
    case kBooleanArray: ok = tolua_isbooleanarray(L, 1, 2, def, &err); break;
    case kTableArray: ok = tolua_istablearray(L, 1, 2, def, &err); break;
    case kUserdataArray: ok = tolua_isuserdataarray(L, 1, 2, def, &err); break;
    case kUsertypeArray: ok = tolua_isusertypearray(L, 1, type.c_str(), 2, def, &err); break;
    }
    // lua_pushstring copies the text before the temporary string is destroyed at the end of the
    // statement.
    lua_pushstring(L, describe(ok, err).c_str());
    return 1;
}

// probe.typename(...): the type name of argument 1.
int typeName(lua_State* L)
{
    lua_pushstring(L, tolua_typename(L, 1));
    return 1;
}

// probe.error(message, index, array, type, ...): tolua_error with that
// error record; index counts from the first argument.
int raise(lua_State* L)
{
    // The message, index, array flag and type take up arguments 1 to 4, so the value complained
    // about is normally argument 5, and the cases pass 5 as the index. An index of 6 with four
    // arguments points past the end of the stack.
    tolua_Error err{static_cast<int>(lua_tointeger(L, 2)), static_cast<int>(lua_tointeger(L, 3)),
                    lua_tostring(L, 4)};
    // Without a type argument the record is left out altogether and the message stands alone.
    tolua_error(L, lua_tostring(L, 1), err.type != nullptr ? &err : nullptr);
    return 0;
}

// probe.push(slot, type): the address of s_objects[slot] under the type.
int push(lua_State* L)
{
    const int slot = static_cast<int>(lua_tointeger(L, 1));
    // A negative slot stands for a null address, which arrives in Lua as nil.
    tolua_pushusertype(L, slot < 0 ? nullptr : &s_objects[slot], lua_tostring(L, 2));
    return 1;
}

// probe.slot(value): which of s_objects the value holds (-1 for none).
int slot(lua_State* L)
{
    // For nil the address is null, which equals none of the slots, so the result is -1.
    void* address = tolua_tousertype(L, 1, nullptr);
    for (int i = 0; i < 4; ++i) {
        if (address == &s_objects[i]) {
            lua_pushinteger(L, i);
            return 1;
        }
    }
    lua_pushinteger(L, -1);
    return 1;
}

// probe.own(value): tolua_register_gc.
int own(lua_State* L)
{
    // Gives 1 when the value becomes owned by this call and 0 when it was owned before, so two
    // calls in a row read "10".
    lua_pushinteger(L, tolua_register_gc(L, 1));
    return 1;
}

// probe.conversions(...): what the to* functions give for argument 1
// (absent: the defaults).
int conversions(lua_State* L)
{
    // The defaults 7, "def", 1, 9 and the address of the last slot are chosen to show up in the
    // text. An absent argument gives "7.000000|def|1|9|def". An explicit nil counts as present and
    // is converted, giving "0.000000|null|0|1|other", where the 1 from tolua_tovalue is the
    // argument's stack index.
    std::string text = std::to_string(tolua_tonumber(L, 1, 7)) + "|";
    const char* s = tolua_tostring(L, 1, "def");
    // tolua_tostring gives null for values that have no text, such as nil or false, and a
    // std::string must not be built from null.
    text += (s != nullptr ? s : "null");
    text += "|" + std::to_string(tolua_toboolean(L, 1, 1)) + "|" + std::to_string(tolua_tovalue(L, 1, 9));
    text += "|" + std::string(tolua_touserdata(L, 1, &s_objects[3]) == &s_objects[3] ? "def" : "other");
    lua_pushstring(L, text.c_str());
    return 1;
}

// probe.pushes(): one of each plain push.
int pushes(lua_State* L)
{
    // With argument 8 the six results are true, 2.5, nil, "s", nil and 8: a null string and a null
    // userdata both turn into nil. The last push copies stack index 1, so the caller has to pass
    // an argument, or the boolean pushed first would be copied instead.
    tolua_pushboolean(L, 5);
    tolua_pushnumber(L, 2.5);
    tolua_pushstring(L, nullptr);
    tolua_pushstring(L, "s");
    tolua_pushuserdata(L, nullptr);
    tolua_pushvalue(L, 1);
    return 6;
}

int collect(lua_State* L)
{
    // Runs from the garbage collector for owned values. It counts the call and marks the object
    // with -1 instead of deleting it, since the objects are statics.
    ++s_collected;
    static_cast<Native*>(tolua_tousertype(L, 1, nullptr))->value = -1;
    return 0;
}

int getValue(lua_State* L)
{
    tolua_pushnumber(L, s_moduleValue);
    return 1;
}

int setValue(lua_State* L)
{
    tolua_Error err{};
    // A setter receives the owner at index 1 and the new value at index 2. The #v prefix selects
    // the wording "value is ...", and tolua_error does not return, so a refused value leaves
    // s_moduleValue as it was.
    if (!tolua_isnumber(L, 2, 0, &err))
        tolua_error(L, "#vinvalid type in variable assignment.", &err);
    s_moduleValue = tolua_tonumber(L, 2, 0);
    return 0;
}

int getField(lua_State* L)
{
    // Serves both field and readOnly, so the two names read the same native value.
    tolua_pushnumber(L, static_cast<Native*>(tolua_tousertype(L, 1, nullptr))->value);
    return 1;
}

int setField(lua_State* L)
{
    static_cast<Native*>(tolua_tousertype(L, 1, nullptr))->value = tolua_tonumber(L, 2, 0);
    return 0;
}

int getArray(lua_State* L)
{
    // Index 1 is the array's own table, index 2 the subscript. It is used unshifted, so items[0]
    // is 10 and items[1] is 20.
    const int index = static_cast<int>(tolua_tonumber(L, 2, 0));
    // tolua_error leaves the function, which keeps the access below within the three elements.
    // Index 3 is the first one refused.
    if (index < 0 || index >= 3)
        tolua_error(L, "array indexing out of range.", nullptr);
    tolua_pushnumber(L, s_array[index]);
    return 1;
}

int setArray(lua_State* L)
{
    const int index = static_cast<int>(tolua_tonumber(L, 2, 0));
    if (index < 0 || index >= 3)
        tolua_error(L, "array indexing out of range.", nullptr);
    // The value comes third, after the table and the subscript. It is converted without a type
    // check, so assigning a string raises no error.
    s_array[index] = tolua_tonumber(L, 3, 0);
    return 0;
}

int name(lua_State* L)
{
    // The text names the class that owns the method, so a call on a Derived object shows that the
    // inherited one was reached.
    lua_pushstring(L, "Base.name");
    return 1;
}

int add(lua_State* L)
{
    // Ignores its operands. Registered as .add, tolua++'s name for the + operator, it makes o + 1
    // give "added".
    lua_pushstring(L, "added");
    return 1;
}

// Expects the probe table on top of the stack and leaves it there. The closure takes the two
// integers as upvalues 1 and 2, the order in which runCheck reads them, and is then on top itself,
// which puts the table at -2.
void registerProbe(lua_State* L, const char* name, Check check, int def)
{
    lua_pushinteger(L, check);
    lua_pushinteger(L, def);
    lua_pushcclosure(L, runCheck, 2);
    lua_setfield(L, -2, name);
}

// Gives each test a new Lua state with a small class tree, two modules and the global table probe,
// through which scripts call the C functions above. Tests are mostly tables of Case entries, run
// by expectAll through evaluate. The native objects are statics shared by the tests, which is why
// SetUp ends with reset.
class ToluaRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        tolua_open(L);
        // The type names have to exist before tolua_cclass refers to them.
        tolua_usertype(L, "Base");
        tolua_usertype(L, "Derived");
        tolua_usertype(L, "Other");
        // The 1 gives the global table support for variables, which rootValue below needs, since
        // reads and writes of it have to reach getValue and setValue.
        tolua_module(L, nullptr, 1);
        tolua_beginmodule(L, nullptr);
        tolua_variable(L, "rootValue", getValue, setValue);
        tolua_cclass(L, "Base", "Base", "", collect);
        // Opens Base so that the members up to the matching tolua_endmodule go into its table.
        // readOnly has no setter, and the cases show what assigning to it does.
        tolua_beginmodule(L, "Base");
        tolua_function(L, "name", name);
        tolua_function(L, ".add", add);
        tolua_variable(L, "field", getField, setField);
        tolua_variable(L, "readOnly", getField, nullptr);
        tolua_array(L, "items", getArray, setArray);
        tolua_constant(L, "LIMIT", 3);
        tolua_endmodule(L);
        // Derived gets no members of its own, so the field and method its objects show come from
        // Base.
        tolua_cclass(L, "Derived", "Derived", "Base", collect);
        // Other has no collector, and the cases check that its const variant has none either.
        tolua_cclass(L, "Other", "Other", "", nullptr);
        tolua_module(L, "mod", 1);
        tolua_beginmodule(L, "mod");
        tolua_variable(L, "value", getValue, setValue);
        tolua_variable(L, "fixed", getValue, nullptr);
        tolua_array(L, "items", getArray, setArray);
        tolua_constant(L, "ANSWER", 42);
        tolua_endmodule(L);
        // Declared without variable support, so plain has no metatable, unlike mod.
        tolua_module(L, "plain", 0);
        // Closes the global module opened at the start. plain was declared but not begun, so it
        // has no end of its own.
        tolua_endmodule(L);
        lua_settop(L, 0);

        // The new table stays on top of the stack through both loops, until it is stored as the
        // global probe.
        lua_newtable(L);
        const std::pair<const char*, lua_CFunction> functions[] = {
            {"typename", typeName}, {"error", raise}, {"push", push}, {"slot", slot}, {"own", own},
            {"conversions", conversions}, {"pushes", pushes}};
        for (const auto& [fname, fn] : functions) {
            lua_pushcfunction(L, fn);
            lua_setfield(L, -2, fname);
        }
        const std::pair<const char*, Check> checks[] = {
            {"noobj", kNoObj}, {"value", kValue}, {"valuenil", kValueNil}, {"boolean", kBoolean},
            {"number", kNumber}, {"string", kString}, {"table", kTable}, {"userdata", kUserdata},
            {"usertype", kUsertype}, {"usertable", kUsertable}, {"numberarray", kNumberArray},
            {"stringarray", kStringArray}, {"booleanarray", kBooleanArray}, {"tablearray", kTableArray},
            {"userdataarray", kUserdataArray}, {"usertypearray", kUsertypeArray}};
        for (const auto& [cname, check] : checks) {
            // Each check is registered twice, once as itself with def 0 and once with the suffix
            // _def and def 1. The pair number and number_def, for example, differs in whether an
            // absent argument is accepted.
            registerProbe(L, cname, check, 0);
            registerProbe(L, (std::string(cname) + "_def").c_str(), check, 1);
        }
        lua_setglobal(L, "probe");
        reset();
    }

    /// Each case starts from the same values, with no userdata left over
    /// from the one before.
    void reset()
    {
        // Collection comes first because it may run collect for values owned by the previous case,
        // which changes s_collected and sets objects to -1. Done after the assignments, it would
        // spoil the values just restored.
        lua_gc(L, LUA_GCCOLLECT, 0);
        for (Native& object : s_objects)
            object.value = 0;
        s_moduleValue = 1.5;
        s_array[0] = 10;
        s_array[1] = 20;
        s_array[2] = 30;
        s_collected = 0;
    }

    // Closing the state also finalizes owned values that are still alive. They touch nothing but
    // the statics, which the next SetUp restores.
    void TearDown() override { lua_close(L); }

    /// The chunk's first result as text, or "error: <message>".
    std::string evaluate(const std::string& chunk)
    {
        // luaL_loadstring uses the source as the chunk name, so errors with a position start with
        // the shortened text of the chunk, and editing the start of a case changes its expected
        // message. One result is requested: further ones are dropped, and a chunk that returns
        // nothing gives nil.
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string message = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return message;
        }
        // Turns the result into a string first, so that nil, booleans and userdata can be compared
        // as text too.
        luaL_tolstring_fallback();
        std::string text = lua_tostring(L, -1);
        // Clears the stack after the text was copied, because the pointer from lua_tostring
        // belongs to the value removed here.
        lua_settop(L, 0);
        return text;
    }

    // Replaces the value on top of the stack with its text, using the global tostring so that
    // __tostring is honoured. The function is pushed last and then moved below the value, because
    // lua_call expects it under its argument.
    void luaL_tolstring_fallback()
    {
        lua_getglobal(L, "tostring");
        lua_insert(L, -2);
        lua_call(L, 1, 1);
    }

    // A chunk and the text that evaluate must return for it, which for a failing chunk begins with
    // "error: ".
    struct Case {
        const char* chunk;
        const char* expected;
    };

    void expectAll(const Case* cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            // Restores the native values but not the Lua side. Globals, class and module tables or
            // metatables changed by one case stay changed for the later cases of the same test, so
            // the order of the entries can matter.
            reset();
            EXPECT_EQ(cases[i].expected, evaluate(cases[i].chunk)) << cases[i].chunk;
        }
    }
    // Takes the count from the array type, so a case added to a table is run without a number to
    // keep in step.
    template <size_t N> void expectAll(const Case (&cases)[N]) { expectAll(cases, N); }

    lua_State* L = nullptr;
};

// Class tables are named "class Base", while a module is just a "table". A userdata without a
// metatable is "userdata", and one whose metatable is not a registered type is "[undefined]".
TEST_F(ToluaRuntimeTest, TypeNames)
{
    const Case cases[] = {
        {"return probe.typename()", "[no object]"},
        {"return probe.typename(nil)", "nil"},
        {"return probe.typename(1)", "number"},
        {"return probe.typename('1')", "string"},
        {"return probe.typename(true)", "boolean"},
        {"return probe.typename(print)", "function"},
        {"return probe.typename({})", "table"},
        {"return probe.typename(Base)", "class Base"},
        {"return probe.typename(Derived)", "class Derived"},
        {"return probe.typename(mod)", "table"},
        {"return probe.typename(probe.push(0, 'Base'))", "Base"},
        {"return probe.typename(probe.push(1, 'const Derived'))", "const Derived"},
        {"return probe.typename(newproxy())", "userdata"},
        {"return probe.typename(newproxy(true))", "[undefined]"},
        {"return probe.typename(coroutine.create(function() end))", "thread"},
    };
    expectAll(cases);
}

// The two characters at the start of the message choose the form: #f describes an argument, #v an
// assigned value, and another letter after # leaves nil as the error. Text without # is passed on
// unchanged, even with a percent sign in it. The array flag adds "array of" on both sides of the
// comparison.
TEST_F(ToluaRuntimeTest, ErrorTexts)
{
    const Case cases[] = {
        {"return select(2, pcall(probe.error, '#ferror in function \\'f\\'.', 5, 0, 'number', nil))",
         "error in function 'f'.\n     argument #5 is 'nil'; 'number' expected.\n"},
        {"return select(2, pcall(probe.error, '#ferror in function \\'f\\'.', 6, 0, 'Base'))",
         "error in function 'f'.\n     argument #6 is '[no object]'; 'Base' expected.\n"},
        {"return select(2, pcall(probe.error, '#ferror in function \\'f\\'.', 5, 1, 'number', {}))",
         "error in function 'f'.\n     argument #5 is array of 'table'; array of 'number' expected.\n"},
        {"return select(2, pcall(probe.error, '#vinvalid type in variable assignment.', 5, 0, 'number', 's'))",
         "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n"},
        {"return select(2, pcall(probe.error, '#vinvalid type.', 5, 1, 'number', {}))",
         "invalid type.\n     value is array of 'table'; array of 'number' expected.\n"},
        {"return select(2, pcall(probe.error, \"invalid 'self' in function 'g'\"))",
         "invalid 'self' in function 'g'"},
        {"return select(2, pcall(probe.error, '#xodd', 5, 0, 'number', 1))", "nil"},
        {"return select(2, pcall(probe.error, 'with %d percent'))", "with %d percent"},
        {"return select(2, pcall(probe.error, '#ferror.', 5, 0, 'number', probe.push(0, 'Derived')))",
         "error.\n     argument #5 is 'Derived'; 'number' expected.\n"},
    };
    expectAll(cases);
}

// def excuses an absent argument but not nil: number_def() is "ok" and number_def(nil) is not.
// Without def, nil still passes as a value, boolean, string, userdata or usertype, but not as a
// number, table or usertable.
TEST_F(ToluaRuntimeTest, ArgumentChecks)
{
    // Objects may be used as their base class and may gain const, but not lose it: Base fits const
    // Base, const Base does not fit Base. usertable is stricter about inheritance and refuses
    // Derived for Base. A bad array element is reported with the array flag set and the element
    // type, whereas a value that is no table at all gives "no 1 0 table".
    const Case cases[] = {
        {"return probe.noobj()", "ok"},
        {"return probe.noobj(nil)", "no 1 0 [no object]"},
        {"return probe.value()", "no 1 0 value"},
        {"return probe.value_def()", "ok"},
        {"return probe.value(nil)", "ok"},
        {"return probe.valuenil()", "no 0 0 (null)"},
        {"return probe.valuenil(nil)", "ok"},
        {"return probe.valuenil(1)", "no 0 0 (null)"},
        {"return probe.boolean(true)", "ok"},
        {"return probe.boolean(nil)", "ok"},
        {"return probe.boolean(0)", "no 1 0 boolean"},
        {"return probe.boolean()", "no 1 0 boolean"},
        {"return probe.boolean_def()", "ok"},
        {"return probe.number(1)", "ok"},
        {"return probe.number('12')", "ok"},
        {"return probe.number('x')", "no 1 0 number"},
        {"return probe.number(nil)", "no 1 0 number"},
        {"return probe.number_def()", "ok"},
        {"return probe.number_def(nil)", "no 1 0 number"},
        {"return probe.string('s')", "ok"},
        {"return probe.string(3)", "ok"},
        {"return probe.string(nil)", "ok"},
        {"return probe.string({})", "no 1 0 string"},
        {"return probe.table({})", "ok"},
        {"return probe.table(nil)", "no 1 0 table"},
        {"return probe.table_def()", "ok"},
        {"return probe.userdata(newproxy())", "ok"},
        {"return probe.userdata(nil)", "ok"},
        {"return probe.userdata(1)", "no 1 0 userdata"},
        {"return probe.usertype(probe.push(0, 'Base'), 'Base')", "ok"},
        {"return probe.usertype(probe.push(0, 'Derived'), 'Base')", "ok"},
        {"return probe.usertype(probe.push(0, 'Base'), 'const Base')", "ok"},
        {"return probe.usertype(probe.push(0, 'const Base'), 'Base')", "no 1 0 Base"},
        {"return probe.usertype(probe.push(0, 'const Derived'), 'const Base')", "ok"},
        {"return probe.usertype(probe.push(0, 'Base'), 'Derived')", "no 1 0 Derived"},
        {"return probe.usertype(probe.push(0, 'Other'), 'Base')", "no 1 0 Base"},
        {"return probe.usertype(nil, 'Base')", "ok"},
        {"return probe.usertype({}, 'Base')", "no 1 0 Base"},
        {"return probe.usertype(newproxy(true), 'Base')", "no 1 0 Base"},
        {"return probe.usertype(3, 'Base')", "no 1 0 Base"},
        {"local t = {} tolua.inherit(t, probe.push(0, 'Derived')) return probe.usertype(t, 'Base')", "ok"},
        {"return probe.usertable(Base, 'Base')", "ok"},
        {"return probe.usertable(Base, 'const Base')", "ok"},
        {"return probe.usertable(Derived, 'Base')", "no 1 0 Base"},
        {"return probe.usertable(nil, 'Base')", "no 1 0 Base"},
        {"return probe.usertable(probe.push(0, 'Base'), 'Base')", "no 1 0 Base"},
        {"return probe.numberarray({1, 2})", "ok"},
        {"return probe.numberarray({1})", "no 1 1 number"},
        {"return probe.numberarray_def({1})", "ok"},
        {"return probe.numberarray(5)", "no 1 0 table"},
        {"return probe.stringarray({'a', 2})", "ok"},
        {"return probe.stringarray({'a', {}})", "no 1 1 string"},
        {"return probe.booleanarray({true, 1})", "no 1 1 boolean"},
        {"return probe.tablearray({{}, {}})", "ok"},
        {"return probe.tablearray({{}})", "no 1 1 table"},
        {"return probe.userdataarray({newproxy(), 1})", "no 1 1 userdata"},
        {"return probe.usertypearray({probe.push(0, 'Base'), probe.push(1, 'Derived')}, 'Base')", "ok"},
        {"return probe.usertypearray({probe.push(0, 'Base'), 1}, 'Base')", "no 1 1 Base"},
    };
    expectAll(cases);
}

// The doubled parentheses around select cut its results to one, so each position can be examined
// by itself. The count of 6 confirms that the nils in the middle are real results.
TEST_F(ToluaRuntimeTest, ConversionsAndPlainPushes)
{
    const Case cases[] = {
        {"return probe.conversions()", "7.000000|def|1|9|def"},
        {"return probe.conversions(nil)", "0.000000|null|0|1|other"},
        {"return probe.conversions('2.5')", "2.500000|2.5|1|1|other"},
        {"return probe.conversions(false)", "0.000000|null|0|1|other"},
        {"local t = {} for i = 1, select('#', probe.pushes(8)) do t[i] = type((select(i, probe.pushes(8)))) end "
         "return table.concat(t, ',')",
         "boolean,number,nil,string,nil,number"},
        {"return (select(2, probe.pushes(8)))", "2.5"},
        {"return select('#', probe.pushes(8))", "6"},
        {"return tostring(select(3, probe.pushes(8)))", "nil"},
        {"return tostring(select(5, probe.pushes(8)))", "nil"},
        {"return tostring(select(6, probe.pushes(8)))", "8"},
    };
    expectAll(cases);
}

// Pushing an address again finds its existing userdata. A push under a derived class raises the
// type of that value, and a later push under the base does not lower it. In the same way a
// non-const push lifts const Base to Base. Other is unrelated to Base, so the same address under
// it is a different value.
TEST_F(ToluaRuntimeTest, BoxingKeepsOneUserdataPerAddressAndTheMostDerivedClass)
{
    // The locals matter in the cases that push twice: the table of known values is weak, so a
    // value nobody holds could be collected before the second push.
    const Case cases[] = {
        {"return probe.push(0, 'Base') == probe.push(0, 'Base')", "true"},
        {"local b = probe.push(0, 'Base') local d = probe.push(0, 'Derived') return b == d and tolua.type(b)",
         "Derived"},
        {"local d = probe.push(0, 'Derived') probe.push(0, 'Base') return tolua.type(d)", "Derived"},
        {"return probe.push(0, 'Base') == probe.push(0, 'Other')", "false"},
        {"return probe.slot(probe.push(2, 'Other'))", "2"},
        {"return tostring(probe.push(-1, 'Base'))", "nil"},
        {"return probe.slot(nil)", "-1"},
        {"return tolua.type(probe.push(0, 'const Base'))", "const Base"},
        {"local c = probe.push(0, 'const Base') probe.push(0, 'Base') return tolua.type(c)", "Base"},
        {"return tolua.type(1)", "number"},
        {"return tolua.type(Base)", "class Base"},
        {"return tolua.type()", "nil"},
    };
    expectAll(cases);
}

// Objects find inherited members that the class tables do not show: name works on a Derived
// object, yet Derived.name and Derived.LIMIT are nil. Unknown fields written to an object go to
// its peer table and so belong to that one object. Operators without a handler and calls on a
// class without a constructor raise fixed texts.
TEST_F(ToluaRuntimeTest, ClassMembersVariablesAndArrays)
{
    // Assigning to readOnly raises nothing. The value lands in the object's peer and is found
    // there before the getter is asked: the getter would give 0, but the read gives 1, and the raw
    // peer entry is 1 as well, hence "11". The cases that list class names sort them first,
    // because pairs has no fixed order.
    const Case cases[] = {
        {"return probe.push(0, 'Derived'):name()", "Base.name"},
        {"local o = probe.push(0, 'Derived') o.field = 4 return o.field", "4"},
        {"local o = probe.push(1, 'Base') o.field = 6 return probe.push(1, 'Base').field", "6"},
        {"local o = probe.push(0, 'Base') return select(2, pcall(function() o.readOnly = 1 end))", "nil"},
        {"local o = probe.push(0, 'Base') return o.items[1]", "20"},
        {"local o = probe.push(0, 'Base') return o.LIMIT", "3"},
        {"return Base.LIMIT", "3"},
        {"return tostring(Derived.LIMIT)", "nil"},
        {"return tostring(Derived.name)", "nil"},
        {"return tostring(Derived.missing)", "nil"},
        {"local o = probe.push(0, 'Base') o.readOnly = 1 return o.readOnly .. tostring(rawget(tolua.getpeer(o) or {}, 'readOnly'))", "11"},
        {"local o = probe.push(0, 'Base') o[1] = 5 return tostring(o[1])", "5"},
        {"local o = probe.push(0, 'Base') return tostring(o == probe.push(1, 'Base'))", "false"},
        {"local o = probe.push(0, 'Base') return select(2, pcall(function() return o < probe.push(1, 'Base') end))",
         "[string \"local o = probe.push(0, 'Base') return sele...\"]:1: Attempt to perform operation on an invalid operand"},
        {"local o = probe.push(0, 'Base') return tostring(o.items == o.items)", "true"},
        {"Base.extra = 1 return tostring(rawget(Base, 'extra'))", "1"},
        {"local o = probe.push(0, 'Base') o.note = 'mine' return o.note", "mine"},
        {"local o = probe.push(0, 'Base') o.note = 'mine' return tostring(probe.push(1, 'Base').note)", "nil"},
        {"local o = probe.push(0, 'Base') return tostring(o.missing)", "nil"},
        {"local o = probe.push(0, 'Base') return o + 1", "added"},
        {"local o = probe.push(0, 'Base') return select(2, pcall(function() return o - 1 end))",
         "[string \"local o = probe.push(0, 'Base') return sele...\"]:1: Attempt to perform operation on an invalid operand"},
        {"local o = probe.push(0, 'Base') return select(2, pcall(function() return o() end))",
         "[string \"local o = probe.push(0, 'Base') return sele...\"]:1: Attempt to call a non-callable object."},
        {"return select(2, pcall(function() return Base() end))",
         "[string \"return select(2, pcall(function() return Ba...\"]:1: Attempt to call a non-callable object."},
        {"return tostring(rawget(Base, '.get').field ~= nil)", "true"},
        {"return tostring(getmetatable(Derived) == Base)", "true"},
        {"return tostring(getmetatable(Base) == debug.getregistry().tolua_commonclass)", "true"},
        {"return tostring(rawget(Base, 'tolua_ubox') == rawget(Derived, 'tolua_ubox'))", "true"},
        {"return tostring(rawget(Base, 'tolua_ubox') == rawget(Other, 'tolua_ubox'))", "false"},
        {"return type(rawget(debug.getregistry()['const Base'], '.collector'))", "function"},
        {"return tostring(rawget(debug.getregistry()['const Other'], '.collector'))", "nil"},
        {"return getmetatable(rawget(Base, 'tolua_ubox')).__mode", "v"},
        {"return debug.getregistry()[Base]", "Base"},
        {"return tostring(getmetatable(debug.getregistry()['const Base']) == Base)", "true"},
        {"return tostring(getmetatable(debug.getregistry()['const Derived']) == Derived)", "true"},
        {"return tostring(rawget(debug.getregistry()['const Derived'], 'tolua_ubox') == rawget(Base, 'tolua_ubox'))", "true"},
        {"return debug.getregistry()[debug.getregistry()['const Base']]", "const Base"},
        {"local s = debug.getregistry().tolua_super[Derived] local k = {} for n in pairs(s) do k[#k + 1] = n end "
         "table.sort(k) return table.concat(k, ',')",
         ",Base,const Base,const Derived"},
        {"local s = debug.getregistry().tolua_super[Base] local k = {} for n in pairs(s) do k[#k + 1] = n end "
         "table.sort(k) return table.concat(k, ',')",
         ",const Base"},
        {"local s = debug.getregistry().tolua_super[debug.getregistry()['const Derived']] local k = {} for n in "
         "pairs(s) do k[#k + 1] = n end table.sort(k) return table.concat(k, ',')",
         "const ,const Base"},
    };
    expectAll(cases);
}

// Module variables go through the getters and setters kept in the module's own .get and related
// tables, not in its metatable. A key without a setter, such as fixed, is stored raw in the
// module, and later reads return that raw value instead of calling the getter.
TEST_F(ToluaRuntimeTest, ModuleVariablesAndArrays)
{
    // The metatable of mod can have a metatable itself, and the two directions differ: an __index
    // there is not asked, so mod.zzz is nil, while a __newindex there is called and the key is
    // stored in mod as well, which gives "zzz1".
    const Case cases[] = {
        {"return mod.value", "1.5"},
        {"mod.value = 3 return mod.value", "3"},
        {"return select(2, pcall(function() mod.value = 'x' end))",
         "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n"},
        {"return select(2, pcall(function() mod.fixed = 1 end))", "nil"},
        {"return mod.items[0]", "10"},
        {"mod.items[2] = 5 return mod.items[2]", "5"},
        {"return select(2, pcall(function() return mod.items[3] end))",
         "[string \"return select(2, pcall(function() return mo...\"]:1: array indexing out of range."},
        {"return mod.ANSWER", "42"},
        {"mod.other = 1 return rawget(mod, 'other')", "1"},
        {"return tostring(mod.absent)", "nil"},
        {"mod.fixed = 1 return mod.fixed .. tostring(rawget(mod, 'fixed'))", "11"},
        {"local mt = getmetatable(mod) setmetatable(mt, {__index = function(t, k) return k .. '!' end}) return tostring(mod.zzz)", "nil"},
        {"local mt = getmetatable(mod) local seen setmetatable(mt, {__newindex = function(t, k, v) seen = k end}) mod.zzz = 1 return tostring(seen) .. tostring(rawget(mod, 'zzz'))", "zzz1"},
        {"return select(2, pcall(function() mod.items[1] = 'x' end))", "nil"},
        {"return rootValue", "1.5"},
        {"rootValue = 2 return rootValue", "2"},
        {"return tostring(rawget(_G, '.get').rootValue ~= nil)", "true"},
        {"return tostring(rawget(mod, '.get').value ~= nil)", "true"},
        {"return tostring(rawget(getmetatable(mod), '.get'))", "nil"},
        {"return tostring(getmetatable(plain))", "nil"},
        {"return type(rawget(mod, '.get').items)", "table"},
    };
    expectAll(cases);
}

// takeownership answers true when the value was not owned before, and releaseownership when it
// was. setpeer tells a missing second argument, which is an error, from an explicit nil, which
// removes the peer. A cast to the base leaves a Derived value as it is, and a cast to the
// unrelated Other changes its type.
TEST_F(ToluaRuntimeTest, CollectionOwnershipAndPeers)
{
    // The cases that return 'x' only have to get through collection without an error.
    // collectgarbage is called twice because Lua runs a userdata's finalizer in one cycle and
    // frees its memory in a later one.
    const Case cases[] = {
        {"local o = probe.push(0, 'Base') return probe.own(o) .. probe.own(o)", "10"},
        {"probe.own(probe.push(0, 'Base')) collectgarbage() collectgarbage() return 'x'", "x"},
        {"local o = probe.push(1, 'Derived') tolua.takeownership(o) o = nil collectgarbage() collectgarbage() "
         "return 'x'",
         "x"},
        {"local o = probe.push(0, 'Base') local p = {} tolua.setpeer(o, p) o.k = 1 return rawget(p, 'k')", "1"},
        {"local o = probe.push(0, 'Base') tolua.setpeer(o, {k = 2}) return tolua.getpeer(o).k", "2"},
        {"local o = probe.push(0, 'Base') return tostring(tolua.getpeer(o))", "nil"},
        {"local o = probe.push(0, 'Base') tolua.setpeer(o, {k = 2}) tolua.setpeer(o, nil) return tostring(o.k)", "nil"},
        {"local o = probe.push(0, 'Base') return select(2, pcall(tolua.setpeer, o))", "Invalid argument #1 to setpeer: userdata expected."},
        {"return select(2, pcall(tolua.setpeer, 1, {}))", "Invalid argument #1 to setpeer: userdata expected."},
        {"return tostring(tolua.getpeer(1))", "nil"},
        {"return tostring(tolua.cast(probe.push(0, 'Base')))", "nil"},
        {"return tostring(tolua.takeownership(newproxy()))", "false"},
        {"return tostring(tolua.takeownership(1))", "false"},
        {"local o = probe.push(0, 'Derived') return tolua.type(tolua.cast(o, 'Base'))", "Derived"},
        {"local o = probe.push(0, 'Base') return tolua.type(tolua.cast(o, 'Other'))", "Other"},
        {"return tostring(tolua.cast(nil, 'Base'))", "nil"},
        {"local o = probe.push(0, 'Base') return tostring(tolua.releaseownership(o))", "false"},
        {"local o = probe.push(0, 'Base') probe.own(o) return tostring(tolua.releaseownership(o))", "true"},
        {"local o = probe.push(0, 'Base') return tostring(tolua.takeownership(o))", "true"},
        {"local o = probe.push(0, 'Base') probe.own(o) return tostring(tolua.takeownership(o))", "false"},
        {"local t = {} local o = probe.push(0, 'Base') tolua.inherit(t, o) return tostring(rawget(t, '.c_instance') == o)",
         "true"},
    };
    expectAll(cases);
}

// The evaluate calls run without a reset between them, so s_collected adds up over the test: 1
// after the owned value, still 1 after the unowned one, 2 after the const one.
TEST_F(ToluaRuntimeTest, CollectorRunsOnceForAnOwnedValue)
{
    // No local holds the pushed value, so it is garbage as soon as probe.own returns and the
    // collections in the same chunk finalize it.
    evaluate("probe.own(probe.push(2, 'Derived')) collectgarbage() collectgarbage()");
    EXPECT_EQ(1, s_collected);
    EXPECT_EQ(-1, s_objects[2].value);
    // Not owned by Lua, so the userdata goes away without the collector function being run on the
    // native object.
    evaluate("probe.push(3, 'Base') collectgarbage() collectgarbage()");
    EXPECT_EQ(1, s_collected);
    // A const value is collected with its class's collector too.
    evaluate("probe.own(probe.push(1, 'const Derived')) collectgarbage() collectgarbage()");
    EXPECT_EQ(2, s_collected);
    EXPECT_EQ(-1, s_objects[1].value);
}

// Both lists are exact, so a function added to tolua or a new registry key starting with tolua
// fails the test. isnull, which ToluaFixTest uses, is absent because this state has been set up
// with tolua_open alone. The type check on the keys is needed because the registry also has class
// tables as keys, and those have no find method.
TEST_F(ToluaRuntimeTest, ToluaTableFunctions)
{
    const Case cases[] = {
        {"local k = {} for n in pairs(tolua) do k[#k + 1] = n end table.sort(k) return table.concat(k, ',')",
         "cast,getpeer,inherit,releaseownership,setpeer,takeownership,type"},
        {"local k = {} for n in pairs(debug.getregistry()) do if type(n) == 'string' and n:find('^tolua') then "
         "k[#k + 1] = n end end table.sort(k) return table.concat(k, ',')",
         "tolua_commonclass,tolua_gc,tolua_gc_event,tolua_opened,tolua_super,tolua_ubox"},
    };
    expectAll(cases);
}

TEST_F(ToluaRuntimeTest, EmbeddedCodeRunsAndItsErrorsAreLeftOnTheStack)
{
    char good[] = "embedded = 5";
    // The size leaves out the zero byte that ends the array, which is not part of the Lua source.
    tolua_dobuffer(L, good, sizeof good - 1, "tolua: embedded Lua code 1");
    EXPECT_EQ("5", evaluate("return embedded"));
    char bad[] = "error('x')";
    // Taken just before the failing call, so that the difference shows what that call leaves
    // behind.
    const int top = lua_gettop(L);
    tolua_dobuffer(L, bad, sizeof bad - 1, "tolua: embedded Lua code 2");
    // The error is not raised to the caller: one value stays on the stack, and whoever called has
    // to remove it, as the next line does.
    EXPECT_EQ(top + 1, lua_gettop(L));
    lua_settop(L, 0);
}

} // namespace

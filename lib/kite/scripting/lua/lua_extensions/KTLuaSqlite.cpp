/*
 * Lets Lua scripts open SQLite databases, run SQL and read the rows back as Lua values. Opening
 * yields a database userdata, preparing SQL on it yields a statement userdata, and the row methods
 * wrap a statement in a closure that a Lua for loop calls once per row. Both userdata own their
 * SQLite handle: an explicit close or finalize releases it and nulls the pointer, and the __gc
 * metamethod releases whatever is still open. Methods fetch the handle through a check that raises
 * a Lua error on a null one. Values pass through one pair of converters, pushColumn for reading
 * and bindValue for writing, whichever method is used.
 */
#include "kite/scripting/lua/lua_extensions/KTLuaSqlite.h"

#include <lua.hpp>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>

namespace {

// Registry names of the two metatables. luaL_checkudata compares against the metatable stored
// under the name, so a statement passed where a database is expected raises an argument error
// instead of being cast to the wrong struct.
const char* const kDatabaseType = "sqlite3 database";
const char* const kStatementType = "sqlite3 statement";

// Userdata boxes; the handle is null once closed or finalized.
struct Database {
    sqlite3* handle;
};

struct Statement {
    sqlite3_stmt* handle;
};

// How a row iterator hands each row to the loop.
enum class RowForm { Array, Named, Unpacked };

// luaL_error does not return, so callers may use the handle without testing it again. The result
// points into the userdata at argument 1, which stays alive while it is on the stack.
Database* checkDatabase(lua_State* L)
{
    Database* db = static_cast<Database*>(luaL_checkudata(L, 1, kDatabaseType));
    if (!db->handle)
        luaL_error(L, "attempt to use a closed sqlite3 database");
    return db;
}

// The index is a parameter because methods find the statement at argument 1 while iterateRows
// finds it in an upvalue.
Statement* checkStatement(lua_State* L, int index)
{
    Statement* statement = static_cast<Statement*>(luaL_checkudata(L, index, kStatementType));
    if (!statement->handle)
        luaL_error(L, "attempt to use a finalized sqlite3 statement");
    return statement;
}

int pushResult(lua_State* L, int code)
{
    lua_pushinteger(L, code);
    return 1;
}

// nil, the error code and the message: the failure shape of open and prepare.
int pushFailure(lua_State* L, int code, const char* message)
{
    lua_pushnil(L);
    lua_pushinteger(L, code);
    lua_pushstring(L, message);
    return 3;
}

// Hands the handle over to a new userdata left on top of the stack. The handle is stored before
// the metatable is attached, so __gc cannot run on an uninitialised pointer.
void pushStatement(lua_State* L, sqlite3_stmt* handle)
{
    Statement* statement = static_cast<Statement*>(lua_newuserdata(L, sizeof(Statement)));
    statement->handle = handle;
    luaL_getmetatable(L, kStatementType);
    lua_setmetatable(L, -2);
}

// --- values -----------------------------------------------------------------

void pushColumn(lua_State* L, sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        // Pushed as a lua_Number because lua_Integer can be as narrow as 32 bits. With double
        // numbers, integers are exact up to 2^53: 9007199254740993 arrives as 9007199254740992.
        lua_pushnumber(L, static_cast<lua_Number>(sqlite3_column_int64(statement, column)));
        break;
    case SQLITE_FLOAT:
        lua_pushnumber(L, sqlite3_column_double(statement, column));
        break;
    case SQLITE_TEXT:
        // The explicit length keeps text with embedded zero bytes whole.
        lua_pushlstring(L, reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                        static_cast<size_t>(sqlite3_column_bytes(statement, column)));
        break;
    case SQLITE_BLOB: {
        // SQLite returns a null pointer for a zero-length blob, which becomes the empty string
        // here, so it stays distinct from the nil of an SQL NULL. Scripts receive blobs and text
        // alike as Lua strings.
        const void* blob = sqlite3_column_blob(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        lua_pushlstring(L, blob ? static_cast<const char*>(blob) : "", static_cast<size_t>(size));
        break;
    }
    default:
        lua_pushnil(L);
        break;
    }
}

// Leaves one table on the stack for Array and Named, but one value per column for Unpacked, so
// callers of that form must count what was pushed.
void pushRow(lua_State* L, sqlite3_stmt* statement, RowForm form)
{
    const int columns = sqlite3_column_count(statement);
    if (form == RowForm::Unpacked) {
        // Lua guarantees a C function only a small number of free slots, which a wide row could
        // exceed.
        luaL_checkstack(L, columns, "too many columns");
        for (int i = 0; i < columns; ++i)
            pushColumn(L, statement, i);
        return;
    }
    lua_createtable(L, form == RowForm::Array ? columns : 0, form == RowForm::Named ? columns : 0);
    for (int i = 0; i < columns; ++i) {
        pushColumn(L, statement, i);
        // Columns count from 0 in SQLite and from 1 in the Lua table. A NULL column stores nil,
        // leaving a hole in an array row and no field in a named one. When two columns share a
        // name the later one wins, even if it is NULL.
        if (form == RowForm::Array)
            lua_rawseti(L, -2, i + 1);
        else
            lua_setfield(L, -2, sqlite3_column_name(statement, i));
    }
}

// Integral numbers bind as 64-bit integers so keys and counts stay exact.
int bindNumber(sqlite3_stmt* statement, int parameter, lua_Number value)
{
    // The upper bound is exclusive because 2^63 itself does not fit a signed 64-bit integer and
    // the cast would be undefined. So 3.0 binds as the integer 3, while 2.5 fails the floor test
    // and 1e300 fails the range test, and both bind as doubles. NaN is unequal to itself and also
    // takes the double path.
    if (std::floor(value) == value && value >= -9223372036854775808.0 && value < 9223372036854775808.0)
        return sqlite3_bind_int64(statement, parameter, static_cast<sqlite3_int64>(value));
    return sqlite3_bind_double(statement, parameter, value);
}

// Returns the SQLite code and leaves the Lua stack as it was; a type with no SQL counterpart, such
// as a table, raises an argument error instead.
int bindValue(lua_State* L, sqlite3_stmt* statement, int parameter, int index)
{
    switch (lua_type(L, index)) {
    // An omitted value counts as nil, so stmt:bind(1) binds NULL.
    case LUA_TNONE:
    case LUA_TNIL:
        return sqlite3_bind_null(statement, parameter);
    case LUA_TBOOLEAN:
        // SQLite has no boolean type: true is stored as 1 and false as 0, and they read back as
        // numbers.
        return sqlite3_bind_int(statement, parameter, lua_toboolean(L, index));
    case LUA_TNUMBER:
        return bindNumber(statement, parameter, lua_tonumber(L, index));
    case LUA_TSTRING: {
        size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since Lua may collect the string once the
        // method has returned and before the statement is stepped.
        return sqlite3_bind_text64(statement, parameter, text, size, SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default:
        return luaL_argerror(L, index, lua_pushfstring(L, "cannot bind a %s", luaL_typename(L, index)));
    }
}

// --- row iterators ----------------------------------------------------------

// Upvalues: the statement userdata, the row form, whether the iterator owns
// (and so finalizes) the statement.
int iterateRows(lua_State* L)
{
    // Checked on every call, because the script can finalize the statement between two rows. An
    // owning iterator called again after its last row also ends here with the finalized error.
    Statement* statement = checkStatement(L, lua_upvalueindex(1));
    const RowForm form = static_cast<RowForm>(lua_tointeger(L, lua_upvalueindex(2)));
    const bool owned = lua_toboolean(L, lua_upvalueindex(3));
    const int code = sqlite3_step(statement->handle);
    if (code == SQLITE_ROW) {
        const int top = lua_gettop(L);
        pushRow(L, statement->handle, form);
        // The number of results varies with the form: one for a table row, one per column for an
        // unpacked row.
        return lua_gettop(L) - top;
    }
    // The connection and its message must be read before the statement is released. If the
    // database was already closed, finalizing its last statement frees the connection too.
    // lua_pushstring copies the text, so it survives.
    sqlite3* db = sqlite3_db_handle(statement->handle);
    if (code != SQLITE_DONE)
        lua_pushstring(L, sqlite3_errmsg(db));
    if (owned) {
        sqlite3_finalize(statement->handle);
        statement->handle = nullptr;
    } else {
        // Ready to be bound and run again, as after an explicit reset.
        sqlite3_reset(statement->handle);
    }
    // Raised only after the statement has been released, because lua_error does not return. The
    // message pushed above is still on top of the stack.
    if (code != SQLITE_DONE)
        return lua_error(L);
    return 0;
}

// Expects the statement userdata on top; replaces it by the iterator.
int pushRowIterator(lua_State* L, RowForm form, bool owned)
{
    // The push order fixes the upvalue numbers iterateRows reads: statement 1, form 2, ownership
    // 3. The closure keeps the statement userdata alive, so a loop left early on an owned
    // statement is cleaned up by __gc once the iterator is collected.
    lua_pushinteger(L, static_cast<lua_Integer>(form));
    lua_pushboolean(L, owned);
    lua_pushcclosure(L, iterateRows, 3);
    return 1;
}

// --- database methods -------------------------------------------------------

int pushDatabase(lua_State* L, const char* filename)
{
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(filename, &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A failed open can still return a handle, which holds the message and has to be closed. The
    // message is therefore pushed first. The handle is null when SQLite could not allocate it; the
    // generic text for the code is used then, and closing null does nothing.
    if (code != SQLITE_OK) {
        const int result = pushFailure(L, code, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code));
        sqlite3_close_v2(handle);
        return result;
    }
    Database* db = static_cast<Database*>(lua_newuserdata(L, sizeof(Database)));
    db->handle = handle;
    luaL_getmetatable(L, kDatabaseType);
    lua_setmetatable(L, -2);
    return 1;
}

int openFile(lua_State* L)
{
    return pushDatabase(L, luaL_checkstring(L, 1));
}

int openMemory(lua_State* L)
{
    return pushDatabase(L, ":memory:");
}

// Statements still alive keep the connection until they are finalized
// (sqlite3_close_v2), so closing never leaves a statement dangling.
int databaseClose(lua_State* L)
{
    Database* db = checkDatabase(L);
    const int code = sqlite3_close_v2(db->handle);
    db->handle = nullptr;
    return pushResult(L, code);
}

// Uses luaL_checkudata directly because checkDatabase would raise an error for a database the
// script has already closed.
int databaseCollect(lua_State* L)
{
    Database* db = static_cast<Database*>(luaL_checkudata(L, 1, kDatabaseType));
    if (db->handle) {
        sqlite3_close_v2(db->handle);
        db->handle = nullptr;
    }
    return 0;
}

// One row of exec, handed to the Lua callback inside a protected call.
struct ExecRow {
    // The arrays belong to SQLite and are valid only during the row callback, so their strings are
    // copied into Lua tables. A null entry in values means SQL NULL.
    int columns;
    char** values;
    char** names;
};

// Runs protected; upvalues: the script's callback and its user value.
int callExecCallback(lua_State* L)
{
    // Calls the script's function with the user value, the column count, the values and the names.
    // Values arrive as text, so SELECT 42 gives "42"; a NULL leaves its slot in the values table
    // empty.
    const ExecRow* row = static_cast<const ExecRow*>(lua_touserdata(L, 1));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushinteger(L, row->columns);
    lua_createtable(L, row->columns, 0);
    lua_createtable(L, row->columns, 0);
    for (int i = 0; i < row->columns; ++i) {
        if (row->values[i]) {
            lua_pushstring(L, row->values[i]);
            lua_rawseti(L, -3, i + 1);
        }
        lua_pushstring(L, row->names[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_call(L, 4, 1);
    // A non-zero number asks exec to stop.
    lua_pushboolean(L, lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != 0);
    return 1;
}

struct ExecContext {
    lua_State* L;
    int callback; // stack index of the protected callback closure
    // Tells a Lua error apart from a callback that asked to stop: both return 1 to SQLite, and
    // sqlite3_exec reports SQLITE_ABORT for either.
    bool failed;
};

// Called by SQLite: a Lua error must not unwind through SQLite's frames, so
// the call is protected and its error is raised once exec has returned.
int onExecRow(void* context, int columns, char** values, char** names)
{
    ExecContext* exec = static_cast<ExecContext*>(context);
    ExecRow row{columns, values, names};
    lua_pushvalue(exec->L, exec->callback);
    lua_pushlightuserdata(exec->L, &row);
    // On failure the error value stays on top of the stack, where databaseExec raises it. On
    // success the result is popped, so the stack does not grow with the number of rows.
    if (lua_pcall(exec->L, 1, 1, 0) != 0) {
        exec->failed = true;
        return 1;
    }
    const bool stop = lua_toboolean(exec->L, -1);
    lua_pop(exec->L, 1);
    return stop ? 1 : 0;
}

int databaseExec(lua_State* L)
{
    Database* db = checkDatabase(L);
    const char* sql = luaL_checkstring(L, 2);
    if (lua_isnoneornil(L, 3))
        return pushResult(L, sqlite3_exec(db->handle, sql, nullptr, nullptr, nullptr));
    luaL_checktype(L, 3, LUA_TFUNCTION);
    // Pads a missing user value with nil and drops extra arguments, so the callback and the user
    // value are the top two slots that the closure takes as upvalues. The closure then sits at
    // index 3, the value gettop stores in the context, with the SQL string still held at index 2.
    lua_settop(L, 4);
    lua_pushcclosure(L, callExecCallback, 2);
    luaL_checkstack(L, 4, "exec callback");
    ExecContext context{L, lua_gettop(L), false};
    const int code = sqlite3_exec(db->handle, sql, onExecRow, &context, nullptr);
    if (context.failed)
        return lua_error(L);
    return pushResult(L, code);
}

// Prepares the first statement of the SQL at argument 2 and pushes it;
// returns the SQLite code (the statement is pushed only on success).
int prepareStatement(lua_State* L, sqlite3* handle)
{
    size_t size = 0;
    const char* sql = luaL_checklstring(L, 2, &size);
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(handle, sql, static_cast<int>(size), &statement, nullptr);
    if (code != SQLITE_OK)
        return code;
    // Empty or comment-only SQL compiles without error but yields no statement. SQLITE_MISUSE
    // marks this case so that the callers supply their own message, as the connection has none for
    // it.
    if (!statement)
        return SQLITE_MISUSE;
    pushStatement(L, statement);
    return SQLITE_OK;
}

int databasePrepare(lua_State* L)
{
    Database* db = checkDatabase(L);
    const int code = prepareStatement(L, db->handle);
    if (code == SQLITE_MISUSE)
        return pushFailure(L, code, "no statement in the SQL text");
    if (code != SQLITE_OK)
        return pushFailure(L, code, sqlite3_errmsg(db->handle));
    return 1;
}

// Raises an error on failure, unlike prepare, which returns nil with the code and message: the
// result goes straight into a for loop, which needs a function. On success prepareStatement has
// left the statement on top, as pushRowIterator expects.
int databaseIterate(lua_State* L, RowForm form)
{
    Database* db = checkDatabase(L);
    const int code = prepareStatement(L, db->handle);
    if (code != SQLITE_OK)
        return luaL_error(L, "%s", code == SQLITE_MISUSE ? "no statement in the SQL text" : sqlite3_errmsg(db->handle));
    return pushRowIterator(L, form, true);
}

int databaseRows(lua_State* L) { return databaseIterate(L, RowForm::Array); }
int databaseNamedRows(lua_State* L) { return databaseIterate(L, RowForm::Named); }
int databaseUnpackedRows(lua_State* L) { return databaseIterate(L, RowForm::Unpacked); }

int databaseErrorCode(lua_State* L)
{
    return pushResult(L, sqlite3_errcode(checkDatabase(L)->handle));
}

int databaseErrorMessage(lua_State* L)
{
    lua_pushstring(L, sqlite3_errmsg(checkDatabase(L)->handle));
    return 1;
}

int databaseLastInsertRowId(lua_State* L)
{
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(checkDatabase(L)->handle)));
    return 1;
}

int databaseChanges(lua_State* L)
{
    return pushResult(L, sqlite3_changes(checkDatabase(L)->handle));
}

// --- statement methods ------------------------------------------------------

int statementStep(lua_State* L)
{
    // Failures come back as codes and are not raised, so scripts compare the result with
    // sqlite3.ROW and sqlite3.DONE.
    return pushResult(L, sqlite3_step(checkStatement(L, 1)->handle));
}

int statementReset(lua_State* L)
{
    // Makes the statement runnable again but keeps its bound values. The code returned repeats the
    // error of the last step if that step failed.
    return pushResult(L, sqlite3_reset(checkStatement(L, 1)->handle));
}

int statementFinalize(lua_State* L)
{
    Statement* statement = checkStatement(L, 1);
    const int code = sqlite3_finalize(statement->handle);
    statement->handle = nullptr;
    return pushResult(L, code);
}

int statementCollect(lua_State* L)
{
    Statement* statement = static_cast<Statement*>(luaL_checkudata(L, 1, kStatementType));
    if (statement->handle) {
        sqlite3_finalize(statement->handle);
        statement->handle = nullptr;
    }
    return 0;
}

int statementBind(lua_State* L)
{
    sqlite3_stmt* statement = checkStatement(L, 1)->handle;
    const int parameter = static_cast<int>(luaL_checkinteger(L, 2));
    // Parameters count from 1, so a statement without parameters refuses every index. SQLite
    // itself answers SQLITE_MISUSE when a statement is bound midway through its rows without a
    // reset.
    luaL_argcheck(L, parameter >= 1 && parameter <= sqlite3_bind_parameter_count(statement), 2,
                  "parameter index out of range");
    return pushResult(L, bindValue(L, statement, parameter, 3));
}

// Binds every parameter at once; a count that does not match the statement's
// parameters is refused instead of leaving parameters bound to stale values.
int statementBindValues(lua_State* L)
{
    sqlite3_stmt* statement = checkStatement(L, 1)->handle;
    // The statement is argument 1, so parameter n is at stack index n + 1. For stmt:bind_values(7,
    // nil) the top is 3 and the count 2: an explicit trailing nil counts and binds NULL.
    const int count = lua_gettop(L) - 1;
    if (count != sqlite3_bind_parameter_count(statement))
        return luaL_error(L, "bind_values: %d values for %d parameters", count,
                          sqlite3_bind_parameter_count(statement));
    for (int parameter = 1; parameter <= count; ++parameter) {
        const int code = bindValue(L, statement, parameter, parameter + 1);
        // Stops at the first failure; the parameters before it keep their new values.
        if (code != SQLITE_OK)
            return pushResult(L, code);
    }
    return pushResult(L, SQLITE_OK);
}

int statementColumns(lua_State* L)
{
    return pushResult(L, sqlite3_column_count(checkStatement(L, 1)->handle));
}

int statementGetValue(lua_State* L)
{
    sqlite3_stmt* statement = checkStatement(L, 1)->handle;
    const lua_Integer column = luaL_checkinteger(L, 2);
    // Columns count from 0 here, whereas get_values returns a table counted from 1: get_value(0)
    // is get_values()[1]. The range is tested before the cast to int, so a large index cannot wrap
    // into a valid one.
    luaL_argcheck(L, column >= 0 && column < sqlite3_column_count(statement), 2, "column index out of range");
    pushColumn(L, statement, static_cast<int>(column));
    return 1;
}

int statementGetValues(lua_State* L)
{
    pushRow(L, checkStatement(L, 1)->handle, RowForm::Array);
    return 1;
}

int statementGetNamedValues(lua_State* L)
{
    pushRow(L, checkStatement(L, 1)->handle, RowForm::Named);
    return 1;
}

int statementIterate(lua_State* L, RowForm form)
{
    checkStatement(L, 1);
    // Drops extra arguments so that the statement is on top, where pushRowIterator takes it as the
    // first upvalue. The iterator does not own it: running to the end resets it for reuse, while a
    // loop left early leaves it midway until the script resets it.
    lua_settop(L, 1);
    return pushRowIterator(L, form, false);
}

int statementRows(lua_State* L) { return statementIterate(L, RowForm::Array); }
int statementNamedRows(lua_State* L) { return statementIterate(L, RowForm::Named); }
int statementUnpackedRows(lua_State* L) { return statementIterate(L, RowForm::Unpacked); }

// --- registration -----------------------------------------------------------

const luaL_Reg kModuleFunctions[] = {
    {"open", openFile},
    {"open_memory", openMemory},
    {nullptr, nullptr},
};

// Registered into the metatable itself, so __gc sits beside the methods. The null pair ends the
// list for luaL_register.
const luaL_Reg kDatabaseMethods[] = {
    {"close", databaseClose},
    {"exec", databaseExec},
    {"prepare", databasePrepare},
    {"rows", databaseRows},
    {"nrows", databaseNamedRows},
    {"urows", databaseUnpackedRows},
    {"errcode", databaseErrorCode},
    {"errmsg", databaseErrorMessage},
    {"last_insert_rowid", databaseLastInsertRowId},
    {"changes", databaseChanges},
    {"__gc", databaseCollect},
    {nullptr, nullptr},
};

const luaL_Reg kStatementMethods[] = {
    {"step", statementStep},
    {"reset", statementReset},
    {"finalize", statementFinalize},
    {"bind", statementBind},
    {"bind_values", statementBindValues},
    {"columns", statementColumns},
    {"get_value", statementGetValue},
    {"get_values", statementGetValues},
    {"get_named_values", statementGetNamedValues},
    {"rows", statementRows},
    {"nrows", statementNamedRows},
    {"urows", statementUnpackedRows},
    {"__gc", statementCollect},
    {nullptr, nullptr},
};

struct ResultCode {
    const char* name;
    int code;
};

const ResultCode kResultCodes[] = {
    {"OK", SQLITE_OK}, {"ERROR", SQLITE_ERROR}, {"INTERNAL", SQLITE_INTERNAL},
    {"PERM", SQLITE_PERM}, {"ABORT", SQLITE_ABORT}, {"BUSY", SQLITE_BUSY},
    {"LOCKED", SQLITE_LOCKED}, {"NOMEM", SQLITE_NOMEM}, {"READONLY", SQLITE_READONLY},
    {"INTERRUPT", SQLITE_INTERRUPT}, {"IOERR", SQLITE_IOERR}, {"CORRUPT", SQLITE_CORRUPT},
    {"NOTFOUND", SQLITE_NOTFOUND}, {"FULL", SQLITE_FULL}, {"CANTOPEN", SQLITE_CANTOPEN},
    {"PROTOCOL", SQLITE_PROTOCOL}, {"EMPTY", SQLITE_EMPTY}, {"SCHEMA", SQLITE_SCHEMA},
    {"TOOBIG", SQLITE_TOOBIG}, {"CONSTRAINT", SQLITE_CONSTRAINT}, {"MISMATCH", SQLITE_MISMATCH},
    {"MISUSE", SQLITE_MISUSE}, {"NOLFS", SQLITE_NOLFS}, {"AUTH", SQLITE_AUTH},
    {"FORMAT", SQLITE_FORMAT}, {"RANGE", SQLITE_RANGE}, {"NOTADB", SQLITE_NOTADB},
    {"ROW", SQLITE_ROW}, {"DONE", SQLITE_DONE},
};

void registerMethods(lua_State* L, const char* type, const luaL_Reg* methods)
{
    // The metatable serves as its own __index, which is how db:exec finds its function. With a
    // null name luaL_register fills the table on top of the stack, and the final pop leaves the
    // stack balanced.
    luaL_newmetatable(L, type);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, methods);
    lua_pop(L, 1);
}

} // namespace

extern "C" int luaopen_lsqlite3(lua_State* L)
{
    registerMethods(L, kDatabaseType, kDatabaseMethods);
    registerMethods(L, kStatementType, kStatementMethods);
    // Creates the global table, also stored in package.loaded under "sqlite3", and leaves it on
    // top, where the loop adds the result codes as fields such as sqlite3.OK.
    luaL_register(L, "sqlite3", kModuleFunctions);
    for (const ResultCode& result : kResultCodes) {
        lua_pushinteger(L, result.code);
        lua_setfield(L, -2, result.name);
    }
    return 1;
}

#pragma once
// The "lsqlite3" module: SQLite databases for scripts (global `sqlite3`):
// open files or memory databases, run SQL with exec, and prepared statements
// whose values are always bound, never spliced into the SQL text.

struct lua_State;

extern "C" {

/// Registers the table `sqlite3` (functions and result-code constants); returns it.
int luaopen_lsqlite3(lua_State* L);

}

#include "kite/scripting/lua/lua_extensions/KTLuaStackSnapshot.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace {

// The bookkeeping tables of the database state, by stack position.
enum DatabaseTable {
    kTables = 1,    // object -> parent record
    kFunctions = 2, // object -> parent record
    kSources = 3,   // object -> source text of a Lua function or stack of a coroutine
    kThreads = 4,   // object -> parent record
    kUserdata = 5,  // object -> parent record
    kMarks = 6,     // object -> true once visited
};

const char* const kDatabaseGuardType = "KTLuaStackSnapshot.database";

// Room on the walked stack for one level of descent (metatable, mode, key,
// value, copy being marked). When the stack cannot grow any more (Lua caps a
// C function's stack at LUAI_MAXCSTACK slots) the object is recorded but not
// descended, which also bounds the recursion depth.
const int kSlotsPerLevel = 6;

// Keys described in brackets take at most 31 characters; local variables 127.
const size_t kKeyDescriptionSize = 32;
const size_t kLocalDescriptionSize = 128;

int tableForType(int type)
{
    switch (type) {
    case LUA_TTABLE: return kTables;
    case LUA_TFUNCTION: return kFunctions;
    case LUA_TTHREAD: return kThreads;
    case LUA_TUSERDATA: return kUserdata;
    default: return 0;
    }
}

// Walks the calling state `m_L` and records what it finds in the temporary
// database state `m_db`, whose six tables sit at stack positions 1 to 6.
// Every walk operation finds its object on top of `m_L` and pops it.
class SnapshotWalk {
public:
    SnapshotWalk(lua_State* L, lua_State* db) : m_L(L), m_db(db) {}

    void run()
    {
        lua_settop(m_db, 0);
        for (int i = 0; i < kMarks; ++i)
            lua_newtable(m_db);
        lua_pushvalue(m_L, LUA_REGISTRYINDEX);
        mark(nullptr, "[registry]");
        lua_createtable(m_L, 0, countEntries(kTables) + countEntries(kFunctions)
                                    + countEntries(kUserdata) + countEntries(kThreads));
        fillResult(kTables, "table");
        fillResult(kUserdata, "userdata");
        fillResult(kFunctions, nullptr);
        fillResult(kThreads, nullptr);
    }

private:
    void mark(const void* parent, const char* description)
    {
        const int kind = tableForType(lua_type(m_L, -1));
        if (kind == 0) {
            lua_pop(m_L, 1);
            return;
        }
        const void* object = lua_topointer(m_L, -1);
        if (isMarked(object)) {
            addParent(kind, object, parent, description);
            lua_pop(m_L, 1);
            return;
        }
        setMarked(object);
        createRecord(kind, object, parent, description);
        if (lua_checkstack(m_L, kSlotsPerLevel))
            descend(kind, object);
        lua_pop(m_L, 1);
    }

    void descend(int kind, const void* object)
    {
        switch (kind) {
        case kTables: markTable(object); break;
        case kFunctions: markFunction(object); break;
        case kUserdata: markUserdata(object); break;
        default: markThread(object); break;
        }
    }

    void markTable(const void* object)
    {
        bool weakKeys = false;
        bool weakValues = false;
        if (lua_getmetatable(m_L, -1)) {
            lua_pushliteral(m_L, "__mode");
            lua_rawget(m_L, -2);
            if (lua_type(m_L, -1) == LUA_TSTRING) {
                const char* mode = lua_tostring(m_L, -1);
                weakKeys = std::strchr(mode, 'k') != nullptr;
                weakValues = std::strchr(mode, 'v') != nullptr;
            }
            lua_pop(m_L, 1);
            mark(object, "[metatable]");
        }
        lua_pushnil(m_L);
        while (lua_next(m_L, -2)) {
            if (weakValues) {
                lua_pop(m_L, 1);
            } else {
                char buffer[kKeyDescriptionSize];
                mark(object, describeKey(-2, buffer));
            }
            if (!weakKeys) {
                lua_pushvalue(m_L, -1);
                mark(object, "[key]");
            }
        }
    }

    // Never converts the key in place: lua_next needs it unchanged.
    const char* describeKey(int index, char (&buffer)[kKeyDescriptionSize])
    {
        switch (lua_type(m_L, index)) {
        case LUA_TSTRING:
            return lua_tostring(m_L, index);
        case LUA_TNUMBER:
            std::snprintf(buffer, sizeof buffer, "[%lg]", static_cast<double>(lua_tonumber(m_L, index)));
            break;
        case LUA_TBOOLEAN:
            std::snprintf(buffer, sizeof buffer, "[%s]", lua_toboolean(m_L, index) ? "true" : "false");
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "[%s:%p]", luaL_typename(m_L, index), lua_topointer(m_L, index));
            break;
        }
        return buffer;
    }

    void markFunction(const void* object)
    {
        lua_getfenv(m_L, -1);
        if (lua_istable(m_L, -1))
            mark(object, "[environment]");
        else
            lua_pop(m_L, 1);
        int upvalues = 0;
        while (const char* name = lua_getupvalue(m_L, -1, upvalues + 1)) {
            ++upvalues;
            mark(object, *name ? name : "[upvalue]");
        }
        if (!lua_iscfunction(m_L, -1)) {
            lua_Debug info;
            lua_pushvalue(m_L, -1);
            lua_getinfo(m_L, ">S", &info);
            lua_pushlightuserdata(m_db, const_cast<void*>(object));
            lua_pushfstring(m_db, "%s:%d", info.short_src, info.linedefined);
            lua_rawset(m_db, kSources);
        } else if (upvalues == 0) {
            // Plain C functions are library code, not leaks: keep them out of
            // the result (they stay marked so the walk does not revisit them).
            lua_pushlightuserdata(m_db, const_cast<void*>(object));
            lua_pushnil(m_db);
            lua_rawset(m_db, kFunctions);
        }
    }

    void markUserdata(const void* object)
    {
        if (lua_getmetatable(m_L, -1))
            mark(object, "[metatable]");
        lua_getfenv(m_L, -1);
        if (!lua_isnil(m_L, -1))
            mark(object, "[uservalue]");
        else
            lua_pop(m_L, 1);
    }

    // Describes the coroutine's stack level by level and marks its locals;
    // the thread taking the snapshot starts at level 1 to leave this function out.
    void markThread(const void* object)
    {
        lua_State* thread = lua_tothread(m_L, -1);
        lua_pushliteral(m_db, "");
        lua_Debug info;
        for (int level = thread == m_L ? 1 : 0; lua_getstack(thread, level, &info); ++level) {
            lua_getinfo(thread, "Sl", &info);
            if (info.currentline >= 0)
                lua_pushfstring(m_db, "%s:%d ", info.short_src, info.currentline);
            else
                lua_pushstring(m_db, info.short_src);
            lua_concat(m_db, 2);
            markLocals(object, thread, info);
        }
        lua_pushlightuserdata(m_db, const_cast<void*>(object));
        lua_insert(m_db, -2);
        lua_rawset(m_db, kSources);
    }

    void markLocals(const void* object, lua_State* thread, lua_Debug& info)
    {
        for (int i = 1; lua_checkstack(thread, 1); ++i) {
            const char* name = lua_getlocal(thread, &info, i);
            if (!name)
                return;
            char description[kLocalDescriptionSize];
            std::snprintf(description, sizeof description, "%s : %s:%d", name, info.short_src, info.currentline);
            if (thread != m_L)
                lua_xmove(thread, m_L, 1);
            mark(object, description);
        }
    }

    bool isMarked(const void* object)
    {
        lua_pushlightuserdata(m_db, const_cast<void*>(object));
        lua_rawget(m_db, kMarks);
        const bool marked = !lua_isnil(m_db, -1);
        lua_pop(m_db, 1);
        return marked;
    }

    void setMarked(const void* object)
    {
        lua_pushlightuserdata(m_db, const_cast<void*>(object));
        lua_pushboolean(m_db, 1);
        lua_rawset(m_db, kMarks);
    }

    void createRecord(int kind, const void* object, const void* parent, const char* description)
    {
        lua_pushlightuserdata(m_db, const_cast<void*>(object));
        lua_createtable(m_db, 0, 1);
        lua_pushlightuserdata(m_db, const_cast<void*>(parent));
        lua_pushstring(m_db, description);
        lua_rawset(m_db, -3);
        lua_rawset(m_db, kind);
    }

    // Objects without a record (plain C functions) gain no parents.
    void addParent(int kind, const void* object, const void* parent, const char* description)
    {
        lua_pushlightuserdata(m_db, const_cast<void*>(object));
        lua_rawget(m_db, kind);
        if (lua_istable(m_db, -1)) {
            lua_pushlightuserdata(m_db, const_cast<void*>(parent));
            lua_pushstring(m_db, description);
            lua_rawset(m_db, -3);
        }
        lua_pop(m_db, 1);
    }

    int countEntries(int kind)
    {
        int count = 0;
        lua_pushnil(m_db);
        while (lua_next(m_db, kind)) {
            ++count;
            lua_pop(m_db, 1);
        }
        return count;
    }

    // Adds one entry per object of the kind to the result table on top of m_L:
    // the first line (`firstLine`, else the recorded source text, else
    // "cfunction"), then one "parent : description" line per parent.
    void fillResult(int kind, const char* firstLine)
    {
        lua_pushnil(m_db);
        while (lua_next(m_db, kind)) {
            const void* object = lua_touserdata(m_db, -2);
            lua_pushlightuserdata(m_L, const_cast<void*>(object));
            luaL_Buffer text;
            luaL_buffinit(m_L, &text);
            addFirstLine(text, object, firstLine);
            addParentLines(text);
            luaL_pushresult(&text);
            lua_rawset(m_L, -3);
            lua_pop(m_db, 1);
        }
    }

    void addFirstLine(luaL_Buffer& text, const void* object, const char* firstLine)
    {
        if (firstLine) {
            luaL_addstring(&text, firstLine);
        } else {
            lua_pushlightuserdata(m_db, const_cast<void*>(object));
            lua_rawget(m_db, kSources);
            size_t length = 0;
            const char* source = lua_tolstring(m_db, -1, &length);
            if (source)
                luaL_addlstring(&text, source, length);
            else
                luaL_addstring(&text, "cfunction");
            lua_pop(m_db, 1);
        }
        luaL_addchar(&text, '\n');
    }

    // The parent record is on top of the database stack.
    void addParentLines(luaL_Buffer& text)
    {
        lua_pushnil(m_db);
        while (lua_next(m_db, -2)) {
            char parent[kKeyDescriptionSize];
            std::snprintf(parent, sizeof parent, "%p : ", lua_touserdata(m_db, -2));
            luaL_addstring(&text, parent);
            size_t length = 0;
            const char* description = lua_tolstring(m_db, -1, &length);
            luaL_addlstring(&text, description, length);
            luaL_addchar(&text, '\n');
            lua_pop(m_db, 1);
        }
    }

    lua_State* m_L;
    lua_State* m_db;
};

int runWalk(lua_State* db)
{
    static_cast<SnapshotWalk*>(lua_touserdata(db, 1))->run();
    return 0;
}

// Owns the database state while a snapshot runs, so an error raised in the
// walked state (out of memory) still closes it when the guard is collected.
struct DatabaseGuard {
    lua_State* db;
};

int closeDatabase(lua_State* L)
{
    DatabaseGuard* guard = static_cast<DatabaseGuard*>(luaL_checkudata(L, 1, kDatabaseGuardType));
    if (guard->db) {
        lua_close(guard->db);
        guard->db = nullptr;
    }
    return 0;
}

int snapshot(lua_State* L)
{
    lua_settop(L, 0);
    DatabaseGuard* guard = static_cast<DatabaseGuard*>(lua_newuserdata(L, sizeof(DatabaseGuard)));
    guard->db = nullptr;
    luaL_getmetatable(L, kDatabaseGuardType);
    lua_setmetatable(L, -2);
    guard->db = luaL_newstate();
    if (!guard->db) {
        lua_newtable(L);
        return 1;
    }
    SnapshotWalk walk(L, guard->db);
    if (lua_cpcall(guard->db, runWalk, &walk) != 0) {
        // The database ran out of memory: what it could not describe is absent.
        lua_settop(L, 1);
        lua_newtable(L);
    }
    lua_pushcfunction(L, closeDatabase);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
    return 1;
}

} // namespace

extern "C" int luaopen_KTLuaStackSnapshot(lua_State* L)
{
    if (!lua_pushthread(L))
        return luaL_error(L, "Must require in main thread");
    lua_setfield(L, LUA_REGISTRYINDEX, "mainthread");
    luaL_newmetatable(L, kDatabaseGuardType);
    lua_pushcfunction(L, closeDatabase);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    lua_register(L, "KTLuaStackSnapshot", snapshot);
    return 0;
}

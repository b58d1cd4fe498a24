/*
 * Drives the lsqlite3 module from Lua chunks. The fixture opens an in-memory database and leaves
 * it in Lua globals, and each test then passes one chunk to run, where an empty result means that
 * no assertion in the chunk failed. googletest builds a new fixture for each test, so rows written
 * by one test are not seen by another. The tests go from prepared statements and row iterators to
 * exec callbacks, error reports and closing, and the last one uses a database on disk.
 */
#include "LuaTestState.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class Sqlite : public LuaTestState {
protected:
    // sqlite3 and db are assigned without local because the test body runs as a separate chunk and
    // would not see locals of this one. The note column has no declared type, so SQLite applies no
    // numeric or text conversion to what is bound to it.
    Sqlite()
    {
        EXPECT_EQ(run(R"lua(
            sqlite3 = require "lsqlite3"
            db = sqlite3.open_memory()
            assert(db:exec("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, score REAL, note)") == sqlite3.OK)
        )lua"), "");
    }
};

// One prepared statement serves the three rows. SQLite refuses new bindings on a statement that
// was stepped and not reset, hence the reset at the end of each pass. The third value is passed as
// row[3], not unpacked, so the nil of the first row still counts as an argument and arrives as
// NULL. Text keeps its embedded zero byte, and true comes back as the number 1.
TEST_F(Sqlite, InsertsWithBoundValuesAndReadsThemBack)
{
    EXPECT_EQ(run(R"lua(
        local insert = assert(db:prepare("INSERT INTO people (name, score, note) VALUES (?, ?, ?)"))
        local rows = {
            {"Ada", 9.5, nil},
            {"O'Brien'); DROP TABLE people; --", 7, "quoted"},  -- a value, never SQL
            {"zero\0byte", -2^53, true},
        }
        for _, row in ipairs(rows) do
            expect_eq(sqlite3.OK, insert:bind_values(row[1], row[2], row[3]))
            expect_eq(sqlite3.DONE, insert:step())
            expect_eq(1, db:changes())
            expect_eq(sqlite3.OK, insert:reset())
        end
        expect_eq(3, db:last_insert_rowid())
        expect_eq(sqlite3.OK, insert:finalize())

        local found = {}
        for row in db:nrows("SELECT id, name, score, note FROM people ORDER BY id") do
            found[#found + 1] = row
        end
        expect_eq(3, #found)
        expect_eq("Ada", found[1].name) expect_eq(9.5, found[1].score) expect_eq(nil, found[1].note)
        expect_eq(rows[2][1], found[2].name) expect_eq(7, found[2].score) expect_eq("quoted", found[2].note)
        expect_eq("zero\0byte", found[3].name) expect_eq(-2^53, found[3].score) expect_eq(1, found[3].note)
    )lua"), "");
}

// Two index bases meet here. Bind parameters and the table from get_values count from 1, while
// get_value counts columns from 0, so with three columns index 3 is the first one out of range,
// and with one parameter index 2 is. The id 2^53 must come back equal, which a 32-bit conversion
// on the way would prevent.
TEST_F(Sqlite, StatementsBindStepAndReadColumns)
{
    EXPECT_EQ(run(R"lua(
        local insert = db:prepare("INSERT INTO people (id, name) VALUES (?, ?)")
        expect_eq(sqlite3.OK, insert:bind(1, 2^53))
        expect_eq(sqlite3.OK, insert:bind(2, "big"))
        expect_eq(sqlite3.DONE, insert:step())
        insert:finalize()

        local select = db:prepare("SELECT id, name, score FROM people WHERE name = ?")
        expect_eq(3, select:columns())
        select:bind(1, "big")
        expect_eq(sqlite3.ROW, select:step())
        expect_eq(2^53, select:get_value(0))
        expect_eq("big", select:get_value(1))
        expect_eq(nil, select:get_value(2))
        local values = select:get_values()
        expect_eq(2^53, values[1]) expect_eq("big", values[2])
        local named = select:get_named_values()
        expect_eq(2^53, named.id) expect_eq("big", named.name)
        expect_eq(sqlite3.DONE, select:step())
        expect_error("column index out of range", select.get_value, select, 3)
        expect_error("parameter index out of range", select.bind, select, 2, 1)
        expect_error("cannot bind a table", select.bind, select, 1, {})
        local constant = db:prepare("SELECT 1")
        expect_error("1 values for 0 parameters", constant.bind_values, constant, 1)
        constant:finalize()
        select:finalize()
        expect_error("finalized", select.step, select)
    )lua"), "");
}

// The three iterators differ in the shape of a row: rows gives an array, nrows a table keyed by
// column name, and urows separate values. Bad SQL raises as soon as db.rows is called, while a
// constraint failure raises from inside the loop, when the statement is stepped.
TEST_F(Sqlite, RowIteratorsOnDatabaseAndStatement)
{
    // The scores are 1 and 2, so limit 0 finds two rows and limit 1 finds one, which is 2 - limit.
    // The binding of the last pass stays in force, so the urows and rows loops after it see just
    // "b".
    EXPECT_EQ(run(R"lua(
        db:exec("INSERT INTO people (name, score) VALUES ('a', 1); INSERT INTO people (name, score) VALUES ('b', 2)")
        local names = {}
        for row in db:rows("SELECT name, score FROM people ORDER BY id") do
            names[#names + 1] = row[1] .. row[2]
        end
        expect_eq("a1,b2", table.concat(names, ","))
        local total = 0
        for name, score in db:urows("SELECT name, score FROM people") do total = total + score end
        expect_eq(3, total)

        -- a statement's iterators leave it open, so it can be bound and run again
        local select = db:prepare("SELECT name FROM people WHERE score > ?")
        for _, limit in ipairs({0, 1}) do
            expect_eq(sqlite3.OK, select:bind_values(limit))
            local seen = {}
            for row in select:nrows() do seen[#seen + 1] = row.name end
            expect_eq(2 - limit, #seen, "rows above " .. limit)
        end
        for name in select:urows() do expect_eq("b", name) end
        for row in select:rows() do expect_eq("b", row[1]) end
        select:finalize()

        -- an iterator over bad SQL or a failing step raises the database's message
        expect_error("no such table", db.rows, db, "SELECT * FROM nowhere")
        db:exec("CREATE TABLE unique_names (name TEXT UNIQUE)")
        db:exec("INSERT INTO unique_names VALUES ('x')")
        expect_error("UNIQUE constraint failed", function()
            for _ in db:rows("INSERT INTO unique_names VALUES ('x')") do end
        end)
    )lua"), "");
}

// The callback's result steers exec: 0 goes on to the next row, 1 ends the query with ABORT after
// a single call although two rows match. A NULL column is nil in values, so the length of that
// table is no measure of the row and the column count is passed separately.
TEST_F(Sqlite, ExecCallsBackPerRowAndStopsOnRequest)
{
    EXPECT_EQ(run(R"lua(
        db:exec("INSERT INTO people (name) VALUES ('a'); INSERT INTO people (name) VALUES ('b')")
        local seen = {}
        local code = db:exec("SELECT name, score FROM people ORDER BY id", function(udata, cols, values, names)
            expect_eq("token", udata) expect_eq(2, cols)
            expect_eq("name", names[1]) expect_eq("score", names[2]) expect_eq(nil, values[2])
            seen[#seen + 1] = values[1]
            return 0
        end, "token")
        expect_eq(sqlite3.OK, code)
        expect_eq("a,b", table.concat(seen, ","))

        local calls = 0
        code = db:exec("SELECT name FROM people", function() calls = calls + 1 return 1 end)
        expect_eq(sqlite3.ABORT, code) expect_eq(1, calls)

        -- an error in the callback reaches the caller; the database stays usable
        expect_error("callback failed", db.exec, db, "SELECT name FROM people", function() error("callback failed") end)
        expect_eq(sqlite3.OK, db:exec("DELETE FROM people"))
    )lua"), "");
}

// A failed prepare or open returns nil, the code and the message instead of raising. SQL that
// holds nothing but a comment yields no statement and is reported as MISUSE. SQLite can create a
// missing file but not a missing folder, hence CANTOPEN for the path below.
TEST_F(Sqlite, ReportsErrorsByCodeAndMessage)
{
    EXPECT_EQ(run(R"lua(
        local statement, code, message = db:prepare("SELEC nothing")
        expect_eq(nil, statement) expect_eq(sqlite3.ERROR, code)
        assert(message:find("syntax error"), message)
        expect_eq(sqlite3.ERROR, db:errcode())
        assert(db:errmsg():find("syntax error"))
        expect_eq(sqlite3.MISUSE, select(2, db:prepare("  -- only a comment")))
        expect_eq(sqlite3.ERROR, db:exec("INSERT INTO nowhere VALUES (1)"))

        local missing, openCode, openMessage = sqlite3.open("/nonexistent-folder/x/y.db")
        expect_eq(nil, missing) expect_eq(sqlite3.CANTOPEN, openCode) assert(type(openMessage) == "string")
        for _, name in ipairs({"OK", "ERROR", "BUSY", "CONSTRAINT", "MISUSE", "ROW", "DONE"}) do
            assert(type(sqlite3[name]) == "number", name)
        end
    )lua"), "");
}

// Closing succeeds while a statement is open, and that statement can still be stepped, read and
// finalized, whereas further calls on the database raise. In the last part the statement and the
// iterator are dropped at once, so clearing other leaves them and their database to the same
// collection.
TEST_F(Sqlite, ClosingKeepsOpenStatementsSafe)
{
    EXPECT_EQ(run(R"lua(
        local statement = db:prepare("SELECT 1")
        expect_eq(sqlite3.OK, db:close())
        expect_error("closed sqlite3 database", db.exec, db, "SELECT 1")
        expect_error("closed sqlite3 database", db.close, db)
        expect_eq(sqlite3.ROW, statement:step())
        expect_eq(1, statement:get_value(0))
        expect_eq(sqlite3.OK, statement:finalize())
        -- databases and statements left open are closed by the collector
        local other = sqlite3.open_memory()
        other:prepare("SELECT 1")
        other:rows("SELECT 1")
        other = nil
        collectgarbage()
    )lua"), "");
}

TEST_F(Sqlite, OpensAFileDatabase)
{
    // A writable array, because mkstemp replaces the X characters in place with the name it chose.
    char path[] = "/tmp/kite-sqlite-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Just the name is needed, since SQLite opens the file itself and takes an empty file as a new
    // database.
    close(fd);
    // The path is pasted into a Lua string literal, which works because it has no quote or
    // backslash. The row is read through a second connection, opened after the first was closed,
    // so the value compared comes from the file.
    EXPECT_EQ(run(std::string("local path = '") + path + R"lua('
        local file = assert(sqlite3.open(path))
        file:exec("CREATE TABLE t (v)")
        local insert = file:prepare("INSERT INTO t VALUES (?)")
        insert:bind_values("kept") insert:step() insert:finalize()
        file:close()
        local again = assert(sqlite3.open(path))
        for v in again:urows("SELECT v FROM t") do expect_eq("kept", v) end
        again:close()
    )lua"), "");
    std::remove(path);
}

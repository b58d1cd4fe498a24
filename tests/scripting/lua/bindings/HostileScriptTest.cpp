// What a script can do to the engine through the bindings and the binding
// runtime, once found by fuzzing as crashes, hangs or memory corruption:
// each reproducer now runs to its end, a refused operation logs one line
// and, where a binding refuses it, raises a Lua error.

#include "BindingTest.h"

#include <gtest/gtest.h>

#include <string>

namespace kite::test {

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Feeds small Lua programs from a table to one live script state and checks two things for each:
// the value it returns and the text the engine writes to standard output. A row travels through
// play, which runs the setup, may drain the autorelease pools, then runs the chunk against the
// globals the setup left. The loop at the end judges the pair that play gives back. A chunk that
// raises an error does not stop the run, since its message becomes the result. All rows share the
// fixture's Lua state, so a global stays until a later row assigns it again.
struct Reproducer {
    const char* name;
    /// Run first.
    const char* setup;
    /// Whether a frame ends after the setup (autoreleased objects die).
    bool endFrame;
    // Run second, as the body of a function, so it may declare locals and must itself return the
    // value to compare. Without a return, tostring would get no argument and raise an error.
    const char* chunk;
    /// The result of the chunk's return, as text.
    const char* result;
    /// A part of the one log line the run writes ("" for none).
    const char* log;
};

// Counts newline characters, so a last line without one does not count: "a\nb\n" gives "2" and
// "abc" gives "0". The number comes back as text because the caller compares it with the string
// "1".
std::string countLines(const std::string& text)
{
    size_t lines = 0;
    // The comparison adds 1 for a newline and 0 for another character.
    for (char c : text)
        lines += c == '\n';
    return std::to_string(lines);
}

} // namespace

class HostileScriptTest : public BindingTest
{
protected:
    /// Runs the setup, ends the frame when asked, runs the chunk; returns
    /// what the chunk returned (its error message when it raised one) and
    /// the log.
    std::pair<std::string, std::string> play(const Reproducer& r)
    {
        // Capturing starts before the setup, so a line logged by the setup counts towards the
        // row's log too. GoogleTest allows one capture of stdout at a time; each start here must
        // be matched by the read at the end, which also stops it.
        CaptureStdout();
        run(r.setup);
        // After the drain an object from the setup lives only through references it was given. The
        // array that was added to itself, for example, is then held by its own entry alone, so the
        // chunk drops the last reference from inside the array's own method.
        if (r.endFrame)
            drainPools();
        std::string result;
        // The chunk "return 1" becomes "return tostring((function() return 1 end)())". With
        // tostring, nil and booleans can be compared as text, and further results are dropped,
        // such as the replacement count that gsub returns after its string.
        const std::string chunk = std::string("return tostring((function() ") + r.chunk + " end)())";
        // Zero means that the text both compiled and ran. Otherwise the error message lies on top
        // of the stack, where the result would have been, so both branches read index -1.
        if (luaL_dostring(L, chunk.c_str()) == 0)
            result = lua_tostring(L, -1);
        else
            result = std::string("error: ") + lua_tostring(L, -1);
        // The stack is cleared only once the text is copied into result, because the pointer from
        // lua_tostring is good only while its value is on the stack. Without the clear, every row
        // would leave a value behind.
        lua_settop(L, 0);
        return {result, GetCapturedStdout()};
    }
};

// One test walks the whole table, so the rows run in the order written and a crash or hang in one
// keeps those after it from running.
TEST_F(HostileScriptTest, ReproducersEndWithALogLineOrAnError)
{
    // Many rows catch the error with pcall inside the chunk, so their result is plain text without
    // the "error: " that play adds. Where gsub('^.-: ', '') appears, it cuts the message up to its
    // first colon and space, which drops the position Lua puts in front. In the endless capacity
    // row, 1 / 0 is infinity, shows up in the log as 4294967295 and ends as the 65536 that
    // capacity() returns.
    const Reproducer reproducers[] = {
        {"a node as its own parent", "n = KTNode:create()", false,
         "n:setParent(n) local p = n:convertToWorldSpace(KTPoint(1, 2)) "
         "return p.x .. ' ' .. tostring(n:getParent())",
         "1 nil", "a node cannot become a child of itself or of a descendant"},
        {"a descendant as the parent", "p = KTNode:create() c = KTNode:create() p:addChild(c)", false,
         "p:setParent(c) return p:convertToWorldSpace(KTPoint(3, 4)).y .. ' ' .. tostring(p:getParent())",
         "4 nil", "a node cannot become a child of itself or of a descendant"},
        {"sorting after reordering a stranger", "p = KTNode:create()", false,
         "p:reorderChild(KTNode:create(), 1) p:sortAllChildren() return p:getChildrenCount()", "0", ""},
        {"an array held only by itself", "a = KTArray:create() a:addObject(a)", true,
         "a:removeObject(a) return tolua.isnull(a)", "true", ""},
        {"an array emptied of itself", "a = KTArray:create() a:addObject(a) a:addObject(KTNode:create())", true,
         "a:removeAllObjects() return tolua.isnull(a)", "true", ""},
        {"an array replacing itself", "a = KTArray:create() a:addObject(a)", true,
         "a:replaceObjectAtIndex(0, KTNode:create()) return tolua.isnull(a)", "true", ""},
        {"a dictionary held only by itself", "d = KTDictionary:create() d:setObject(d, 'me')", true,
         "d:removeObjectForKey('me') return tolua.isnull(d)", "true", ""},
        {"a dictionary emptied of itself", "d = KTDictionary:create() d:setObject(d, 7)", true,
         "d:removeAllObjects() return tolua.isnull(d)", "true", ""},
        {"a set held only by itself", "s = KTSet:create() s:addObject(s)", true,
         "s:removeObject(s) return tolua.isnull(s)", "true", ""},
        {"a node as its own user object", "n = KTNode:create() n:setUserObject(n)", true,
         "n:setUserObject(nil) return tolua.isnull(n)", "true", ""},
        {"a copy of an array that holds itself", "a = KTArray:create() a:retain() a:addObject(a)", false,
         "local copy = a:copy() a:removeAllObjects() a:release() return copy", "nil",
         "a container that holds itself cannot be copied"},
        {"a copy of a dictionary that holds itself through an array",
         "d = KTDictionary:create() d:retain() local a = KTArray:create() a:addObject(d) d:setObject(a, 'a')", false,
         "local copy = d:copy() d:removeAllObjects() d:release() return copy", "nil",
         "a container that holds itself cannot be copied"},
        {"the scheduler as its own update target", "", false,
         "local s = KTDirector:sharedDirector():getScheduler() s:scheduleUpdateForTarget(s, 0, false) "
         "s:unscheduleUpdateForTarget(s) return 'done'",
         "done", "the scheduler cannot be its own update target"},
        {"the action manager updated from an action's step", "", false,
         "local m = KTDirector:sharedDirector():getActionManager() local n = KTNode:create() local calls = 0 "
         "m:addAction(KTCallFunc:create(function() calls = calls + 1 m:update(1) end), n, false) "
         "m:update(1) m:removeAllActionsFromTarget(n) return calls",
         "1", "the action manager cannot update itself from an action's step"},
        {"an endless capacity", "", false, "return KTArray:createWithCapacity(1 / 0):capacity()", "65536",
         "a capacity of 4294967295 slots was reduced to 65536"},
        {"a foreign object in the children", "p = KTNode:create() p:addChild(KTNode:create())", false,
         "local ok, message = pcall(function() p:getChildren():addObject(KTString:create('x')) end) "
         "p:visit() return tostring(ok) .. ' ' .. message:gsub('^.-: ', '')",
         "false 'addObject' cannot change an array that is read-only to scripts", ""},
        {"a child taken out of the children", "p = KTNode:create() p:addChild(KTNode:create())", false,
         "local children = p:getChildren() "
         "local ok = pcall(function() children:removeObjectAtIndex(0) end) "
         "return tostring(ok) .. ' ' .. children:count() .. ' ' .. tostring(children == p:getChildren())",
         "false 1 true", ""},
        {"a number as a peer", "n = KTNode:create()", false, "return select(2, pcall(tolua.setpeer, n, 5))",
         "bad argument #2 to 'setpeer' (table or nil expected, got number)", ""},
        {"a function as a peer", "n = KTNode:create()", false,
         "return select(2, pcall(tolua.setpeer, n, function() end))",
         "bad argument #2 to 'setpeer' (table or nil expected, got function)", ""},
        {"a table as a peer", "n = KTNode:create()", false,
         "tolua.setpeer(n, {label = 'peer'}) return n.label .. ' ' .. n:getTag()", "peer -1", ""},
        {"inherit without an object", "", false, "return select(2, pcall(tolua.inherit, {}))",
         "bad argument #2 to 'inherit' (engine object or value expected, got no value)", ""},
        {"isnull of a proxy", "", false, "return tolua.isnull(newproxy())", "true", ""},
        {"the class collector called with the class", "", false,
         "pcall(KTNode.__gc, KTNode) pcall(KTNode.__gc) return 'done'", "done", ""},
        {"the collector taken from the class", "", false, "return KTRect['.collector']", "nil", ""},
        {"the class collector called on a value in use", "r = KTRect(1, 2, 3, 4) o = r.origin", false,
         "KTRect.__gc(r) KTRect.__gc(r) collectgarbage() "
         "return tostring(tolua.isnull(r)) .. ' ' .. tostring(tolua.isnull(o))",
         "true true", ""},
        {"delete of a collected value", "", false,
         "local c = ktColor4B:new_local() c:delete() c = nil collectgarbage() collectgarbage() "
         "return 'done'",
         "done", ""},
        {"a deleted value as an argument", "c = ktColor3B:new() c:delete()", false,
         "local ok, message = pcall(function() KTNode:create():setColor(c) end) "
         "return tostring(ok) .. ' ' .. tostring(message:find(\"function 'setColor'\") ~= nil)",
         "false true", ""},
        {"a cast to a class the object is not", "", false,
         "return tostring(tolua.cast(KTNode:create(), 'KTScene')) .. ' ' .. "
         "tostring(tolua.cast(KTRect(0, 0, 1, 1), 'KTNode')) .. ' ' .. tolua.type(tolua.cast(KTScene:create(), 'KTNode'))",
         "nil nil KTScene", ""},
        {"a class event replaced", "", false,
         "return select(2, pcall(function() KTNode.__gc = function() error('x') end end)):gsub('^.-: ', '')",
         "'__gc' of a class belongs to the binding runtime", ""},
    };
    for (const Reproducer& r : reproducers) {
        // Adds the row's name to every failure reported below, since the line number is the same
        // for all rows.
        SCOPED_TRACE(r.name);
        const auto [result, log] = play(r);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(r.result, result);
        // An empty log text is a demand, not a missing check: the row must then write nothing at
        // all, in its setup or in its chunk.
        if (*r.log == '\0') {
            EXPECT_EQ("", log);
        } else {
            // Only a part of the line is matched, so whatever the logger puts around the message
            // does not matter. The line count below then makes sure that the message came once and
            // alone.
            EXPECT_NE(std::string::npos, log.find(r.log)) << log;
            EXPECT_EQ("1", countLines(log)) << log;
        }
    }
}

} // namespace kite::test

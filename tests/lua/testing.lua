-- The main script of every Lua test's game folder: the kite player runs it
-- headless for a fixed number of frames (see tests/CMakeLists.txt), and it
-- runs the test beside it (scripts/test.lua), which gets the checks below
-- with require("testing").
--
-- A failed check, a Lua error (also one that stops the test from loading,
-- such as a missing binding) or a test that has not finished within its
-- frame limit (30 unless it sets another) ends the process at once with
-- exit status 1. A test calls finish() once its last check has passed; the
-- player then runs out its frames and exits 0 as usual.

local testing = {}

-- Scheduler updates before an unfinished test fails; the player runs more
-- frames than this (a test that needs more sets its own limit, and runs
-- the player with as many).
local frameLimit = 30

local finished = false

local function fail(message)
    print("FAILED: " .. message)
    os.exit(1)
end

-- The engine calls it as the message handler of every call into Lua.
function __G__TRACKBACK__(message)
    fail(debug.traceback(tostring(message), 2))
end

function testing.check(condition, message)
    if not condition then
        fail(message)
    end
end

function testing.equal(expected, actual, what)
    if expected ~= actual then
        fail(string.format("%s: expected %s, got %s", what, tostring(expected), tostring(actual)))
    end
end

function testing.setFrameLimit(frames)
    frameLimit = frames
end

function testing.finish()
    finished = true
    print("PASSED")
end

package.loaded.testing = testing

xpcall(function()
    local updates = 0
    KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
        updates = updates + 1
        if updates >= frameLimit and not finished then
            fail("not finished after " .. frameLimit .. " frames")
        end
    end, 0, false)
    require("test")
end, __G__TRACKBACK__)

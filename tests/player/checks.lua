-- The checks the player-run test scripts share. A script that fails writes
-- "FAILED: <reason>" to result.txt in the writable folder and exits 1; one
-- that finishes calls checks.pass(), which writes "PASSED". An error nobody
-- catches counts as a failure with its traceback.

local checks = {}

local writable = KTFileUtils:sharedFileUtils():getWritablePath()

local function report(text)
    local file = io.open(writable .. "/result.txt", "w")
    file:write(text)
    file:close()
end

function checks.pass()
    report("PASSED")
end

function checks.fail(message)
    report("FAILED: " .. message)
    print("FAILED: " .. message)
    os.exit(1)
end

function checks.check(condition, message)
    if not condition then
        checks.fail(message)
    end
end

function checks.equal(expected, actual, what)
    if expected ~= actual then
        checks.fail(string.format("%s: expected %q, got %q", what, tostring(expected), tostring(actual)))
    end
end

function __G__TRACKBACK__(message)
    checks.fail(debug.traceback(tostring(message), 2))
end

return checks

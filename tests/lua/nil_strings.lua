-- Every bound function that takes a string, called with nil for it: the
-- engine receives a null string there and must answer without a crash or a
-- sanitizer report (a Lua error is a fine answer). The sweep learns each
-- function's other arguments from its argument errors: a number where a
-- number is expected, an instance of the class named, and so on, until the
-- call passes the checks. Each string argument is nil once alone (the
-- others a text) and once with all of them.
local testing = require("testing")

local TRACE = os.getenv("KITE_NIL_STRINGS_TRACE") ~= nil
-- The text given where a string is not nil: a path in the writable folder,
-- so that what a call writes stays there.
local TEXT = KTFileUtils:sharedFileUtils():getWritablePath() .. "x"
local isnull = tolua.isnull
local retain, release = KTObject.retain, KTObject.release

-- What ends the run, stops its frames or waits for a user (the hostile
-- walker skips the same), and what frees what the engine holds.
local SKIP = {
    ["KTDirector.endToLua"] = true, ["KTDirector.popScene"] = true, ["KTDirector.popToRootScene"] = true,
    ["KTDirector.popToSceneStackLevel"] = true, ["KTDirector.pause"] = true, ["KTDirector.stopAnimation"] = true,
    ["KTScheduler.unscheduleAll"] = true, ["KTScheduler.unscheduleAllWithMinPriority"] = true,
    ["KTMessageBox"] = true, ["KTObject.release"] = true, ["KTObject.autorelease"] = true,
    ["KTBaseData.release"] = true, ["KTBaseData.autorelease"] = true,
}
local function skipped(className, name)
    return SKIP[(className and className .. "." or "") .. name] or string.find(name, "^purge")
        or string.find(name, "^delete$") or string.find(name, "^[_.]")
end

local classes, classNames, classOfMetatable = {}, {}, {}
local objectMt = getmetatable(KTObject)
for name, value in pairs(_G) do
    local mt = type(value) == "table" and getmetatable(value)
    if type(mt) == "table" and rawget(mt, ".proxy") == value then
        local class = { name = name, mt = mt, methods = {} }
        for key, fn in pairs(mt) do
            if type(key) == "string" and type(fn) == "function" and not skipped(name, key) then
                table.insert(class.methods, { name = key, fn = fn })
            end
        end
        table.sort(class.methods, function(a, b) return a.name < b.name end)
        classes[name] = class
        classOfMetatable[mt] = class
        table.insert(classNames, name)
    end
end
table.sort(classNames)
-- Global functions of the bindings (Lua's own are no bindings).
local STANDARD = {}
for name in string.gmatch("assert collectgarbage dofile error getfenv getmetatable ipairs load "
    .. "loadfile loadstring next pairs pcall print rawequal rawget rawset select setfenv "
    .. "setmetatable tonumber tostring type unpack xpcall module require gcinfo newproxy", "%S+") do
    STANDARD[name] = true
end
local roots = {}
for name, value in pairs(_G) do
    if type(value) == "function" and debug.getinfo(value, "S").what == "C" and not STANDARD[name]
        and not skipped(nil, name) then
        table.insert(roots, name)
    end
end
table.sort(roots)

-- One live instance per class (and its bases), kept retained to the end.
local instances, held = {}, {}
local function remember(v)
    if type(v) ~= "userdata" or isnull(v) then
        return
    end
    local mt = getmetatable(v)
    local class = classOfMetatable[mt]
    if not class or instances[class.name] then
        return
    end
    local m = mt
    while m and m ~= objectMt do
        m = getmetatable(m)
    end
    if m == objectMt then
        retain(v)
        table.insert(held, v)
    end
    m = mt
    while m do
        local c = classOfMetatable[m]
        if c and not instances[c.name] then
            instances[c.name] = v
        end
        m = getmetatable(m)
    end
end

-- A value that passes the check of the expected kind; self never serves as
-- its own argument (that would only build cycles, which are not the
-- subject here).
local function sample(expected, self)
    if expected == "number" then
        return 1, true
    elseif expected == "boolean" then
        return true, true
    elseif expected == "[not function]" then
        return function() end, true
    elseif expected == "LUA_TABLE" or expected == "value" then
        return {}, true
    end
    local class = string.gsub(expected, "^const ", "")
    if instances[class] ~= nil and instances[class] ~= self then
        return instances[class], true
    end
    return nil, false
end

-- The arguments (after self) that pass fn's checks, with the string
-- positions; nil when the checks cannot be passed. The probe puts a table
-- after the arguments learnt so far, which fails the next check (or the
-- end check) before the engine is reached, so the engine sees only the
-- calls of the sweep itself.
local function learnArguments(fn, self, first)
    local args, strings = {}, {}
    for n = 0, 15 do
        args[n + 1] = {}
        local ok, message = pcall(fn, self, unpack(args, 1, n + 1))
        local index, expected = string.match(tostring(message), "argument #(%d+) is '[^']*'; '([^']+)' expected")
        if ok or not index or tonumber(index) - first ~= n then
            -- A table argument, or a check that is not the next one.
            return nil
        end
        if expected == "[no object]" then
            args[n + 1] = nil
            return args, n, strings
        elseif expected == "string" then
            strings[n + 1] = true
            args[n + 1] = TEXT
        else
            local value, found = sample(expected, self)
            if not found then
                return nil
            end
            args[n + 1] = value
        end
    end
end

local calls = 0
local reached = {}
-- An overload chain reports the checks of its first variant only: the
-- other variants are found by trying short lists of strings, numbers and
-- booleans, kept when the checks pass.
local KINDS = { TEXT, 1, true }
local function guessArguments(fn, self)
    local function try(args, n)
        local ok, message = pcall(fn, self, unpack(args, 1, n))
        return ok or string.find(tostring(message), "^error in function") == nil
    end
    for n = 1, 4 do
        local digits = {}
        for i = 1, n do
            digits[i] = 1
        end
        while true do
            local args, strings, any = {}, {}, false
            for i = 1, n do
                args[i] = KINDS[digits[i]]
                strings[i] = digits[i] == 1 or nil
                any = any or digits[i] == 1
            end
            if any and try(args, n) then
                return args, n, strings
            end
            local i = 1
            while i <= n and digits[i] == #KINDS do
                digits[i] = 1
                i = i + 1
            end
            if i > n then
                break
            end
            digits[i] = digits[i] + 1
        end
    end
end

-- fn's arguments start at argument number first (2 after a self).
local function callWithNils(name, fn, self, first)
    if TRACE then
        print("nil strings: " .. name)
    end
    local args, n, strings = learnArguments(fn, self, first or 2)
    if not args or next(strings) == nil then
        args, n, strings = guessArguments(fn, self)
    end
    if not args or next(strings) == nil then
        return
    end
    reached[name] = true
    local function callWith(nilAt)
        local copy = {}
        for i = 1, n do
            if strings[i] and (nilAt == true or nilAt == i) then
                copy[i] = nil
            else
                copy[i] = args[i]
            end
        end
        calls = calls + 1
        local results = { pcall(fn, self, unpack(copy, 1, n)) }
        for i = 2, #results do
            if name ~= "new" and name ~= "new_local" then
                remember(results[i])
            end
        end
    end
    for i in pairs(strings) do
        callWith(i)
    end
    callWith(true)
end

-- Instances first: every class function without arguments. The sweep then
-- calls the class functions (whose results add instances) and the root
-- functions, and last the methods on the instances.
for _, name in ipairs(classNames) do
    for _, method in ipairs(classes[name].methods) do
        if method.name ~= "new" and method.name ~= "new_local" then
            local ok, result = pcall(method.fn, _G[name])
            if ok then
                remember(result)
            end
        end
    end
end
for _, name in ipairs(classNames) do
    for _, method in ipairs(classes[name].methods) do
        callWithNils(name .. "." .. method.name, method.fn, _G[name])
    end
end
for _, name in ipairs(roots) do
    -- The root function as a method whose self is dropped.
    local fn = _G[name]
    callWithNils(name, function(_, ...) return fn(...) end, nil, 1)
end
for _, name in ipairs(classNames) do
    for _, method in ipairs(classes[name].methods) do
        if instances[name] ~= nil and not isnull(instances[name]) then
            callWithNils(method.name, method.fn, instances[name])
        end
    end
end

for _, v in ipairs(held) do
    if not isnull(v) then
        release(v)
    end
end
local functions = 0
for name in pairs(reached) do
    functions = functions + 1
    if TRACE then
        print("nil strings reached " .. name)
    end
end
print(string.format("nil strings: %d calls of %d functions over %d classes", calls, functions, #classNames))
-- The sweep reaches most of the string functions (some need arguments it
-- cannot make, such as a live object of a class nothing creates bare).
testing.check(functions > 200, "too few functions reached with nil strings: " .. functions)
testing.finish()

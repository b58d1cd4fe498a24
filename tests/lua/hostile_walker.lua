-- The hostile-script walker: calls every function the bindings register
-- (each class table's functions, inherited ones through the classes' own
-- instances, and the root functions) many times with argument lists drawn
-- from values a careless or hostile script could pass. Every call runs under
-- pcall: a Lua error is a fine answer; a crash, a sanitizer report, a hang or
-- a leak fails the run. A second mode reaches the binding runtime's own
-- entry points (__gc, the other class events, delete, the tolua functions).
--
-- The walk grows with the bindings: it finds the classes and functions at
-- run time. The seed is fixed, so a failure replays; KITE_WALK_SEED and
-- KITE_WALK_CALLS in the environment choose another seed or budget.

local testing = require("testing")

-- The walk's own tools, taken before any call can replace a class function.
local isnull = tolua.isnull
local takeownership = tolua.takeownership
local retain, release, autorelease = KTObject.retain, KTObject.release, KTObject.autorelease
local scheduleScriptFunc = KTScheduler.scheduleScriptFunc
local unscheduleScriptEntry = KTScheduler.unscheduleScriptEntry
local setTimeScale = KTScheduler.setTimeScale
local resume = KTDirector.resume

local SEED = tonumber(os.getenv("KITE_WALK_SEED") or "") or 20261216
local CALLS = tonumber(os.getenv("KITE_WALK_CALLS") or "") or 200000
-- The walk is spread over frames, so autoreleased objects die between
-- chunks and scheduled updates run; the runner allows fewer than 30.
local FRAMES = 20
local INTERNAL_SHARE = 0.1

-- Functions never called, each with its reason. Only what ends the run or
-- stops the walk's own frames, and what hands scripts the engine's manual
-- memory management (by the interface's own rules, not a binding fault).
local SKIP = {
    -- ends the run
    ["KTDirector.endToLua"] = "ends the run",
    -- popping the last scene ends the director, and the run with it
    ["KTDirector.popScene"] = "pops the only scene: the director and the run end",
    ["KTDirector.popToRootScene"] = "the same as popScene for a single scene",
    ["KTDirector.popToSceneStackLevel"] = "level 0 or 1 ends the director",
    -- stop the frames that drive the walk
    ["KTDirector.pause"] = "stops the scheduler that drives the walk",
    ["KTDirector.stopAnimation"] = "stops the frames that drive the walk",
    ["KTScheduler.unscheduleAll"] = "unschedules the walk's own frame function",
    ["KTScheduler.unscheduleAllWithMinPriority"] = "unschedules the walk's own frame function",
    -- a message box waits for the user
    ["KTMessageBox"] = "a message box waits for its answer",
    -- manual memory management: an over-release frees what the engine
    -- holds, as the interface defines it (delete is called in the second
    -- mode, on objects made for it)
    ["KTObject.release"] = "releases a reference the script does not own",
    ["KTObject.autorelease"] = "hands the pool a reference the script does not own",
    ["KTBaseData.release"] = "KTObject.release, refused only for records a skin or bone holds",
    ["KTBaseData.autorelease"] = "KTObject.autorelease, refused only for records a skin or bone holds",
    ["tolua.releaseownership"] = "hands the script a value that only delete frees then",
}
-- Name patterns skipped in every class.
local SKIP_PATTERNS = {
    { "^purge", "destroys a process-wide object that running code still holds" },
    { "^delete$", "destroys the object whatever holds it (second mode only)" },
}

-- Functions that take long by nature get a few calls, not their share.
local CALL_LIMITS = {
    KTLuaStackSnapshot = 40, -- walks the whole Lua heap
}

-- Results whose reference the caller owns: the walk gives it back to the
-- pool, so the run ends without leaks of its own making.
local OWNED_RESULTS = { new = true, new_local = true, copy = true, mutableCopy = true,
    createWithContentsOfFileThreadSafe = true }

-- Lua's own globals are not bindings.
local STANDARD = {}
for name in string.gmatch("assert collectgarbage dofile error getfenv getmetatable ipairs load "
    .. "loadfile loadstring next pairs pcall print rawequal rawget rawset select setfenv "
    .. "setmetatable tonumber tostring type unpack xpcall module require gcinfo newproxy", "%S+") do
    STANDARD[name] = true
end

------------------------------------------------------------------ random

-- A small generator of its own (a linear congruential one), so the walk is
-- the same on every machine and Lua's math.random stays the game's.
local state = SEED % 2147483647
if state <= 0 then
    state = state + 2147483646
end
local function random(n)
    state = (state * 16807) % 2147483647
    return state % n + 1
end
local function pick(list)
    return list[random(#list)]
end

------------------------------------------------------------- the bindings

local classes = {}       -- name -> { name, mt, methods = { {name, fn} } }
local classNames = {}
local classOfMetatable = {}
local roots = {}

local function skipReason(className, name)
    local reason = SKIP[(className and className .. "." or "") .. name]
    if reason then
        return reason
    end
    for _, p in ipairs(SKIP_PATTERNS) do
        if string.find(name, p[1]) then
            return p[2]
        end
    end
end

for name, value in pairs(_G) do
    local mt = type(value) == "table" and getmetatable(value)
    if type(mt) == "table" and rawget(mt, ".proxy") == value then
        local class = { name = name, mt = mt, methods = {}, internals = {} }
        for key, fn in pairs(mt) do
            if type(key) == "string" and type(fn) == "function" then
                if string.find(key, "^[_.]") then
                    table.insert(class.internals, { name = key, fn = fn })
                elseif not skipReason(name, key) then
                    table.insert(class.methods, { name = key, fn = fn })
                end
            end
        end
        table.sort(class.methods, function(a, b) return a.name < b.name end)
        table.sort(class.internals, function(a, b) return a.name < b.name end)
        classes[name] = class
        classOfMetatable[mt] = class
        table.insert(classNames, name)
    elseif type(value) == "function" and debug.getinfo(value, "S").what == "C"
        and not STANDARD[name] and not skipReason(nil, name) then
        table.insert(roots, { name = name, fn = value })
    end
end
table.sort(classNames)
table.sort(roots, function(a, b) return a.name < b.name end)
testing.check(#classNames > 0, "no class tables found")

------------------------------------------------------------------ values

-- Instances by class name, for each class and every base of it. Live ones
-- are retained by the walk (and released at its end); dead ones stay as the
-- "released object" argument.
local instances = {}
local held = {}
local dead = {}
local MAX_HELD = 4
-- Instances live this many frames, so what a call left behind (a dirty
-- flag, a changed tree) meets later calls and the frames' own work.
local INSTANCE_FRAMES = 4

local engineObjectMetatables = {}
do
    local objectMt = getmetatable(KTObject)
    for mt in pairs(classOfMetatable) do
        local m = mt
        while m and m ~= objectMt do
            m = getmetatable(m)
        end
        engineObjectMetatables[mt] = m == objectMt
    end
end

local function isEngineObject(v)
    return type(v) == "userdata" and not isnull(v) and engineObjectMetatables[getmetatable(v)] == true
end

local function remember(v)
    if type(v) ~= "userdata" or isnull(v) then
        return
    end
    local class = classOfMetatable[getmetatable(v)]
    if not class then
        return
    end
    local list = instances[class.name]
    if list and #list >= MAX_HELD then
        return
    end
    if isEngineObject(v) then
        retain(v)
        table.insert(held, v)
    end
    -- The instance serves its class and each base.
    local mt = class.mt
    while mt do
        local c = classOfMetatable[mt]
        if c then
            instances[c.name] = instances[c.name] or {}
            table.insert(instances[c.name], v)
        end
        mt = getmetatable(mt)
    end
end

-- The class whose function is being called.
local currentClass

local LONG = string.rep("kite\0\255", 2000)
-- Names the binding runtime keeps for itself.
local RUNTIME_KEYS = { "__index", "__newindex", "__gc", "__call", ".collector", ".call",
    ".proxy", ".backup", ".get", ".set", "tolua_ubox", "new", "delete" }
local function aFunction() end
local anyValue = {
    function() return nil end,
    function() return true end,
    function() return false end,
    function() return 0 end,
    function() return -1 end,
    function() return 2 ^ 31 end,
    function() return 2 ^ 53 end,
    function() return -(2 ^ 63) end,
    function() return 0 / 0 end,
    function() return 1 / 0 end,
    function() return -1 / 0 end,
    function() return "" end,
    function() return pick(RUNTIME_KEYS) end,
    function() return LONG end,
    function() return {} end,
    function() return aFunction end,
    function() return newproxy() end,
    function() return #dead > 0 and pick(dead) or nil end,
    function()
        local list = instances[pick(classNames)]
        return list and pick(list) or nil
    end,
    -- an object of the called function's own class (or a base): what a
    -- function of a class most often takes
    function()
        local list = currentClass and instances[currentClass]
        return list and pick(list) or nil
    end,
}

-- What each function's argument errors named as the expected class
-- ("argument #2 is 'nil'; 'KTPoint' expected."), so that later calls reach
-- past the argument checks: fn -> { [argument number] = class name }.
local expectedClasses = {}

local function learnFromError(fn, message)
    local index, class = string.match(tostring(message), "argument #(%d+) is '[^']*'; '([^']+)' expected")
    class = class and string.gsub(class, "^const ", "")
    if class and classes[class] then
        expectedClasses[fn] = expectedClasses[fn] or {}
        expectedClasses[fn][tonumber(index)] = class
    end
end

-- Arguments for fn; the first stands at argument number first.
local function randomArguments(fn, first, maxCount)
    local args = {}
    local expected = expectedClasses[fn] or {}
    local n = random(maxCount + 1) - 1
    for i = 1, n do
        local class = expected[first + i - 1]
        local list = class and random(4) ~= 1 and instances[class]
        if list and #list > 0 then
            args[i] = pick(list)
        else
            args[i] = pick(anyValue)()
        end
    end
    return args, n
end

-------------------------------------------------------------------- calls

local calls = 0

-- Hand-written functions named like the owned ones whose result is
-- autoreleased already (the table view cell's new): not disowned again.
local AUTORELEASED_RESULTS = {}
if classes.KTTableViewCell then
    AUTORELEASED_RESULTS[rawget(classes.KTTableViewCell.mt, "new") or false] = true
end

-- Takes over a reference (or a value) the call handed to its caller.
local function disown(name, result, fn)
    if not OWNED_RESULTS[name] or AUTORELEASED_RESULTS[fn] or type(result) ~= "userdata" or isnull(result) then
        return
    end
    if isEngineObject(result) then
        autorelease(result)
    else
        takeownership(result)
    end
end

local callsOf = {}
local function call(name, fn, first, ...)
    calls = calls + 1
    callsOf[name] = (callsOf[name] or 0) + 1
    if CALL_LIMITS[name] and callsOf[name] > CALL_LIMITS[name] then
        return
    end
    local results = { pcall(fn, first, ...) }
    if not results[1] then
        learnFromError(fn, results[2])
        return
    end
    for i = 2, #results do
        disown(name, results[i], fn)
        remember(results[i])
    end
    if name == "retain" and isEngineObject(first) then
        autorelease(first)
    end
end

-- An array's remove with a false (or nil) release flag hands the caller the
-- reference the array held, as retain does: the walk asks for the release
-- instead, so the run ends without leaks of its own making.
local RELEASE_FLAG_ARGUMENT = { removeLastObject = 1, removeObject = 2, removeObjectAtIndex = 2 }

local function callWithArguments(name, fn, self, maxCount)
    local args, n = randomArguments(fn, self ~= nil and 2 or 1, maxCount)
    local flag = self ~= nil and RELEASE_FLAG_ARGUMENT[name]
    if flag and flag <= n and not args[flag] then
        args[flag] = true
    end
    if self ~= nil then
        call(name, fn, self, unpack(args, 1, n))
    else
        call(name, fn, unpack(args, 1, n))
    end
end

-- A method of a class: self mostly one of the class's instances, else the
-- class table itself or any value.
local function walkMethod(class, method)
    currentClass = class.name
    local r = random(10)
    local self
    if r <= 7 then
        local list = instances[class.name]
        self = list and pick(list)
    elseif r == 8 then
        self = _G[class.name]
    else
        self = pick(anyValue)()
    end
    if self == nil then
        self = _G[class.name]
    end
    callWithArguments(method.name, method.fn, self, 5)
end

-- The second mode: class events, delete of objects made for it, and the
-- tolua functions, with any arguments.
local toluaFunctions = {}
for name, fn in pairs(tolua) do
    if type(fn) == "function" and not skipReason("tolua", name) then
        table.insert(toluaFunctions, { name = name, fn = fn })
    end
end
table.sort(toluaFunctions, function(a, b) return a.name < b.name end)

local function walkInternals()
    local r = random(4)
    local class = classes[pick(classNames)]
    if r == 1 and #class.internals > 0 then
        local entry = pick(class.internals)
        local list = instances[class.name]
        local first = random(2) == 1 and list and pick(list) or pick(anyValue)()
        callWithArguments(entry.name, entry.fn, first, 3)
    elseif r == 2 then
        -- delete of a fresh object (made with new, not held elsewhere), of
        -- a collected value, or of anything.
        local cls = _G[class.name]
        local delete = rawget(class.mt, "delete")
        if delete and not AUTORELEASED_RESULTS[rawget(class.mt, "new") or false] then
            local ok, fresh = pcall(cls.new, cls)
            if ok and random(4) == 1 then
                disown("new", fresh, cls.new)
                ok = false
            end
            if not ok then
                -- Anything but a live engine object, which something else
                -- may hold (delete is for objects the script alone made).
                fresh = pick(anyValue)()
                if isEngineObject(fresh) then
                    fresh = nil
                end
            end
            call("delete", delete, fresh)
            call("delete", delete, fresh)
        end
    else
        local entry = pick(toluaFunctions)
        local list = instances[class.name]
        local first = random(2) == 1 and list and pick(list) or pick(anyValue)()
        local second = random(2) == 1 and class.name or pick(anyValue)()
        call(entry.name, entry.fn, first, second, pick(anyValue)())
    end
end

local function walkOnce()
    if random(1000) <= INTERNAL_SHARE * 1000 then
        walkInternals()
        return
    end
    if random(8) == 1 and #roots > 0 then
        local root = pick(roots)
        callWithArguments(root.name, root.fn, nil, 5)
        return
    end
    local class = classes[pick(classNames)]
    if #class.methods > 0 then
        walkMethod(class, pick(class.methods))
    end
end

-- New instances every frame: the class's static functions with any
-- arguments, and the call form of value classes.
local function refill()
    for _, name in ipairs(classNames) do
        local class = classes[name]
        for _ = 1, 2 do
            local method = pick(class.methods)
            if method then
                callWithArguments(method.name, method.fn, _G[name], 3)
            end
        end
        if rawget(class.mt, ".call") then
            call(".call", _G[name])
        end
    end
end

-- Dead instances become the "released object" argument; the live ones of
-- the last frame are dropped, so the pools keep changing.
local function sortOutInstances()
    for _, list in pairs(instances) do
        for _, v in ipairs(list) do
            if isnull(v) and #dead < 64 then
                table.insert(dead, v)
            end
        end
    end
    instances = {}
    for _, v in ipairs(held) do
        if not isnull(v) then
            release(v)
        end
    end
    held = {}
end

-------------------------------------------------------------------- frames

local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()
local perFrame = math.ceil(CALLS / FRAMES)
local started = os.clock()
local entry

local frames = 0

local function frame()
    frames = frames + 1
    if frames % INSTANCE_FRAMES == 1 then
        sortOutInstances()
    end
    refill()
    local target = math.min(CALLS, calls + perFrame)
    while calls < target do
        walkOnce()
    end
    -- Whatever the walk did to the scheduler, the next frame runs the walk.
    resume(director)
    setTimeScale(scheduler, 1)
    if calls < CALLS then
        return
    end
    unscheduleScriptEntry(scheduler, entry)
    sortOutInstances()
    collectgarbage()
    print(string.format("walker: seed %d, %d calls, %d classes, %d root functions, %.1f s",
        SEED, calls, #classNames, #roots, os.clock() - started))
    testing.finish()
end

entry = scheduleScriptFunc(scheduler, frame, 0, false)

-- The hostile-script walker: calls every function reachable from _G (the
-- class tables' functions and their instances' inherited ones, classes
-- nested in modules, plain module tables, root functions, the preloaded
-- modules once required, and the native bridge's class methods through
-- KTLuaObjcBridge.callStaticMethod) many times with argument lists drawn
-- from values a careless or hostile script could pass. Every call runs under
-- pcall: a Lua error is a fine answer; a crash, a sanitizer report, a hang or
-- a leak fails the run. The binding runtime's own entry points (class
-- events, variable accessors, delete) are walked as well.
--
-- The walk first calls every function once, then picks calls at random. It
-- finds the tables and functions at run time, so it grows with the
-- bindings; at the end of the first round a separate enumeration of every
-- table reachable from _G checks that each of its functions was called (or
-- is in SKIP with its reason).
--
-- The environment chooses the run:
--   KITE_WALK_SEED           the seed (printed; the same seed gives the same calls)
--   KITE_WALK_CALLS          the number of calls (default 200000)
--   KITE_WALK_DEADLINE       a wall-clock time (os.time()) after which the
--                            walk ends at the next frame, however few calls
--                            it made (the printed count replays it)
--   KITE_WALK_BRIDGE_MODULE  the test module that lists the bridge's classes
--                            and methods (tests/lua/hostile_walker/)

local testing = require("testing")

-- The walk's own tools, taken before any call can replace a global or a
-- class function.
local pcall, pairs, ipairs, type, tostring, tonumber, select, next =
    pcall, pairs, ipairs, type, tostring, tonumber, select, next
local rawget, getmetatable, unpack, print, newproxy = rawget, getmetatable, unpack, print, newproxy
local collectgarbage, require = collectgarbage, require
local format, find, gsub, match, rep, sub = string.format, string.find, string.gsub, string.match,
    string.rep, string.sub
local insert, remove, sort, concat = table.insert, table.remove, table.sort, table.concat
local ceil, huge = math.ceil, math.huge
local getenv, time, clock = os.getenv, os.time, os.clock
local getinfo, registry = debug.getinfo, debug.getregistry()
local isnull = tolua.isnull
local takeownership = tolua.takeownership
local retain, release, autorelease = KTObject.retain, KTObject.release, KTObject.autorelease
local scheduleScriptFunc = KTScheduler.scheduleScriptFunc
local unscheduleScriptEntry = KTScheduler.unscheduleScriptEntry
local setTimeScale = KTScheduler.setTimeScale
local resume, startAnimation, endToLua = KTDirector.resume, KTDirector.startAnimation, KTDirector.endToLua
local callStaticMethod = KTLuaObjcBridge.callStaticMethod
local loadlib = package.loadlib
local preload, loaded = package.preload, package.loaded

local SEED = tonumber(getenv("KITE_WALK_SEED") or "") or 20261216
local CALLS = tonumber(getenv("KITE_WALK_CALLS") or "") or 200000
local DEADLINE = tonumber(getenv("KITE_WALK_DEADLINE") or "")
local BRIDGE_MODULE = getenv("KITE_WALK_BRIDGE_MODULE")
-- Names each call before it is made, to find the one that crashed.
local TRACE = getenv("KITE_WALK_TRACE") ~= nil
-- The walk is spread over frames, so autoreleased objects die between
-- chunks and scheduled updates run. A fixed count per frame keeps the calls
-- of a seed the same whatever the machine's speed.
local CALLS_PER_FRAME = 4000
local INTERNAL_SHARE = 0.1
local BRIDGE_SHARE = 0.03

-- Functions never called, each with its reason: what ends the run or stops
-- the walk's own frames, what blocks or leaves the machine, what rewrites
-- the Lua state under the walk itself, and what hands scripts the engine's
-- manual memory management (by the interface's own rules, not a binding
-- fault). Keys are paths from _G ("Class.function", "module.function").
local SKIP = {
    -- ends the run
    ["os.exit"] = "ends the process",
    ["__G__TRACKBACK__"] = "the test runner's error handler: fails the run",
    ["KTDirector.endToLua"] = "ends the run",
    ["KTDirector.popScene"] = "pops the only scene: the director and the run end",
    ["KTDirector.popToRootScene"] = "the same as popScene for a single scene",
    ["KTDirector.popToSceneStackLevel"] = "level 0 or 1 ends the director",
    -- stop the frames that drive the walk
    ["KTScheduler.unscheduleAll"] = "unschedules the walk's own frame function",
    ["KTScheduler.unscheduleAllWithMinPriority"] = "unschedules the walk's own frame function",
    -- block, or run other programs
    ["KTMessageBox"] = "a message box waits for its answer",
    ["os.execute"] = "runs a shell command",
    ["io.popen"] = "runs a shell command",
    ["debug.debug"] = "reads commands from the console until it closes",
    ["debug.traceback"] = "Lua 5.1 counts every level below 0 as a lost tail call: a level of"
        .. " -2^31 writes two thousand million lines",
    ["socket.sleep"] = "sleeps as long as it is asked",
    ["socket.select"] = "waits as long as it is asked",
    -- reach other machines (the names the walk passes would be looked up)
    ["socket.connect"] = "connects to an outside address",
    ["socket.connect4"] = "connects to an outside address",
    ["socket.connect6"] = "connects to an outside address",
    ["socket.bind"] = "looks its host up in the name service",
    ["socket.dns.toip"] = "asks the name service",
    ["socket.dns.tohostname"] = "asks the name service",
    ["socket.dns.getaddrinfo"] = "asks the name service",
    ["socket.dns.getnameinfo"] = "asks the name service",
    ["socket.http.request"] = "connects to an outside address",
    ["socket.ftp.get"] = "connects to an outside address",
    ["socket.ftp.put"] = "connects to an outside address",
    ["socket.ftp.command"] = "connects to an outside address",
    ["socket.smtp.send"] = "connects to an outside address",
    ["socket.smtp.open"] = "connects to an outside address",
    ["socket.tp.connect"] = "connects to an outside address",
    -- rewrite the Lua state under the walk
    ["debug.sethook"] = "a hook runs the walk's values as code inside every later call",
    ["debug.setlocal"] = "rewrites the walk's own local variables",
    ["debug.setmetatable"] = "strips a value of its class (and its collector) for every later call",
    ["setfenv"] = "setfenv(0, t) replaces the globals that the engine and the walk look up",
    -- manual memory management: an over-release frees what the engine
    -- holds, as the interface defines it (delete is called on objects made
    -- for it)
    ["KTObject.release"] = "releases a reference the script does not own",
    ["KTObject.autorelease"] = "hands the pool a reference the script does not own",
    ["KTBaseData.release"] = "KTObject.release, refused only for records a skin or bone holds",
    ["KTBaseData.autorelease"] = "KTObject.autorelease, refused only for records a skin or bone holds",
    ["tolua.releaseownership"] = "hands the script a value that only delete frees then",
}
-- Name patterns skipped in every class.
local SKIP_PATTERNS = {
    { "^purge", "destroys a process-wide object that running code still holds" },
    { "^delete$", "destroys the object whatever holds it (called on objects made for it)" },
}
-- The test runner's own module is not the game's.
local HARNESS = { testing = true }

-- Bridge methods never called ("Class.selector"), with their reasons.
local BRIDGE_SKIP = {
    ["GSClient.s_connect:"] = "connects to the game server the arguments name",
}

-- Functions that take long by nature get a few calls, not their share.
local CALL_LIMITS = {
    KTLuaStackSnapshot = 40, -- walks the whole Lua heap
}

-- Results whose reference the caller owns: the walk gives it back to the
-- pool, so the run ends without leaks of its own making.
local OWNED_RESULTS = { new = true, new_local = true, copy = true, mutableCopy = true,
    createWithContentsOfFileThreadSafe = true }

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

local function byName(a, b)
    return a.name < b.name
end

------------------------------------------------------------- the bindings

-- The preloaded modules are the game's as soon as it requires them: the
-- walk requires them all, so their tables are reachable too.
do
    local names = {}
    for name in pairs(preload) do
        insert(names, name)
    end
    sort(names)
    for _, name in ipairs(names) do
        pcall(require, name)
    end
end

-- A class: a table whose metatable is a bound class's (its functions live
-- there); its instances are userdata with that metatable.
local classes = {}          -- the class records, by path
local classOfMetatable = {} -- class metatable -> record
local classOfType = {}      -- registered type name -> record
local typeNames = {}
local units = {}            -- every table with functions: { name, functions, class }
local walkedTables = {}     -- every table the walk went through (classes by their table too)
local functionsSkipped = {} -- fn -> reason
local reasons = {}          -- "path" -> reason, for the report

-- The path of a table for the skip lists: a module reached through
-- package.loaded goes by its own name.
local function skipPath(tableName, name)
    if tableName == nil or tableName == "_G" then
        return name
    end
    return gsub(tableName, "^package%.loaded%.", "") .. "." .. name
end

-- The reason, and what the report lists: the path, or the pattern.
local function skipReason(tableName, name)
    local path = skipPath(tableName, name)
    local reason = SKIP[path]
    if reason then
        return reason, path
    end
    for _, p in ipairs(SKIP_PATTERNS) do
        if find(name, p[1]) then
            return p[2], "functions named " .. p[1]
        end
    end
end

local function isClassTable(value)
    local mt = type(value) == "table" and getmetatable(value)
    return type(mt) == "table" and rawget(mt, ".proxy") == value and type(registry[mt]) == "string"
end

-- The functions of one table under its path, in a stable order; a class's
-- functions and those of its accessor tables (".get", ".set"...) are called
-- on its instances.
local function unitOf(name, t, class)
    local unit = { name = name, table = t, functions = {}, class = class }
    for key, fn in pairs(t) do
        if type(fn) == "function" and (type(key) == "string" or type(key) == "number") then
            key = tostring(key)
            local reason, path = skipReason(class and t == class.mt and class.name or name, key)
            if reason then
                functionsSkipped[fn] = reason
                reasons[path] = reason
            else
                insert(unit.functions, { name = key, fn = fn, internal = find(key, "^[_.]") ~= nil })
            end
        end
    end
    sort(unit.functions, byName)
    unit.methods, unit.internals = {}, {}
    for _, entry in ipairs(unit.functions) do
        insert(entry.internal and unit.internals or unit.methods, entry)
    end
    return unit
end

-- Every table reachable from _G by keys, values and metatables, once, in
-- the order of the sorted paths; a class gets the unit of its metatable.
do
    local seen = { [registry] = true, [loaded.test or false] = true }
    for name in pairs(HARNESS) do
        seen[rawget(_G, name) or loaded[name] or false] = true
    end
    local queue = { { name = "_G", value = _G } }
    local head = 1
    local unitOfTable = {}
    local function enqueue(name, value, owner)
        if (type(value) == "table" or type(value) == "userdata") and not seen[value] then
            seen[value] = true
            insert(queue, { name = name, value = value, owner = owner })
        end
    end
    while queue[head] do
        local item = queue[head]
        head = head + 1
        local t, name, owner = item.value, item.name, item.owner
        walkedTables[t] = true
        local mt = getmetatable(t)
        if isClassTable(t) then
            -- new and delete as bound: a call may store other values under
            -- their names (class tables take new fields).
            owner = { name = name, table = t, mt = mt, typeName = registry[mt], new = rawget(mt, "new"),
                delete = rawget(mt, "delete") }
            classes[name] = owner
            classOfMetatable[mt] = owner
            classOfType[owner.typeName] = owner
            insert(typeNames, owner.typeName)
            seen[mt] = true
            walkedTables[mt] = true
            t = mt
            mt = getmetatable(mt)
        end
        local known = type(t) == "table" and unitOfTable[t]
        if known then
            -- the metatable of a class reached before the class itself
            if owner then
                for key, value in pairs(unitOf(name, t, owner)) do
                    known[key] = value
                end
            end
        elseif type(t) == "table" then
            unitOfTable[t] = unitOf(name, t, owner)
            insert(units, unitOfTable[t])
            local keys = {}
            for key, value in pairs(t) do
                if type(key) == "string" or type(key) == "number" then
                    insert(keys, { name = tostring(key), value = value })
                end
            end
            sort(keys, byName)
            for _, k in ipairs(keys) do
                enqueue(name == "_G" and k.name or name .. "." .. k.name, k.value,
                    owner and t == owner.mt and owner or nil)
            end
        end
        if type(mt) == "table" then
            enqueue(name .. ".(metatable)", mt)
        end
    end
end
sort(typeNames)
testing.check(next(classes) ~= nil, "no class tables found")
-- A skipped function is skipped under every other path too (a class's flat
-- lookup table holds its functions and its bases' again).
for _, unit in ipairs(units) do
    for _, list in ipairs({ unit.functions, unit.methods, unit.internals }) do
        for i = #list, 1, -1 do
            if functionsSkipped[list[i].fn] then
                remove(list, i)
            end
        end
    end
end
-- The units with functions to call.
local walkedUnits = {}
for _, unit in ipairs(units) do
    if #unit.functions > 0 then
        insert(walkedUnits, unit)
    end
end

-- The bridge's class methods, from the test module that reads its registry.
local bridgeMethods = {}
if BRIDGE_MODULE then
    local open = loadlib(BRIDGE_MODULE, "luaopen_hostile_walker_bridge")
    testing.check(open ~= nil, "cannot load the bridge list from " .. BRIDGE_MODULE)
    for _, entry in ipairs(open()) do
        local path = entry[1] .. "." .. entry[2]
        if BRIDGE_SKIP[path] then
            reasons["bridge " .. path] = BRIDGE_SKIP[path]
        else
            insert(bridgeMethods, { class = entry[1], selector = entry[2] })
        end
    end
    testing.check(#bridgeMethods > 0, "the bridge lists no class methods")
end
local bridgeClassNames = {}
for _, m in ipairs(bridgeMethods) do
    insert(bridgeClassNames, m.class)
end

------------------------------------------------------------------ values

-- Instances by class record, for each class and every base of it. Live
-- ones are retained by the walk (and released when they are dropped); dead
-- ones stay as the "released object" argument.
local instances = {}
local held = {}
local dead = {}
local MAX_HELD = 4
-- Instances live this many frames, so what a call left behind (a dirty
-- flag, a changed tree) meets later calls and the frames' own work.
local INSTANCE_FRAMES = 4

local objectMetatable = getmetatable(KTObject)
local function derivesFromObject(mt)
    while mt and mt ~= objectMetatable do
        mt = getmetatable(mt)
    end
    return mt == objectMetatable
end

local function isEngineObject(v)
    return type(v) == "userdata" and not isnull(v) and classOfMetatable[getmetatable(v)] ~= nil
        and derivesFromObject(getmetatable(v))
end

local function remember(v)
    if type(v) ~= "userdata" or isnull(v) then
        return
    end
    local class = classOfMetatable[getmetatable(v)]
    if not class then
        return
    end
    local list = instances[class]
    if list and #list >= MAX_HELD then
        return
    end
    if isEngineObject(v) then
        retain(v)
        insert(held, v)
    end
    -- The instance serves its class and each base.
    local mt = class.mt
    while mt do
        local c = classOfMetatable[mt]
        if c then
            instances[c] = instances[c] or {}
            insert(instances[c], v)
        end
        mt = getmetatable(mt)
    end
end

-- The class whose function is being called.
local currentClass

local LONG = rep("kite\0\255", 2000)
-- Names the binding runtime keeps for itself.
local RUNTIME_KEYS = { "__index", "__newindex", "__gc", "__call", ".collector", ".call",
    ".proxy", ".backup", ".get", ".set", "tolua_ubox", "new", "delete" }
-- Keys of the tables handed to functions that read named fields.
local FIELD_KEYS = { "name", "path", "url", "host", "port", "id", "type", "text", "key", "value",
    "listener", "callback", "uuid", "count", "x", "y", "width", "height" }
local function aFunction() end
local anyValue
local function aTable()
    local t = {}
    for _ = 1, random(4) - 1 do
        local key = random(3) == 1 and random(3) or pick(FIELD_KEYS)
        t[key] = pick(anyValue)()
    end
    return t
end
anyValue = {
    function() return nil end,
    function() return true end,
    function() return false end,
    function() return 0 end,
    function() return 1 end,
    function() return 2 end,
    function() return -1 end,
    function() return 2 ^ 31 end,
    function() return 2 ^ 53 end,
    function() return -(2 ^ 63) end,
    function() return 0 / 0 end,
    function() return 1 / 0 end,
    function() return -1 / 0 end,
    function() return "" end,
    function() return pick(RUNTIME_KEYS) end,
    function() return pick(typeNames) end,
    function() return LONG end,
    function() return {} end,
    function() return aFunction end,
    function() return newproxy() end,
    function() return #dead > 0 and pick(dead) or nil end,
    function()
        local list = instances[pick(walkedUnits).class or false]
        return list and pick(list) or nil
    end,
    -- an object of the called function's own class (or a base): what a
    -- function of a class most often takes
    function()
        local list = currentClass and instances[currentClass]
        return list and pick(list) or nil
    end,
}
-- Not in anyValue itself, so nested tables stay small.
local function anyArgument()
    return random(12) == 1 and aTable() or pick(anyValue)()
end

-- What each function's argument errors named as the expected class
-- ("argument #2 is 'nil'; 'KTPoint' expected."), so that later calls reach
-- past the argument checks: fn -> { [argument number] = class record }.
local expectedClasses = {}

local function learnFromError(fn, message)
    local index, name = match(tostring(message), "argument #(%d+) is '[^']*'; '([^']+)' expected")
    name = name and gsub(name, "^const ", "")
    local class = name and classOfType[name]
    if class then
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
            args[i] = anyArgument()
        end
    end
    return args, n
end

-------------------------------------------------------------------- calls

local calls = 0
local called = {} -- fn -> true once called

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
    called[fn] = true
    callsOf[name] = (callsOf[name] or 0) + 1
    if CALL_LIMITS[name] and callsOf[name] > CALL_LIMITS[name] then
        return
    end
    local results = { pcall(fn, first, ...) }
    if not results[1] then
        learnFromError(fn, results[2])
        return false
    end
    for i = 2, #results do
        disown(name, results[i], fn)
        remember(results[i])
    end
    if name == "retain" and isEngineObject(first) then
        autorelease(first)
    end
    return true
end

-- Calls that may leave the walk's own frames far apart or stopped get the
-- engine's state back at once (the next frame would come too late).
local setAnimationInterval = KTDirector.setAnimationInterval
local director = KTDirector:sharedDirector()
local animationInterval = director:getAnimationInterval()
local setScheduler, scheduler = KTDirector.setScheduler, director:getScheduler()
local entry -- the walk's own scheduler entry (ids are small numbers)
local frame
-- The game's frames run again after what stopped them: the director's own
-- calls, and a native page over the game (the bridge's openWebView), which
-- pauses the game as the application's going to the background does until
-- its return button is tapped, as a headless run never does.
local function restartFrames()
    startAnimation(director)
    resume(director)
end
local RESTORED_AFTER = {
    setAnimationInterval = function()
        setAnimationInterval(director, animationInterval)
    end,
    pause = restartFrames,
    stopAnimation = restartFrames,
    callStaticMethod = restartFrames,
    -- the walk's frames are an entry of the director's own scheduler
    setScheduler = function()
        setScheduler(director, scheduler)
    end,
    -- (only when the walk's scheduler did unschedule it: a second entry
    -- would run the walk twice a frame)
    unscheduleScriptEntry = function(done, self, ...)
        if not done or self ~= scheduler then
            return
        end
        for i = 1, select("#", ...) do
            if select(i, ...) == entry then
                entry = scheduleScriptFunc(scheduler, frame, 0, false)
            end
        end
    end,
}

-- The restorers get whether the call returned, then its arguments.
local function callAndRestore(name, fn, ...)
    local done = call(name, fn, ...)
    if RESTORED_AFTER[name] then
        RESTORED_AFTER[name](done, ...)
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
        callAndRestore(name, fn, self, unpack(args, 1, n))
    else
        callAndRestore(name, fn, unpack(args, 1, n))
    end
end

-- A function of a unit. A class's: self mostly one of the class's
-- instances, else the class table itself or any value. A module's: any
-- arguments (its methods, called with ":", get the module table as self now
-- and then).
local function walkFunction(unit, entry)
    if TRACE then
        print("walker: call " .. unit.name .. "." .. entry.name)
    end
    local class = unit.class
    currentClass = class
    local r = random(10)
    local self
    if class then
        if r <= 7 then
            local list = instances[class]
            self = list and pick(list)
        elseif r > 8 then
            self = anyArgument()
        end
        if self == nil then
            self = class.table
        end
    elseif r == 1 then
        self = anyArgument()
    end
    callWithArguments(entry.name, entry.fn, self, entry.internal and 3 or 5)
end

-- delete of a fresh object (made with new, not held elsewhere), of a
-- collected value, or of anything but a live engine object, which
-- something else may hold (delete is for objects the script alone made).
local function walkDelete(class)
    local cls, new, delete = class.table, class.new, class.delete
    if not delete or AUTORELEASED_RESULTS[new or false] then
        return
    end
    local ok, fresh = false, nil
    if new then
        ok, fresh = pcall(new, cls)
    end
    if ok and random(4) == 1 then
        disown("new", fresh, new)
        ok = false
    end
    if not ok then
        fresh = anyArgument()
        if isEngineObject(fresh) then
            fresh = nil
        end
    end
    call("delete", delete, fresh)
    call("delete", delete, fresh)
end

-- A class method of the bridge: mostly the listed names with an argument of
-- the selector's form, else names or arguments of any kind.
local function walkBridge(method)
    local className, selector = method.class, method.selector
    local r = random(10)
    if r == 1 then
        className = anyArgument()
    elseif r == 2 then
        className = pick(bridgeClassNames)
    end
    local parts = select(2, gsub(selector, ":", ":"))
    local name = gsub(selector, ":$", "")
    local argument
    if parts == 0 then
        argument = random(4) == 1 and anyArgument() or nil
    elseif parts == 1 then
        argument = random(4) == 1 and anyArgument() or aTable()
    else
        argument = {}
        for i = 1, parts + random(3) - 2 do
            argument[i] = pick(anyValue)()
        end
    end
    if TRACE then
        print("walker: call the bridge's " .. tostring(className) .. "." .. name)
    end
    callAndRestore("callStaticMethod", callStaticMethod, className, r == 3 and anyArgument() or name, argument)
end

local function walkUnit(unit, internals)
    local candidates = internals and unit.internals or unit.methods
    if #candidates > 0 then
        walkFunction(unit, pick(candidates))
    end
end

local function walkOnce()
    local r = random(1000)
    if r <= INTERNAL_SHARE * 1000 then
        local unit = pick(walkedUnits)
        if unit.class and random(3) == 1 then
            walkDelete(unit.class)
        else
            walkUnit(unit, true)
        end
    elseif r <= (INTERNAL_SHARE + BRIDGE_SHARE) * 1000 and #bridgeMethods > 0 then
        walkBridge(pick(bridgeMethods))
    else
        walkUnit(pick(walkedUnits), false)
    end
end

-- The first round: every function once, every bridge method once.
local sweep = {}
for _, unit in ipairs(units) do
    for _, entry in ipairs(unit.functions) do
        insert(sweep, function() walkFunction(unit, entry) end)
    end
end
for _, method in ipairs(bridgeMethods) do
    insert(sweep, function() walkBridge(method) end)
end
local swept = 0

local function walkNext()
    if swept < #sweep then
        swept = swept + 1
        sweep[swept]()
    else
        walkOnce()
    end
end

-- New instances every frame: each class's functions called on the class
-- table with any arguments, and the call form of value classes.
local function refill()
    for _, unit in ipairs(units) do
        local class = unit.class
        if class and unit.table == class.mt then
            local cls = class.table
            for _ = 1, 2 do
                local entry = pick(unit.functions)
                if entry and not entry.internal then
                    callWithArguments(entry.name, entry.fn, cls, 3)
                end
            end
            if rawget(class.mt, ".call") then
                call(".call", cls)
            end
        end
    end
end

-- Dead instances become the "released object" argument; the live ones of
-- the last frame are dropped, so the pools keep changing.
local function sortOutInstances()
    -- in the order of the type names: a table's own order follows addresses
    for _, typeName in ipairs(typeNames) do
        for _, v in ipairs(instances[classOfType[typeName]] or {}) do
            if isnull(v) and #dead < 64 then
                insert(dead, v)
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

---------------------------------------------------------------- coverage

-- Its own enumeration of every table reachable from _G (keys, values and
-- metatables, of tables and of userdata), independent of the walk's, made
-- before the first call (calls add tables of their own): each function
-- found must have been called by the end of the first round, or be skipped
-- with a reason.
local function enumerateReachable()
    local seen = { [registry] = true, [loaded.test or false] = true }
    for name in pairs(HARNESS) do
        seen[rawget(_G, name) or loaded[name] or false] = true
    end
    local reachable = { tables = {}, functions = {} }
    local stack = { { value = _G, path = "_G" } }
    seen[_G] = true
    local function push(v, path)
        if (type(v) == "table" or type(v) == "userdata") and not seen[v] then
            seen[v] = true
            insert(stack, { value = v, path = path })
        end
    end
    while #stack > 0 do
        local item = remove(stack)
        local t = item.value
        if type(t) == "table" then
            insert(reachable.tables, item)
            for key, value in pairs(t) do
                local path = item.path .. "." .. tostring(key)
                push(key, path .. "(key)")
                push(value, path)
                if type(value) == "function" and not seen[value] then
                    seen[value] = true
                    insert(reachable.functions, { path = path, fn = value })
                end
            end
        end
        push(getmetatable(t), item.path .. ".(metatable)")
    end
    return reachable
end

local function checkCoverage(reachable)
    local skippedCount, missed, unwalked = 0, {}, {}
    for _, t in ipairs(reachable.tables) do
        if not walkedTables[t.value] then
            insert(unwalked, t.path)
        end
    end
    sort(unwalked)
    for _, f in ipairs(reachable.functions) do
        if functionsSkipped[f.fn] then
            skippedCount = skippedCount + 1
        elseif not called[f.fn] then
            insert(missed, f.path)
        end
    end
    sort(missed)
    local functions = #reachable.functions
    print(format("walker: %d tables and %d functions reachable from _G: %d functions called, "
        .. "%d skipped; %d bridge class methods called", #reachable.tables, functions,
        functions - skippedCount - #missed, skippedCount, #bridgeMethods))
    testing.check(#unwalked == 0, "tables reachable from _G that the walk never went through: "
        .. concat(unwalked, ", "))
    testing.check(#missed == 0, "functions reachable from _G that the walk never called: "
        .. concat(missed, ", "))
end

local reachable = enumerateReachable()

-------------------------------------------------------------------- frames

local started = clock()
local frames = 0
-- Frames without calls after the last one, so that what the last calls left
-- behind (a scheduled callback, a stopped loop) meets the engine's frames,
-- and a replay cut at a frame's end still shows it.
local IDLE_FRAMES = 2
local idleFrames = 0

local function finish()
    unscheduleScriptEntry(scheduler, entry)
    sortOutInstances()
    collectgarbage()
    print(format("walker: seed %d, %d calls, %d tables with functions, %d classes, %.1f s;"
        .. " replay with KITE_WALK_SEED=%d KITE_WALK_CALLS=%d", SEED, calls, #units, #typeNames,
        clock() - started, SEED, calls))
    testing.finish()
    -- The player's frame limit is set for the longest walk: the run ends now.
    endToLua(director)
end

-- Whether the walk has made its calls: its count, or its time, is up.
local function walkDone()
    return calls >= CALLS or (DEADLINE and time() >= DEADLINE and sweep.checked)
end

local function walkFrame()
    if frames % INSTANCE_FRAMES == 1 then
        sortOutInstances()
    end
    refill()
    local target = calls + CALLS_PER_FRAME
    -- A crash in this frame replays with KITE_WALK_CALLS at most target.
    print(format("walker: frame %d, calls %d to %d", frames, calls, target))
    while calls < target and calls < CALLS do
        walkNext()
    end
    if swept == #sweep and not sweep.checked then
        sweep.checked = true
        checkCoverage(reachable)
    end
end

function frame()
    frames = frames + 1
    if idleFrames == 0 then
        walkFrame()
    else
        print(format("walker: frame %d, no calls", frames))
    end
    if TRACE then
        print(format("walker: frame %d ends", frames))
    end
    -- Whatever the walk did to the scheduler, the next frame runs the walk.
    resume(director)
    setTimeScale(scheduler, 1)
    if idleFrames > 0 or walkDone() then
        idleFrames = idleFrames + 1
        if idleFrames > IDLE_FRAMES then
            finish()
        end
    end
end

local skipped = {}
for path, reason in pairs(reasons) do
    insert(skipped, path .. " (" .. reason .. ")")
end
sort(skipped)
print(format("walker: seed %d; never called: %s", SEED, concat(skipped, "; ")))
testing.setFrameLimit(huge)
entry = scheduleScriptFunc(scheduler, frame, 0, false)

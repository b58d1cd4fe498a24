-- What a running Lua state of the engine registers for scripts, walked
-- from _G the way the hostile walker finds the bindings: class tables (a
-- table whose metatable is a registered class's), their own functions,
-- fields and constants, the module tables and root names beside them, the
-- preloaded modules once required, and what the engine adds to Lua's own
-- libraries (string.pack...). Lua 5.1's standard names are left out.
--
-- Used by the API reference's generation (which writes what it finds next
-- to the packages' declarations) and by its drift test (which compares the
-- reference's names with it).
--
-- local state = require("registered_state")(bridgeMethods) returns
--   { names = { [path] = entry }, order = { path... } }
-- where a path is "Name", "Class.member", "module.member" or
-- "module.Class.member" and an entry is
--   { kind = "class", type = <registered type>, base = <base path or nil> }
--   { kind = "function" }
--   { kind = "field" }                       (a class's variable)
--   { kind = "constant", value = v }         (a number, string or boolean)
--   { kind = "variable" }                    (a root variable)
--   { kind = "module" }                      (a plain table of functions)
--   { kind = "object" }                      (a userdata value)
--   { kind = "bridge", class = c, selector = s }
-- bridgeMethods, when given, is the native bridge's registry as a sequence
-- of {class name, selector} pairs (the bridge keeps scripts from listing
-- it; tests load a module that does): each is the path "bridge:c/s".

local STANDARD = {
    _G = "", _VERSION = "", assert = "", collectgarbage = "", dofile = "", error = "", gcinfo = "",
    getfenv = "", getmetatable = "", ipairs = "", load = "", loadfile = "", loadstring = "", module = "",
    newproxy = "", next = "", pairs = "", pcall = "", print = "", rawequal = "", rawget = "", rawset = "",
    require = "", select = "", setfenv = "", setmetatable = "", tonumber = "", tostring = "", type = "",
    unpack = "", xpcall = "",
    coroutine = "create resume running status wrap yield",
    debug = "debug getfenv gethook getinfo getlocal getmetatable getregistry getupvalue setfenv sethook"
        .. " setlocal setmetatable setupvalue traceback",
    io = "close flush input lines open output popen read stderr stdin stdout tmpfile type write",
    math = "abs acos asin atan atan2 ceil cos cosh deg exp floor fmod frexp huge ldexp log log10 max min mod"
        .. " modf pi pow rad random randomseed sin sinh sqrt tan tanh",
    os = "clock date difftime execute exit getenv remove rename setlocale time tmpname",
    package = "config cpath loaded loaders loadlib path preload seeall",
    string = "byte char dump find format gfind gmatch gsub len lower match rep reverse sub upper",
    table = "concat foreach foreachi getn insert maxn remove setn sort",
}

-- Names a game's own scripts define, not the engine: the test harness, and
-- the error handler the engine calls when a game defines it.
local HARNESS = { testing = true, __G__TRACKBACK__ = true }

local pairs, type, getmetatable, rawget, sort = pairs, type, getmetatable, rawget, table.sort
local registry = debug.getregistry()

local function standardMembers(name)
    local members = {}
    for word in string.gmatch(STANDARD[name] or "", "%S+") do
        members[word] = true
    end
    return members
end

-- The metatable holding a class's functions: the class table's own (the
-- engine's modules register a proxy table per class), or the class table
-- itself (hand-written modules register the metatable as the class).
local function classMetatable(value)
    if type(value) ~= "table" then
        return nil
    end
    local mt = getmetatable(value)
    if type(mt) == "table" and rawget(mt, ".proxy") == value and type(registry[mt]) == "string" then
        return mt
    elseif type(registry[value]) == "string" and registry[registry[value]] == value then
        return value
    end
end

-- The binding runtime's own keys of a class (events, accessor tables,
-- the constructor's call form): not names a script calls by.
local function isRuntimeKey(key)
    return type(key) ~= "string" or key:find("^%.") ~= nil or key:find("^__") ~= nil or key == "tolua_ubox"
end

local function sortedKeys(t)
    local keys = {}
    for key in pairs(t) do
        if type(key) == "string" then
            keys[#keys + 1] = key
        end
    end
    sort(keys)
    return keys
end

return function(bridgeMethods)
    local names, order = {}, {}
    local typePaths = {} -- registered type name -> class path
    local seen = {}

    local function add(path, entry)
        if not names[path] then
            names[path] = entry
            order[#order + 1] = path
        end
    end

    local walkTable

    local function walkClass(path, class)
        local mt = classMetatable(class)
        seen[class], seen[mt] = true, true
        local entry = { kind = "class", type = registry[mt] }
        local baseMt = getmetatable(mt)
        entry.baseType = type(baseMt) == "table" and registry[baseMt] ~= "tolua_commonclass" and registry[baseMt] or nil
        add(path, entry)
        typePaths[entry.type] = path
        for _, key in ipairs(sortedKeys(mt)) do
            local value = rawget(mt, key)
            if not isRuntimeKey(key) then
                if classMetatable(value) then
                    walkClass(path .. "." .. key, value)
                elseif type(value) == "function" then
                    add(path .. "." .. key, { kind = "function" })
                elseif type(value) == "number" or type(value) == "string" or type(value) == "boolean" then
                    add(path .. "." .. key, { kind = "constant", value = value })
                end
            end
        end
        local fields = rawget(mt, ".get")
        if type(fields) == "table" then
            for _, key in ipairs(sortedKeys(fields)) do
                if not isRuntimeKey(key) then
                    add(path .. "." .. key, { kind = "field" })
                end
            end
        end
    end

    local function walkValue(path, value)
        if classMetatable(value) then
            if not seen[value] then
                walkClass(path, value)
            end
        elseif type(value) == "function" then
            add(path, { kind = "function" })
        elseif type(value) == "table" then
            if not seen[value] then
                walkTable(path, value, {})
            end
        elseif type(value) == "userdata" then
            add(path, { kind = "object" })
        else
            add(path, { kind = "constant", value = value })
        end
    end

    -- A plain table: a module of functions, constants and classes.
    function walkTable(path, t, skip)
        seen[t] = true
        add(path, { kind = "module" })
        for _, key in ipairs(sortedKeys(t)) do
            if not skip[key] and not key:find("^%.") then
                walkValue(path .. "." .. key, rawget(t, key))
            end
        end
    end

    -- The preloaded modules become the game's once required.
    local preloaded = {}
    for name in pairs(package.preload) do
        preloaded[#preloaded + 1] = name
    end
    sort(preloaded)
    for _, name in ipairs(preloaded) do
        pcall(require, name)
    end

    for _, name in ipairs({ "string", "table", "math", "os", "io", "coroutine", "debug", "package" }) do
        seen[_G[name]] = true
    end
    seen[_G] = true
    -- What the engine adds to Lua's own tables.
    for _, name in ipairs({ "string", "table", "math", "os", "io", "coroutine", "debug" }) do
        local standard = standardMembers(name)
        for _, key in ipairs(sortedKeys(_G[name])) do
            if not standard[key] then
                walkValue(name .. "." .. key, rawget(_G[name], key))
            end
        end
    end
    for _, key in ipairs(sortedKeys(_G)) do
        if STANDARD[key] == nil and not HARNESS[key] then
            walkValue(key, rawget(_G, key))
        end
    end
    -- Root variables live in the accessor table of _G's metatable.
    local globalsMt = getmetatable(_G)
    local rootFields = type(globalsMt) == "table" and rawget(globalsMt, ".get")
    if type(rootFields) == "table" then
        for _, key in ipairs(sortedKeys(rootFields)) do
            if not isRuntimeKey(key) then
                add(key, { kind = "variable" })
            end
        end
    end
    -- Modules that require returns without setting a global.
    for _, name in ipairs(preloaded) do
        local module = package.loaded[name]
        if type(module) == "table" and not seen[module] and not HARNESS[name] then
            walkTable(name, module, {})
        end
    end
    for _, method in ipairs(bridgeMethods or {}) do
        add("bridge:" .. method[1] .. "/" .. method[2], { kind = "bridge", class = method[1], selector = method[2] })
    end
    for _, entry in pairs(names) do
        if entry.kind == "class" and entry.baseType then
            entry.base = typePaths[entry.baseType] or entry.baseType
        end
    end
    return { names = names, order = order }
end

-- Writes the script API reference (docs/api/): one Markdown page per
-- module, an index of every name, and Lua language-server annotations
-- (docs/api/lua/). Its inputs:
--   the module models (model_hook.lua: what tolua++ parsed from the binding
--   packages, the same parse the bindings are generated from),
--   the running state (dump_state.lua: what a running engine registers),
--   hand_written.lua (the signatures and pages of what hand-written code
--   registers, and the events listeners receive).
-- Where the packages and the running state differ, the running state wins:
-- a declared name the state lacks is left out, a registered name nothing
-- declares is listed with what hand_written.lua says of it.
--
-- usage: lua5.1 api_reference.lua <out dir> <state file> <model file>...

local outDir, stateFile = arg[1], arg[2]
local toolDir = string.match(arg[0], "^(.*)/[^/]*$") or "."
local state = dofile(stateFile)
local hand = dofile(toolDir .. "/hand_written.lua")

local format, concat, insert, sort = string.format, table.concat, table.insert, table.sort
local parseSignature, bridgeLines

------------------------------------------------------------------- pages

-- The pages, in the index's order; each binding module goes to one page
-- (the core module's extension controls and game-client labels to their
-- own, by the folder of their engine header).
local PAGES = {
    { id = "core", title = "Core: nodes, actions, scenes, textures, sound (module Kite)" },
    { id = "extensions", title = "Extensions: controls, edit box, scroll and table views" },
    { id = "studio", title = "Studio and ui: widgets, layouts, editor files, armatures (module KiteStudio)" },
    { id = "builder", title = "Builder documents (module KiteBuilder)" },
    { id = "proxy", title = "Script proxies (module LuaProxy)" },
    { id = "filters", title = "Sprite filters (module Filters_luabinding)" },
    { id = "physics", title = "Physics (module KTPhysics_luabinding)" },
    { id = "skeleton", title = "Skeletons (module Skeleton_luabinding)" },
    { id = "services", title = "Services: crypto, native services, store, HTTP, downloads, hot update" },
    { id = "game_client", title = "Game client: the game-server connection and the native services' reports" },
    { id = "network", title = "WebSocket" },
    { id = "bridge", title = "The native bridge (KTLuaObjcBridge)" },
    { id = "lua_modules", title = "Lua-side modules: pb, string.pack, sqlite3, cjson, zlib, socket, lfs" },
    { id = "runtime", title = "The binding runtime (tolua) and root names" },
}

local MODULE_PAGES = {
    Kite = "core", KiteStudio = "studio", KiteBuilder = "builder", LuaProxy = "proxy",
    Filters_luabinding = "filters", KTPhysics_luabinding = "physics", Skeleton_luabinding = "skeleton",
    kite_extra_luabinding = "services", CZHelperFunc_luabinding = "services", KTStore_luabinding = "services",
    AssetsManager_luabinding = "services", KTHTTPRequest_luabinding = "services", DownLoad_luabinding = "services",
    RVUpdater_luabinding = "services",
}

local pageOf = {}
for _, page in ipairs(PAGES) do
    page.classes, page.functions, page.constants, page.variables, page.modules = {}, {}, {}, {}, {}
    pageOf[page.id] = page
end

local function classPage(module, class)
    if module == "Kite" and class.header then
        if string.find(class.header, "^kite/gui/") then
            return "extensions"
        elseif string.find(class.header, "^kite/game_client/") then
            return "game_client"
        end
    end
    return MODULE_PAGES[module]
end

-- The page of a registered name nothing declares: the longest prefix that
-- hand_written.lua places.
local function handPage(path)
    local best, bestLength = nil, -1
    for prefix, page in pairs(hand.pages) do
        if (path == prefix or string.sub(path, 1, #prefix + 1) == prefix .. ".") and #prefix > bestLength then
            best, bestLength = page, #prefix
        end
    end
    return best or "runtime"
end

-- What hand_written.lua describes must be registered: it cannot drift either.
do
    local stale = {}
    for _, list in ipairs({ hand.signatures, hand.events }) do
        for path in pairs(list) do
            if not state[path] then
                insert(stale, path)
            end
        end
    end
    if #stale > 0 then
        sort(stale)
        io.stderr:write("api reference: hand_written.lua describes names no running state registers: "
            .. concat(stale, ", ") .. "\n")
        os.exit(1)
    end
end

------------------------------------------------------------- the models

local declaredClasses = {}  -- path -> { class = model class, page = id }
local declaredRoots = {}    -- path -> { kind, item, page }

for i = 3, #arg do
    local model = dofile(arg[i])
    local modulePage = MODULE_PAGES[model.module]
    local function addClass(class, outer)
        local path = (outer and (outer .. ".") or "") .. class.name
        local earlier = declaredClasses[path]
        if earlier then
            -- A module adds functions to a class another module registers.
            for _, list in ipairs({ "functions", "variables", "constants" }) do
                for _, item in ipairs(class[list]) do
                    insert(earlier.class[list], item)
                end
            end
            return
        end
        declaredClasses[path] = { class = class, page = classPage(model.module, class) }
        for _, inner in ipairs(class.classes or {}) do
            addClass(inner, path)
        end
    end
    for _, class in ipairs(model.classes) do
        addClass(class, nil)
    end
    for _, f in ipairs(model.functions) do
        declaredRoots[f.name] = declaredRoots[f.name] or { kind = "function", item = f, page = modulePage }
    end
    for _, c in ipairs(model.constants) do
        declaredRoots[c.name] = declaredRoots[c.name] or { kind = "constant", item = c, page = modulePage }
    end
    for _, v in ipairs(model.variables) do
        declaredRoots[v.name] = declaredRoots[v.name] or { kind = "variable", item = v, page = modulePage }
    end
end

--------------------------------------------------- merging with the state

local function sortedPaths()
    local paths = {}
    for path in pairs(state) do
        insert(paths, path)
    end
    sort(paths)
    return paths
end

local function parentPath(path)
    return string.match(path, "^(.*)%.[^.]+$"), string.match(path, "([^.]+)$")
end

local function byName(list)
    local map = {}
    for _, item in ipairs(list or {}) do
        map[item.name] = item
    end
    return map
end

local counts = { classes = 0, functions = 0, constants = 0, fields = 0, modules = 0, dropped = 0, undeclared = 0 }
local classes = {}  -- path -> merged class
local modules = {}  -- path -> merged plain module

local function newClass(path, entry)
    local declared = declaredClasses[path]
    local class = { path = path, type = entry.type, base = entry.base, model = declared and declared.class,
        functions = {}, fields = {}, constants = {} }
    class.page = declared and declared.page or handPage(path)
    class.summary = (declared and declared.class.summary) or hand.summaries[path]
    class.header = declared and declared.class.header
    classes[path] = class
    insert(pageOf[class.page].classes, class)
    counts.classes = counts.classes + 1
    return class
end

local function newModule(path)
    local module = { path = path, functions = {}, constants = {}, fields = {}, page = handPage(path) }
    modules[path] = module
    insert(pageOf[module.page].modules, module)
    counts.modules = counts.modules + 1
    return module
end

local function declaredFunction(owner, name)
    if owner.model then
        return owner.byFunction[name]
    end
    local root = not owner.path and declaredRoots[name]
    return root and root.kind == "function" and root.item or nil
end

for _, path in ipairs(sortedPaths()) do
    local entry = state[path]
    if entry.kind == "class" then
        newClass(path, entry)
    elseif entry.kind == "module" then
        newModule(path)
    end
end
for _, class in pairs(classes) do
    class.byFunction = byName(class.model and class.model.functions)
    class.byVariable = byName(class.model and class.model.variables)
    class.byConstant = byName(class.model and class.model.constants)
end

local bridgeMethods = {} -- the native bridge's class methods, in path order

for _, path in ipairs(sortedPaths()) do
    local entry = state[path]
    local parent, name = parentPath(path)
    local owner = parent and (classes[parent] or modules[parent])
    if entry.kind == "function" then
        -- new_local is new whose result Lua collects.
        local declared = owner and owner.byFunction and (owner.byFunction[name]
            or (name == "new_local" and owner.byFunction.new))
            or (not parent and declaredRoots[name] and declaredRoots[name].kind == "function" and declaredRoots[name].item)
        local item = { path = path, name = name, declared = declared, hand = hand.signatures[path] }
        if not declared and not item.hand then
            counts.undeclared = counts.undeclared + 1
        end
        counts.functions = counts.functions + 1
        if owner then
            insert(owner.functions, item)
        else
            item.page = (declaredRoots[name] and declaredRoots[name].page) or handPage(path)
            insert(pageOf[item.page].functions, item)
        end
    elseif entry.kind == "constant" then
        counts.constants = counts.constants + 1
        local item = { path = path, name = name, value = entry.value }
        if owner then
            insert(owner.constants, item)
        else
            item.page = (declaredRoots[name] and declaredRoots[name].page) or handPage(path)
            insert(pageOf[item.page].constants, item)
        end
    elseif entry.kind == "bridge" then
        insert(bridgeMethods, entry)
    elseif entry.kind == "field" or entry.kind == "variable" or entry.kind == "object" then
        counts.fields = counts.fields + 1
        local declared = owner and owner.byVariable and owner.byVariable[name]
            or (not parent and declaredRoots[name] and declaredRoots[name].item)
        local item = { path = path, name = name, declared = declared, object = entry.kind == "object" }
        if owner then
            insert(owner.fields, item)
        else
            item.page = (declaredRoots[name] and declaredRoots[name].page) or handPage(path)
            insert(pageOf[item.page].variables, item)
        end
    end
end

-- Declared names a running state does not hold: left out, counted.
for path, declared in pairs(declaredClasses) do
    local class = classes[path]
    if not class then
        counts.dropped = counts.dropped + 1
    else
        local present = byName(class.functions)
        for _, f in ipairs(declared.class.functions) do
            if not present[f.name] then
                counts.dropped = counts.dropped + 1
            end
        end
    end
end

------------------------------------------------------------- signatures

local KEYWORDS = {}
for word in string.gmatch("and break do else elseif end false for function if in local nil not or repeat return"
        .. " then true until while", "%S+") do
    KEYWORDS[word] = true
end

-- A parameter's Lua name: the C++ name without its type prefix
-- (pComponent, fScale, nTag, pszName read component, scale, tag, name).
local function identifier(name, index)
    name = string.gsub(name or "", "[^%w_]", "_")
    local stem = string.match(name, "^psz(%u.*)$") or string.match(name, "^[pfnb](%u.*)$")
    if stem and not string.find(stem, "^%u%u") then
        name = string.lower(string.sub(stem, 1, 1)) .. string.sub(stem, 2)
    end
    if name == "" or KEYWORDS[name] or string.find(name, "^%d") then
        return "arg" .. index
    end
    return name
end

local function isIdentifier(name)
    return string.find(name, "^[%a_][%w_]*$") ~= nil and not KEYWORDS[name]
end

-- The parameters of a variant with unique Lua names.
local function parameterList(variant)
    local list, used = {}, {}
    for i, p in ipairs(variant.parameters) do
        local name = p.name == "..." and p.name or identifier(p.name, i)
        while used[name] do
            name = name .. "_"
        end
        used[name] = true
        insert(list, { name = name, lua = p.lua or "any", default = p.default, nonnull = p.nonnull })
    end
    return list
end

local function resultText(variant)
    local parts = {}
    for _, r in ipairs(variant.results) do
        insert(parts, r.lua .. (r.name and (" " .. identifier(r.name, 1)) or ""))
    end
    return #parts > 0 and (" → " .. concat(parts, ", ")) or ""
end

local function markdownSignature(ownerPath, name, variant, onClass)
    local args = {}
    for _, p in ipairs(parameterList(variant)) do
        insert(args, p.name .. (p.default and "?" or "") .. ": " .. p.lua
            .. (p.default and (" = " .. p.default) or ""))
    end
    local separator = onClass and ":" or "."
    local callee = ownerPath and (ownerPath .. separator .. name) or name
    return callee .. "(" .. concat(args, ", ") .. ")" .. resultText(variant)
end

-- Whether a class's function is called on an instance (its first variant
-- is not static) rather than on the class table; a hand-written one says
-- so itself. Both take their table or instance as the first argument, so
-- scripts call both with ":".
local function isMethod(item, owner)
    if item.hand then
        return not item.hand.static
    end
    if item.declared then
        return not item.declared.variants[1].static
    end
    return owner ~= nil and item.name ~= "new" and item.name ~= "new_local" and item.name ~= "create"
end

-- The anchor a Markdown renderer gives a heading.
local function anchor(text)
    return (string.gsub(string.gsub(string.lower(text), " ", "-"), "[^%w_%-]", ""))
end

local function pageLink(page, path)
    return page .. ".md#" .. anchor(path)
end

------------------------------------------------------------ Markdown

local function valueText(value)
    if type(value) == "string" then
        return format("%q", value)
    elseif type(value) == "number" and value == math.floor(value) and math.abs(value) < 2 ^ 53 then
        return format("%d", value)
    end
    return tostring(value)
end

local function eventLines(out, path)
    local events = hand.events[path]
    if not events then
        return
    end
    insert(out, "")
    insert(out, "  Listener events: " .. events.summary)
    for _, e in ipairs(events.list) do
        insert(out, "  - `" .. e.name .. "`" .. (e.fields and (": " .. e.fields) or ""))
    end
end

local function functionLines(out, item, ownerPath, owner)
    local separator = owner and ":" or "."
    if item.hand then
        for _, signature in ipairs(item.hand.variants) do
            local callee = (ownerPath and (ownerPath .. separator) or "") .. item.name
            insert(out, "- `" .. callee .. signature .. "`")
        end
        if item.hand.note then
            insert(out, "  " .. item.hand.note)
        end
    elseif item.declared then
        local variants = item.declared.variants
        for i, variant in ipairs(variants) do
            insert(out, "- `" .. markdownSignature(ownerPath, item.name, variant, owner ~= nil) .. "`"
                .. (#variants > 1 and format(" (overload %d of %d)", i, #variants) or ""))
        end
    else
        local callee = (ownerPath and (ownerPath .. separator) or "") .. item.name
        insert(out, "- `" .. callee .. "(...)` (registered by hand-written code; its arguments are not declared)")
    end
    eventLines(out, item.path)
end

local function fieldLines(out, fields)
    for _, f in ipairs(fields) do
        local d = f.declared
        local text = "- `" .. f.name .. "`"
        if d then
            text = text .. ": " .. (d.lua or "any") .. (d.readonly and " (read-only)" or "")
        elseif f.object then
            text = text .. ": userdata"
        end
        insert(out, text)
    end
end

local function constantLines(out, constants, prefix)
    for _, c in ipairs(constants) do
        insert(out, "- `" .. (prefix and (prefix .. ".") or "") .. c.name .. " = " .. valueText(c.value) .. "`")
    end
end

local function sortByPath(list)
    sort(list, function(a, b) return a.path < b.path end)
end

-- A class's functions: those called on the class table, and its methods.
local function splitClassFunctions(functions, class)
    local classFunctions, methods = {}, {}
    for _, f in ipairs(functions) do
        insert(isMethod(f, class) and methods or classFunctions, f)
    end
    return classFunctions, methods
end

-- A titled section of a page, left out when it has no items; writeItems
-- writes them.
local function sectionLines(out, title, items, writeItems)
    if #items == 0 then
        return
    end
    insert(out, "")
    insert(out, "**" .. title .. "**")
    insert(out, "")
    writeItems(out, items)
end

-- Writes a list of functions of the table at path (class, when a class).
local function functionsWriter(path, class)
    return function(out, functions)
        for _, f in ipairs(functions) do
            functionLines(out, f, path, class)
        end
    end
end

local function classLines(out, class)
    insert(out, "")
    insert(out, "## " .. class.path)
    insert(out, "")
    local facts = {}
    if class.base then
        local baseClass = classes[class.base]
        insert(facts, "base: " .. (baseClass and ("[" .. class.base .. "](" .. pageLink(baseClass.page, class.base) .. ")")
            or ("`" .. class.base .. "`")))
    end
    if class.header then
        insert(facts, "engine header: `" .. class.header .. "`")
    end
    if #facts > 0 then
        insert(out, "*" .. concat(facts, "; ") .. "*")
        insert(out, "")
    end
    insert(out, class.summary or "(no summary)")
    local classFunctions, methods = splitClassFunctions(class.functions, class)
    sectionLines(out, "Class functions (constructors and others, called on the class table)", classFunctions,
        functionsWriter(class.path, class))
    sectionLines(out, "Methods (called on an instance)", methods, functionsWriter(class.path, class))
    sectionLines(out, "Fields", class.fields, fieldLines)
    sectionLines(out, "Constants", class.constants, function(o, items) constantLines(o, items, class.path) end)
end

local function moduleLines(out, module)
    insert(out, "")
    insert(out, "## " .. module.path)
    insert(out, "")
    insert(out, hand.summaries[module.path] or "A table of functions.")
    sectionLines(out, "Functions", module.functions, functionsWriter(module.path, nil))
    sectionLines(out, "Values", module.fields, fieldLines)
    sectionLines(out, "Constants", module.constants, function(o, items) constantLines(o, items, module.path) end)
end

local HEADER = "<!-- Generated by tools/api_reference from the binding packages and a running state;"
    .. " do not edit. Refresh: cmake --build build/test --target api_reference_update -->"

local function writeFile(path, lines)
    local f = assert(io.open(path, "w"))
    f:write(concat(lines, "\n"), "\n")
    f:close()
end

-- The argument a bridge method takes, by its selector's colons.
local function bridgeArgument(selector)
    local _, colons = string.gsub(selector, ":", "")
    if colons == 0 then
        return "nil"
    elseif colons == 1 then
        return "a table with string keys"
    end
    return format("a sequence of %d values", colons)
end

local BRIDGE_PAGE = "bridge"
local BRIDGE_ANCHOR = "class-methods-reached-through-the-bridge"

bridgeLines = function(out)
    insert(out, "")
    insert(out, "## Class methods reached through the bridge")
    insert(out, "")
    insert(out, "Every class method native code registers with the bridge (the game client layer, the native"
        .. " services' kits, the edit boxes), as the running engine holds them: call"
        .. " `KTLuaObjcBridge.callStaticMethod(className, selector, argument)` with the argument shown.")
    insert(out, "")
    insert(out, "| class | selector | argument |")
    insert(out, "|---|---|---|")
    for _, m in ipairs(bridgeMethods) do
        insert(out, "| `" .. m.class .. "` | `" .. m.selector .. "` | " .. bridgeArgument(m.selector) .. " |")
    end
end

-- The classes and modules of a page, ordered by their path.
local function pageEntries(page)
    local entries = {}
    for _, class in ipairs(page.classes) do
        insert(entries, { path = class.path, class = class })
    end
    for _, module in ipairs(page.modules) do
        insert(entries, { path = module.path, module = module })
    end
    sortByPath(entries)
    return entries
end

local function pageLines(page)
    local out = { HEADER, "", "# " .. page.title, "" }
    insert(out, hand.introductions[page.id] or "")
    insert(out, "")
    insert(out, "Signatures are in Lua terms: `name: type`, `name?: type = default` for an argument that may be"
        .. " left out, `→` before the results. A class's functions and methods are both called with `:`"
        .. " (`KTNode:create()` on the class table, `node:addChild(child)` on an instance); the functions of"
        .. " a plain table with `.` (`pb.varint_encoder(...)`). An argument typed `KTArray` takes an engine array (`KTArray:create()`...), one typed `table`"
        .. " a Lua table. Overloads are tried from the last declared to the first.")
    if #page.functions + #page.constants + #page.variables > 0 then
        insert(out, "")
        insert(out, "## Root names")
        if #page.functions > 0 then
            insert(out, "")
            insert(out, "**Functions**")
            insert(out, "")
            for _, f in ipairs(page.functions) do
                functionLines(out, f, (parentPath(f.path)), nil)
            end
        end
        if #page.variables > 0 then
            insert(out, "")
            insert(out, "**Values**")
            insert(out, "")
            fieldLines(out, page.variables)
        end
        if #page.constants > 0 then
            insert(out, "")
            insert(out, "**Constants**")
            insert(out, "")
            constantLines(out, page.constants, nil)
        end
    end
    local entries = pageEntries(page)
    for _, e in ipairs(entries) do
        if e.class then
            classLines(out, e.class)
        else
            moduleLines(out, e.module)
        end
    end
    if page.id == BRIDGE_PAGE then
        bridgeLines(out)
    end
    return out
end

------------------------------------------------------------- annotations

local function luaLsType(t)
    return t or "any"
end

-- A hand-written signature "(a: t, b?: t) → r, r" as a variant.
parseSignature = function(text)
    local inside, rest = string.match(text, "^%((.-)%)(.*)$")
    local variant = { parameters = {}, results = {} }
    for part in string.gmatch(inside, "[^,]+") do
        local name, optional, t = string.match(part, "^%s*([%w_%.]+)(%??):%s*(.-)%s*$")
        insert(variant.parameters, { name = name, lua = t, default = optional == "?" and "nil" or nil })
    end
    local results = string.match(rest, "→%s*(.*)$")
    for t in string.gmatch(results or "", "[^,%s]+") do
        insert(variant.results, { lua = t })
    end
    return variant
end

local function annotationVariant(variant, selfType)
    local params = {}
    if selfType then
        insert(params, "self: " .. selfType)
    end
    for _, p in ipairs(parameterList(variant)) do
        insert(params, p.name .. (p.default and "?" or "") .. ": " .. luaLsType(p.lua))
    end
    local resultTypes = {}
    for _, r in ipairs(variant.results) do
        insert(resultTypes, luaLsType(r.lua))
    end
    return "fun(" .. concat(params, ", ") .. ")" .. (#resultTypes > 0 and (": " .. concat(resultTypes, ", ")) or "")
end

local function functionAnnotation(out, item, ownerPath, owner)
    local callee
    if ownerPath and isIdentifier(item.name) then
        callee = ownerPath .. (owner and ":" or ".") .. item.name
    elseif ownerPath then
        callee = nil
    else
        callee = item.name
    end
    local events = hand.events[item.path]
    if events then
        insert(out, "---Listener events: " .. events.summary)
    end
    local names = {}
    if item.declared then
        local variants = item.declared.variants
        -- The last declared variant is tried first: it is the main form.
        local main = variants[#variants]
        for _, p in ipairs(parameterList(main)) do
            insert(out, "---@param " .. p.name .. (p.default and "?" or "") .. " " .. luaLsType(p.lua))
            insert(names, p.name)
        end
        for _, r in ipairs(main.results) do
            insert(out, "---@return " .. luaLsType(r.lua) .. (r.name and (" " .. identifier(r.name, 1)) or ""))
        end
        for i = #variants - 1, 1, -1 do
            insert(out, "---@overload " .. annotationVariant(variants[i], owner and owner.path or nil))
        end
    elseif item.hand then
        local variants = {}
        for _, text in ipairs(item.hand.variants) do
            insert(variants, parseSignature(text))
        end
        local main = variants[#variants]
        for _, p in ipairs(main.parameters) do
            insert(out, "---@param " .. p.name .. (p.default and "?" or "") .. " " .. p.lua)
            insert(names, p.name)
        end
        for _, r in ipairs(main.results) do
            insert(out, "---@return " .. r.lua)
        end
        for i = #variants - 1, 1, -1 do
            insert(out, "---@overload " .. annotationVariant(variants[i], owner and owner.path or nil))
        end
    else
        insert(out, "---@param ... any")
        insert(names, "...")
    end
    if callee then
        insert(out, "function " .. callee .. "(" .. concat(names, ", ") .. ") end")
    else
        if owner then
            insert(names, 1, "self")
        end
        insert(out, ownerPath .. "[" .. format("%q", item.name) .. "] = function(" .. concat(names, ", ") .. ") end")
    end
    insert(out, "")
end

local function fieldAnnotations(out, fields)
    for _, f in ipairs(fields) do
        local t = f.declared and f.declared.lua or (f.object and "userdata") or "any"
        insert(out, "---@field " .. (isIdentifier(f.name) and f.name or format("[%q]", f.name)) .. " " .. t)
    end
end

local function constantAnnotations(out, constants)
    for _, c in ipairs(constants) do
        local t = type(c.value)
        insert(out, "---@field " .. (isIdentifier(c.name) and c.name or format("[%q]", c.name)) .. " " .. t
            .. " " .. valueText(c.value))
    end
end

local function tableDeclaration(out, path)
    if string.find(path, "%.") then
        insert(out, path .. " = {}")
    else
        insert(out, path .. " = {}")
    end
end

-- Whether every table on the way to a path exists in the file before it.
local function parentsFirst(out, path, declared)
    local parent = parentPath(path)
    if parent and not declared[parent] then
        parentsFirst(out, parent, declared)
        insert(out, parent .. " = " .. parent .. " or {}")
        declared[parent] = true
    end
end

local function annotationLines(page)
    local out = { "---@meta", "-- " .. page.title .. ".",
        "-- Generated by tools/api_reference from the binding packages and a running state; do not edit.", "" }
    local declared = {}
    local entries = pageEntries(page)
    for _, e in ipairs(entries) do
        local owner = e.class or e.module
        parentsFirst(out, e.path, declared)
        if owner.summary or hand.summaries[e.path] then
            insert(out, "---" .. (owner.summary or hand.summaries[e.path]))
        end
        if e.class then
            local base = e.class.base and classes[e.class.base] and (" : " .. e.class.base) or ""
            insert(out, "---@class " .. e.path .. base)
        else
            insert(out, "---@class " .. e.path)
        end
        fieldAnnotations(out, owner.fields)
        constantAnnotations(out, owner.constants)
        tableDeclaration(out, e.path)
        declared[e.path] = true
        insert(out, "")
        for _, f in ipairs(owner.functions) do
            functionAnnotation(out, f, e.path, e.class)
        end
    end
    for _, f in ipairs(page.functions) do
        parentsFirst(out, f.path, declared)
        functionAnnotation(out, f, parentPath(f.path), nil)
    end
    for _, v in ipairs(page.variables) do
        local t = v.declared and v.declared.lua or (v.object and "userdata") or "any"
        parentsFirst(out, v.path, declared)
        insert(out, "---@type " .. t)
        insert(out, v.path .. " = nil")
    end
    for _, c in ipairs(page.constants) do
        parentsFirst(out, c.path, declared)
        insert(out, c.path .. " = " .. valueText(c.value))
    end
    return out
end

------------------------------------------------------------------ index

local function indexLines()
    local out = { HEADER, "", "# Script API reference", "" }
    insert(out, hand.introductions.index)
    insert(out, "")
    insert(out, format("%d pages; %d classes and %d tables of functions; %d functions, %d fields and values,"
        .. " %d constants; %d class methods reached through the native bridge. Names starting with"
        .. " `bridge:` are those bridge methods (class/selector).", #PAGES, counts.classes, counts.modules,
        counts.functions, counts.fields, counts.constants, #bridgeMethods))
    insert(out, "")
    insert(out, "## Pages")
    insert(out, "")
    for _, page in ipairs(PAGES) do
        insert(out, "- [" .. page.title .. "](" .. page.id .. ".md) (annotations: [lua/" .. page.id .. ".lua](lua/"
            .. page.id .. ".lua))")
    end
    insert(out, "")
    insert(out, "## Every name")
    insert(out, "")
    local names = {}
    for _, path in ipairs(sortedPaths()) do
        local parent = parentPath(path)
        local owner = classes[path] or modules[path] or (parent and (classes[parent] or modules[parent]))
        local page = owner and owner.page
        if not page then
            local root = declaredRoots[path]
            page = root and root.page or handPage(path)
        end
        local link = pageLink(page, owner and (owner.path or path) or "root-names")
        if state[path].kind == "bridge" then
            page, link = BRIDGE_PAGE, BRIDGE_PAGE .. ".md#" .. BRIDGE_ANCHOR
        end
        insert(names, "- `" .. path .. "` ([" .. page .. "](" .. link .. "))")
    end
    for _, l in ipairs(names) do
        insert(out, l)
    end
    return out
end

------------------------------------------------------------------- write

for _, page in ipairs(PAGES) do
    for _, list in ipairs({ page.functions, page.constants, page.variables }) do
        sortByPath(list)
    end
end
for _, owner in pairs(classes) do
    sortByPath(owner.functions)
    sortByPath(owner.fields)
    sortByPath(owner.constants)
end
for _, owner in pairs(modules) do
    sortByPath(owner.functions)
    sortByPath(owner.fields)
    sortByPath(owner.constants)
end

for _, page in ipairs(PAGES) do
    writeFile(outDir .. "/" .. page.id .. ".md", pageLines(page))
    writeFile(outDir .. "/lua/" .. page.id .. ".lua", annotationLines(page))
end
writeFile(outDir .. "/README.md", indexLines())
io.stderr:write(format("api reference: %d pages, %d classes, %d modules, %d functions (%d without declared arguments),"
    .. " %d fields and values, %d constants, %d bridge methods; %d declared names not registered in a running state\n",
    #PAGES, counts.classes, counts.modules, counts.functions, counts.undeclared, counts.fields, counts.constants,
    #bridgeMethods, counts.dropped))

-- The API reference cannot drift: every name a running state registers
-- (walked from _G as the reference's generation walks it, and the native
-- bridge's class methods) is in the
-- reference's index, and the index names nothing the state lacks. The
-- index is the committed one (docs/api/README.md, named by
-- KITE_API_REFERENCE), so a binding added or removed without refreshing
-- the reference fails here.

local testing = require("testing")

local index = assert(os.getenv("KITE_API_REFERENCE"), "KITE_API_REFERENCE is not set") .. "/README.md"
local file = assert(io.open(index, "r"))
local documented = {}
local count = 0
for line in file:lines() do
    local name = line:match("^%- `([^`]+)` %(%[")
    if name then
        documented[name] = true
        count = count + 1
    end
end
file:close()
testing.check(count > 1000, "the index at " .. index .. " lists " .. count .. " names")

local bridgeModule = assert(os.getenv("KITE_API_BRIDGE_MODULE"), "KITE_API_BRIDGE_MODULE is not set")
local listBridgeMethods = assert(package.loadlib(bridgeModule, "luaopen_hostile_walker_bridge"))
local state = require("registered_state")(listBridgeMethods())

local function report(list, what)
    table.sort(list)
    local shown = {}
    for i = 1, math.min(#list, 40) do
        shown[i] = list[i]
    end
    return string.format("%d %s: %s%s", #list, what, table.concat(shown, ", "), #list > 40 and ", ..." or "")
end

local missing, extra = {}, {}
for _, path in ipairs(state.order) do
    if not documented[path] then
        missing[#missing + 1] = path
    end
end
for name in pairs(documented) do
    if not state.names[name] then
        extra[#extra + 1] = name
    end
end
local refresh = " (refresh the reference: cmake --build <build dir> --target api_reference_update)"
testing.check(#missing + #extra == 0, report(missing, "registered names missing from the reference") .. "; "
    .. report(extra, "names in the reference that a running state does not register") .. refresh)
print(string.format("api reference: %d names registered, all documented", #state.order))
testing.finish()

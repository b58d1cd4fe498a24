-- Bound variables' accessors, as a script reaches them directly through a
-- class's ".get" and ".set" tables: self must be of the variable's class
-- (or derive from it); anything else is an error, never a read or a write
-- through a value of another class.
local testing = require("testing")

local function accessors(class)
    local mt = getmetatable(class)
    return rawget(mt, ".get"), rawget(mt, ".set")
end

local function refused(fn, ...)
    local ok, message = pcall(fn, ...)
    return not ok and tostring(message):find("invalid 'self'", 1, true) ~= nil
end

-- An engine object's variable, and a value type's.
local data = KTBaseData:new_local()
local node = KTNode:create()
local blend = ktBlendFunc()
local point = KTPoint(1, 2)

local cases = {
    { class = KTBaseData, name = "x", self = data, value = 5,
      others = { node, point, blend, KTBaseData, 1, "5", {}, true } },
    { class = ktBlendFunc, name = "src", self = blend, value = 770,
      others = { point, data, ktBlendFunc, 1, {}, false } },
}

for _, case in ipairs(cases) do
    local get, set = accessors(case.class)
    set[case.name](case.self, case.value)
    testing.equal(case.value, get[case.name](case.self), case.name .. " through its accessors")
    for i, other in ipairs(case.others) do
        local what = string.format("%s with self #%d (%s)", case.name, i, type(other))
        testing.check(refused(get[case.name], other), "get of " .. what .. " is refused")
        testing.check(refused(set[case.name], other, case.value), "set of " .. what .. " is refused")
    end
    testing.equal(case.value, get[case.name](case.self), case.name .. " unchanged by the refused calls")
end

testing.finish()

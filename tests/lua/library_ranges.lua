-- Lua 5.1's own functions over ranges that do not fit: unpack counts its
-- range in an int, and a range of two ints near the ends (or across them)
-- used to pass its check and push past the end of the stack. Each such range
-- is refused with the library's own error; ranges that fit give the same
-- results as before.
local testing = require("testing")

local TOO_MANY = "too many results to unpack"
local refused = {
    { 1, 2 ^ 31 - 1 },
    { 0, 2 ^ 31 - 1 },
    { -10, 2 ^ 31 - 1 },
    { -2 ^ 31, 2 ^ 31 - 1 },
    { -2 ^ 31, -1 },
    { 1, 100000 },
}
for _, range in ipairs(refused) do
    local ok, message = pcall(unpack, {}, range[1], range[2])
    testing.check(not ok and string.find(message, TOO_MANY, 1, true),
        string.format("unpack over %.0f .. %.0f: %s", range[1], range[2], tostring(message)))
end

local list = { "a", "b", "c" }
local fits = {
    -- first, last, expected results
    { nil, nil, { "a", "b", "c" } },
    { 2, nil, { "b", "c" } },
    { 2, 3, { "b", "c" } },
    { 0, 1, { nil, "a" }, 2 },
    { 3, 2, {} },
    { 2 ^ 31 - 3, 2 ^ 31 - 1, {}, 3 },
    { -2 ^ 31, -2 ^ 31 + 2, {}, 3 },
    { 2 ^ 31 - 1, -2 ^ 31, {} },
}
for _, case in ipairs(fits) do
    local results = { n = select("#", unpack(list, case[1], case[2])), unpack(list, case[1], case[2]) }
    local what = string.format("unpack over %s .. %s", tostring(case[1]), tostring(case[2]))
    testing.equal(case[4] or #case[3], results.n, what .. ": the count")
    for i = 1, results.n do
        testing.equal(case[3][i], results[i], what .. ": result " .. i)
    end
end
testing.check(not pcall(unpack, nil), "unpack took a value that is no table")
testing.equal(1000, select("#", unpack({}, 1, 1000)), "unpack of a long range")

testing.finish()

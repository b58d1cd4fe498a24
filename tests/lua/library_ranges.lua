-- Lua 5.1's own functions over ranges that do not fit: unpack counts its
-- range in an int, and a range of two ints near the ends (or across them)
-- used to pass its check and push past the end of the stack; table.insert
-- and table.remove took 2^31 as the position -2^31 and moved two thousand
-- million elements. Each such range or position is refused with an error;
-- those that fit give the same results as before.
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

for _, position in ipairs({ 2 ^ 31, -2 ^ 31 - 1, 2 ^ 53, -(2 ^ 63), 0 / 0, 1 / 0, -1 / 0 }) do
    local what = string.format("a position of %.0f", position)
    local ok, message = pcall(table.insert, { 1, 2 }, position, 3)
    testing.check(not ok and string.find(message, "position out of bounds", 1, true), what .. " to insert")
    ok, message = pcall(table.remove, { 1, 2 }, position)
    testing.check(not ok and string.find(message, "position out of bounds", 1, true), what .. " to remove")
end

-- insert and remove as the library has them, for positions that fit.
local t = { "a", "b" }
table.insert(t, "c")
table.insert(t, 1, "z")
table.insert(t, 2.7, "y")
testing.equal("z y a b c", table.concat(t, " "), "inserts at the end, the start and a truncated position")
testing.equal("z", table.remove(t, 1), "a removal at the start")
testing.equal("c", table.remove(t), "a removal at the end")
testing.equal("y a b", table.concat(t, " "), "the list after the removals")
local sparse = { "a" }
table.insert(sparse, 5, "e")
testing.equal("e", sparse[5], "an insert past the end")
testing.equal(nil, table.remove(sparse, 3), "a removal past the length")
testing.equal(nil, table.remove({}), "a removal from an empty list")
testing.check(not pcall(table.insert, {}, 1, 2, 3), "an insert with too many arguments")
testing.check(not pcall(table.insert, {}, "x", 2), "an insert at a position that is no number")
table.insert(t, -1, "w")
testing.equal("w", t[-1], "an insert before the start")

testing.finish()

-- The nine-slice sprite from scripts: the create overloads and their
-- argument errors, opacity kept to 8 bits, copies of value results.
local testing = require("testing")

local empty = KTScale9Sprite:create()
testing.check(empty ~= nil, "an empty nine-slice sprite")
testing.equal("KTScale9Sprite", tolua.type(empty), "its class")
empty:setOpacity(300)
testing.equal(44, empty:getOpacity(), "the low 8 bits of 300")
empty:setOpacity(127.9)
testing.equal(127, empty:getOpacity(), "a fraction is cut")

testing.equal(nil, KTScale9Sprite:create("missing.png"), "a missing file gives nil")

local ok, message = pcall(function() return KTScale9Sprite:create(KTRect(0, 0, 1, 1), "f") end)
testing.check(not ok and string.find(message, "argument #2") and string.find(message, "'string' expected"),
    "a rectangle first fails at argument 2: " .. tostring(message))
ok = pcall(function() return KTScale9Sprite:createWithInsets(KTRect(0, 0, 1, 1), "f") end)
testing.check(ok, "createWithInsets takes the rectangle first")

local insets = empty:getCapInsets()
insets.size.width = 9
testing.equal(0, empty:getCapInsets().size.width, "getCapInsets returns a copy")
empty:setInsetLeft(5)
testing.equal(5, empty:getInsetLeft(), "an inset without an image is kept")
testing.check(empty:getPreferredSize():equals(KTSize(0, 0)), "no preferred size yet")

testing.finish()

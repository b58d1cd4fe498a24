-- The main script of a game that runs one Lua example of a guide
-- (tests/CMakeLists.txt fills in the guide's path, name and the example's
-- number):
-- the example runs as if it were this main script, so an error in it fails
-- the headless run.
local file = assert(io.open("@GUIDE@", "rb"))
local guide = file:read("*a")
file:close()

local number = 0
for code in guide:gmatch("```lua\n(.-)```") do
    number = number + 1
    if number == @EXAMPLE@ then
        assert(loadstring(code, "=docs/@GUIDE_NAME@.md, example @EXAMPLE@"))()
        return
    end
end
error("docs/@GUIDE_NAME@.md has no Lua example @EXAMPLE@")

-- The main script of a game that runs one Lua example of the scripting guide
-- (tests/CMakeLists.txt fills in the guide's path and the example's number):
-- the example runs as if it were this main script, so an error in it fails
-- the headless run.
local file = assert(io.open("@GUIDE@", "rb"))
local guide = file:read("*a")
file:close()

local number = 0
for code in guide:gmatch("```lua\n(.-)```") do
    number = number + 1
    if number == @EXAMPLE@ then
        assert(loadstring(code, "=docs/scripting.md, example @EXAMPLE@"))()
        return
    end
end
error("docs/scripting.md has no Lua example @EXAMPLE@")

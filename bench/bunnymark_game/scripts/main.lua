-- The bunnymark as a game: 1,000 sprites of one texture in a batch node,
-- each moved from Lua every frame by the benchmarks' rule (bunnies.lua),
-- run by a player to compare whole players (the desktop's and the
-- browser's), headless: frames back to back. The texture is made in code,
-- so the folder needs no image. It takes the wall time
-- from frame 60's update to frame 601's (moving, drawing and the swaps)
-- and prints the mean frame time, then ends the run.

local COUNT, SIDE = 1000, 32
local FIRST, LAST = 60, 600

local socket = require("socket")
local director = KTDirector:sharedDirector()
local pixels = string.rep(string.char(200, 180, 160, 255), SIDE * SIDE)
local image = KTImage:new()
assert(image:initWithImageData(pixels, #pixels, 4, SIDE, SIDE, 8), "the bunny image")
local texture = KTTextureCache:sharedTextureCache():addUIImage(image, "bunny")
image:release()

local scene = KTScene:create()
local batch = KTSpriteBatchNode:createWithTexture(texture, COUNT)
scene:addChild(batch)

local moveBunnies = require("bunnies")(batch, COUNT)

-- A page's wall clock counts whole milliseconds, about a frame's length:
-- the mean over the frames is the figure both players give alike.
local frame, started = 0, nil
director:getScheduler():scheduleScriptFunc(function()
    frame = frame + 1
    if frame == FIRST then
        started = socket.gettime()
    elseif frame > LAST then
        local frames = LAST - FIRST + 1
        print(string.format("bunnymark: %d sprites, mean frame %.3f ms over %d frames",
                            COUNT, (socket.gettime() - started) * 1000 / frames, frames))
        director:endToLua()
        return
    end
    moveBunnies()
end, 0, false)

director:runWithScene(scene)

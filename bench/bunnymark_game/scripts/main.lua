-- The bunnymark as a game: 1,000 sprites of one texture in a batch node,
-- each moved from Lua every frame (the rule of the benchmarks' bunnymark),
-- run by a player to compare whole players (the desktop's and the
-- browser's), headless: frames back to back. The texture is made in code,
-- so the folder needs no image. It takes the wall time
-- from frame 60's update to frame 601's (moving, drawing and the swaps)
-- and prints the mean frame time, then ends the run.

local COUNT, W, H, SIDE, GRAVITY = 1000, 960, 640, 32, 0.75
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

local bunnies = {}
math.randomseed(1993)
for i = 1, COUNT do
    local sprite = KTSprite:createWithTexture(texture)
    sprite:setAnchorPoint(ktp(0, 0))
    batch:addChild(sprite)
    bunnies[i] = { sprite = sprite, x = math.random() * (W - SIDE), y = math.random() * (H - SIDE),
                   vx = math.random() * 10, vy = math.random() * 10 - 5 }
end

local function moveBunnies()
    for i = 1, COUNT do
        local b = bunnies[i]
        local x, y = b.x + b.vx, b.y + b.vy
        b.vy = b.vy + GRAVITY
        if x > W - SIDE then
            b.vx = -b.vx
            x = W - SIDE
        elseif x < 0 then
            b.vx = -b.vx
            x = 0
        end
        if y > H - SIDE then
            b.vy = b.vy * -0.85
            y = H - SIDE
        elseif y < 0 then
            b.vy = 0
            y = 0
        end
        b.x, b.y = x, y
        b.sprite:setPosition(x, y)
    end
end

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

-- A headless run keeps its memory flat: each frame waits until its drawing
-- is done before the swap, so the GL driver does not queue frame after frame
-- (a bunnymark of 1,000 sprites grew by about half a MiB a frame that way).
-- The bunnies are the bunnymark game's (bench/bunnymark_game).
local testing = require("testing")

local COUNT, SIDE = 1000, 32
-- The resident size is read at these frames, once the first frames settled.
local FIRST, LAST = 15, 28
local MAX_GROWTH_KIB_PER_FRAME = 64

local function residentKiB()
    local status = io.open("/proc/self/status")
    local text = status:read("*a")
    status:close()
    return tonumber(string.match(text, "VmRSS:%s*(%d+)"))
end

local pixels = string.rep(string.char(200, 180, 160, 255), SIDE * SIDE)
local image = KTImage:new()
testing.check(image:initWithImageData(pixels, #pixels, 4, SIDE, SIDE, 8), "the bunny image")
local texture = KTTextureCache:sharedTextureCache():addUIImage(image, "bunny")
image:release()

local scene = KTScene:create()
local batch = KTSpriteBatchNode:createWithTexture(texture, COUNT)
scene:addChild(batch)
local moveBunnies = require("bunnies")(batch, COUNT)
KTDirector:sharedDirector():runWithScene(scene)

local frame, first = 0, nil
KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    frame = frame + 1
    moveBunnies()
    if frame == FIRST then
        first = residentKiB()
    elseif frame == LAST then
        local growth = (residentKiB() - first) / (LAST - FIRST)
        print(string.format("resident size grew %.1f KiB a frame", growth))
        testing.check(growth < MAX_GROWTH_KIB_PER_FRAME,
            string.format("the resident size grew %.1f KiB a frame", growth))
        testing.finish()
    end
end, 0, false)

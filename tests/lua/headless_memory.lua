-- A headless run keeps its memory flat: each frame waits until its drawing
-- is done before the swap, so the GL driver does not queue frame after frame
-- (a bunnymark of 1,000 sprites grew by about half a MiB a frame that way).
local testing = require("testing")

local COUNT, W, H, SIDE = 1000, 960, 640, 32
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
math.randomseed(1993)
local bunnies = {}
for i = 1, COUNT do
    local sprite = KTSprite:createWithTexture(texture)
    sprite:setAnchorPoint(ktp(0, 0))
    batch:addChild(sprite)
    bunnies[i] = { sprite = sprite, x = math.random() * (W - SIDE), y = math.random() * (H - SIDE),
                   vx = math.random() * 10, vy = math.random() * 10 - 5 }
end
KTDirector:sharedDirector():runWithScene(scene)

local frame, first = 0, nil
KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    frame = frame + 1
    for i = 1, COUNT do
        local b = bunnies[i]
        b.x, b.y = (b.x + b.vx) % (W - SIDE), (b.y + b.vy) % (H - SIDE)
        b.sprite:setPosition(b.x, b.y)
    end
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

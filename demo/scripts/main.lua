-- The demo game: a sky (a colour layer and a gradient haze), a flock of kites
-- from a sprite sheet drawn by one batch node and flown by a scheduled
-- function, and a ring that follows the finger (or the mouse).
--
-- The engine runs this file once at launch; everything after that happens in
-- the scheduled function and the touch listener.

local KITE_COUNT = 120
local KITE_FRAMES = { "kite_red.png", "kite_green.png", "kite_blue.png", "kite_yellow.png" }
-- Points per second.
local MIN_SPEED, MAX_SPEED = 40, 140

local director = KTDirector:sharedDirector()
local winSize = director:getWinSize()
local width, height = winSize.width, winSize.height

-- The same flock on every run, so headless frames are repeatable.
math.randomseed(1993)

-- Returns the sky layer, the size of the window.
local function buildSky(scene)
    local sky = KTLayerColor:create(ktc4(52, 110, 190, 255))
    scene:addChild(sky)
    local haze = KTLayerGradient:create(ktc4(52, 110, 190, 0), ktc4(200, 225, 245, 255))
    haze:changeHeight(height / 3)
    scene:addChild(haze)
    return sky
end

-- Kites start anywhere, fly in a random direction and bounce off the edges.
local function buildFlock(scene)
    KTSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile("images/kites.plist")
    local batch = KTSpriteBatchNode:create("images/kites.png", KITE_COUNT)
    scene:addChild(batch)
    local flock = {}
    for i = 1, KITE_COUNT do
        local sprite = KTSprite:createWithSpriteFrameName(KITE_FRAMES[(i - 1) % #KITE_FRAMES + 1])
        local angle = math.random() * 2 * math.pi
        local speed = MIN_SPEED + math.random() * (MAX_SPEED - MIN_SPEED)
        local kite = {
            sprite = sprite,
            x = math.random() * width, y = math.random() * height,
            vx = math.cos(angle) * speed, vy = math.sin(angle) * speed,
            phase = math.random() * 2 * math.pi,
        }
        sprite:setPosition(kite.x, kite.y)
        batch:addChild(sprite)
        flock[i] = kite
    end
    return flock
end

-- One axis of a kite's flight: the new position and velocity, reflected at 0
-- and at the limit.
local function bounce(position, velocity, limit)
    if position < 0 then
        return -position, -velocity
    elseif position > limit then
        return 2 * limit - position, -velocity
    end
    return position, velocity
end

local function flyFlock(flock)
    local time = 0
    return function(dt)
        time = time + dt
        for _, kite in ipairs(flock) do
            kite.x, kite.vx = bounce(kite.x + kite.vx * dt, kite.vx, width)
            kite.y, kite.vy = bounce(kite.y + kite.vy * dt, kite.vy, height)
            kite.sprite:setPosition(kite.x, kite.y)
            kite.sprite:setRotation(15 * math.sin(2 * time + kite.phase))
        end
    end
end

-- The ring sits on top and jumps to every touch, which the sky layer takes.
local function buildFollower(scene, touchLayer)
    local ring = KTSprite:create("images/ring.png")
    ring:setPosition(width / 2, height / 2)
    scene:addChild(ring, 10)
    touchLayer:setTouchEnabled(true)
    touchLayer:addNodeEventListener(NODE_TOUCH_EVENT, function(event)
        ring:setPosition(event.x, event.y)
        return true
    end)
end

local scene = KTScene:create()
local sky = buildSky(scene)
local flock = buildFlock(scene)
buildFollower(scene, sky)
director:getScheduler():scheduleScriptFunc(flyFlock(flock), 0, false)
director:runWithScene(scene)

-- Hilltop Run: a side-scrolling platformer on a tile map (maps/level.tmx)
-- with Chipmunk physics. Walk with the arrow buttons, jump with the round
-- one, pick up the coins, keep off the spikes and reach the flag.
--
-- Shows: a TMX tile map and its object group, a physics world in the scene
-- with static bodies made from the map's tiles, a body bound to a sprite,
-- collision listeners (ground contacts, coin sensors, spikes), a camera that
-- follows the hero (KTFollow), multi-touch buttons, sounds.

local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()
local audio = SimpleAudioEngine:sharedEngine()
local size = director:getWinSize()

local GRAVITY = -1500
local WALK_SPEED = 220
local JUMP_SPEED = 640
local HERO_WIDTH, HERO_HEIGHT = 22, 30
-- Collision types.
local HERO, GROUND, COIN, SPIKES, GOAL = 1, 2, 3, 4, 5
local SPIKE_GID = 4

local scene = KTScene:create()
scene:addChild(KTLayerGradient:create(ktc4(120, 190, 250, 255), ktc4(230, 245, 255, 255)))

-- The physics world is a node of the scene: everything that scrolls (the
-- map, the coins, the hero) is its child, and the camera moves it.
local world = KTPhysicsWorld:create(0, GRAVITY)
scene:addChild(world)

local map = KTTMXTiledMap:create("maps/level.tmx")
world:addChild(map)
local mapSize, tileSize = map:getMapSize(), map:getTileSize()
local levelWidth = mapSize.width * tileSize.width

-- Static boxes over the solid tiles, each as large as it can be: a run of
-- tiles in a row, stretched down over the rows below that are solid under
-- all of it. Few bodies, and no seams inside a wall for the hero to catch on.
local ground = map:layerNamed("ground")
local function solidKind(col, row)
    if col >= mapSize.width or row >= mapSize.height then
        return nil
    end
    local gid = ground:tileGIDAt(ktp(col, row))
    return gid ~= 0 and (gid == SPIKE_GID and SPIKES or GROUND) or nil
end

local covered = {}
local function free(col, row, kind)
    return not covered[row * mapSize.width + col] and solidKind(col, row) == kind
end

local function addBox(first, last, top, bottom, kind)
    for row = top, bottom do
        for col = first, last do
            covered[row * mapSize.width + col] = true
        end
    end
    local body = world:createBoxBody(0, (last - first + 1) * tileSize.width, (bottom - top + 1) * tileSize.height)
    body:setPosition((first + last + 1) / 2 * tileSize.width, (mapSize.height - (top + bottom + 1) / 2) * tileSize.height)
    body:setFriction(0)
    body:setCollisionType(kind)
end

for row = 0, mapSize.height - 1 do
    local col = 0
    while col < mapSize.width do
        local kind = solidKind(col, row)
        if kind and free(col, row, kind) then
            local last = col
            while free(last + 1, row, kind) do
                last = last + 1
            end
            local bottom = row
            local function rowBelowFree()
                for c = col, last do
                    if not free(c, bottom + 1, kind) then
                        return false
                    end
                end
                return true
            end
            while rowBelowFree() do
                bottom = bottom + 1
            end
            addBox(col, last, row, bottom, kind)
            col = last + 1
        else
            col = col + 1
        end
    end
end

-- The map's objects: y runs upward from the map's bottom.
local things = map:objectGroupNamed("things")
local function place(object)
    local function number(key)
        return object:valueForKey(key):floatValue()
    end
    return number("x") + number("width") / 2, number("y") + number("height") / 2
end

local startX, startY = place(things:objectNamed("start"))
local goalX, goalY = place(things:objectNamed("goal"))
local flag = KTLabelTTF:create("GOAL", "Arial", 22)
flag:setColor(ktc3(200, 40, 40))
flag:setPosition(goalX, goalY)
world:addChild(flag)
-- The goal is a sensor taller than the flag: touched in passing, it counts.
local goal = world:createBoxBody(0, tileSize.width, 6 * tileSize.height)
goal:setIsSensor(true)
goal:setCollisionType(GOAL)
goal:setPosition(goalX, goalY)

-- Walls at both ends of the level keep the hero on the map.
for _, x in ipairs({ -tileSize.width / 2, levelWidth + tileSize.width / 2 }) do
    local wall = world:createBoxBody(0, tileSize.width, 4 * size.height)
    wall:setPosition(x, size.height)
    wall:setCollisionType(GROUND)
end

local coins = {}
local objects = things:getObjects()
for i = 0, objects:count() - 1 do
    local object = tolua.cast(objects:objectAtIndex(i), "KTDictionary")
    if object:valueForKey("type"):getCString() == "coin" then
        local x, y = place(object)
        local sprite = KTSprite:create("images/coin.png")
        world:addChild(sprite)
        local body = world:createCircleBody(0, 8)
        body:setIsSensor(true)
        body:setCollisionType(COIN)
        body:setPosition(x, y)
        body:bind(sprite)
        coins[#coins + 1] = body
    end
end

-- The hero: a box that never turns over (a huge moment of inertia).
local heroSprite = KTSprite:create("images/hero.png")
world:addChild(heroSprite, 5)
local hero = world:createBoxBody(1, HERO_WIDTH, HERO_HEIGHT)
hero:setInertia(1e12)
hero:setFriction(0)
-- Slower than a tile per step, so a fall never passes through a platform.
hero:setVelocityLimit(900)
hero:setCollisionType(HERO)
hero:setPosition(startX, startY)
hero:bind(heroSprite)

local hud = KTLayer:create()
scene:addChild(hud, 10)
local scoreLabel = KTLabelTTF:create("", "Arial", 28)
scoreLabel:setAnchorPoint(ktp(0, 0.5))
scoreLabel:setPosition(20, size.height - 30)
hud:addChild(scoreLabel)
local banner = KTLabelTTF:create("", "Arial", 48)
banner:setPosition(size.width / 2, size.height / 2 + 80)
hud:addChild(banner)

local state = { collected = 0, grounds = {}, walking = 0, won = false }

local function showScore()
    scoreLabel:setString(string.format("Coins %d / %d", state.collected, #coins))
end

-- Ground contacts: the hero stands when a contact's normal (from the hero
-- to the ground) points down. Begin and separate come in pairs per shape.
local function onGround()
    return next(state.grounds) ~= nil
end
world:addCollisionScriptListener(function(phase, event)
    local tile = event:getBody2()
    if phase == "begin" then
        local _, ny = event:getNormal(0, 0, 0)
        if ny < -0.5 then
            state.grounds[tile] = true
        end
    elseif phase == "separate" then
        state.grounds[tile] = nil
    end
    return true
end, HERO, GROUND)

world:addCollisionScriptListener(function(phase, event)
    if phase == "begin" then
        local coin = event:getBody2()
        -- Bodies removed inside a listener leave at the end of the step.
        coin:getNode():runAction(KTSequence:createWithTwoActions(
            KTSpawn:createWithTwoActions(KTMoveBy:create(0.3, ktp(0, 40)), KTFadeOut:create(0.3)),
            KTRemoveSelf:create()))
        world:removeBody(coin, true)
        state.collected = state.collected + 1
        audio:playEffect("sounds/coin.wav")
        showScore()
    end
    return false
end, HERO, COIN)

world:addCollisionScriptListener(function(phase)
    if phase == "begin" and not state.won then
        state.won = true
        banner:setString(string.format("Level complete! %d / %d coins", state.collected, #coins))
        banner:setScale(0.3)
        banner:runAction(KTEaseElasticOut:create(KTScaleTo:create(0.8, 1)))
    end
    return false
end, HERO, GOAL)

local respawnAt
world:addCollisionScriptListener(function(phase)
    if phase == "begin" then
        respawnAt = respawnAt or 0.5
    end
    return true
end, HERO, SPIKES)

-- The camera: the world scrolls with the hero, within the level.
world:runAction(KTFollow:create(heroSprite, KTRect(0, 0, levelWidth, size.height)))

------------------------------------------------------------------ controls

local buttons = {}
local function addButton(name, x, y)
    local sprite = KTSprite:create("images/button_" .. name .. ".png")
    sprite:setPosition(x, y)
    hud:addChild(sprite)
    buttons[name] = sprite
end
addButton("left", 70, 70)
addButton("right", 170, 70)
addButton("jump", size.width - 80, 70)

-- All touches at once: each finger is a point keyed by its id, so holding
-- "right" while tapping "jump" works.
local held = {}
local function buttonAt(x, y)
    for name, sprite in pairs(buttons) do
        if sprite:boundingBox():containsPoint(ktp(x, y)) then
            return name
        end
    end
end

local function jump()
    if onGround() and not state.won then
        local vx = hero:getVelocity()
        hero:setVelocity(vx, JUMP_SPEED)
        state.grounds = {}
        audio:playEffect("sounds/jump.wav")
    end
end

hud:setTouchMode(kKTTouchesAllAtOnce)
hud:setTouchEnabled(true)
hud:addNodeEventListener(NODE_TOUCH_EVENT, function(event)
    for id, point in pairs(event.points) do
        if event.name == "began" or event.name == "added" then
            held[id] = buttonAt(point.x, point.y)
            if held[id] == "jump" then
                jump()
            end
        elseif event.name == "moved" then
            held[id] = held[id] ~= "jump" and buttonAt(point.x, point.y) or "jump"
        else
            held[id] = nil
        end
    end
    return true
end)

local function direction()
    local d = 0
    for _, name in pairs(held) do
        d = d + (name == "right" and 1 or name == "left" and -1 or 0)
    end
    return math.max(-1, math.min(1, d))
end

-------------------------------------------------------------------- frame

-- The world advances in fixed small steps, as many as the frame's time
-- covers: small steps keep the hero from sinking into a wall it is pushed
-- against, and following the frame's time keeps the speed right when a
-- touch makes frames shorter (see the guide's frame timing).
local STEP = 1 / 120
local unstepped = 0
local targetSpeed = 0

-- The hero walks by a force that brings its speed to the target within one
-- step. Setting the velocity itself would move the hero before the step
-- solves its contacts (Chipmunk moves bodies first), so a hero walking into
-- a wall would sink into it a little more every step.
local function steer()
    local vx = hero:getVelocity()
    hero:setForce((targetSpeed - vx) * hero:getMass() / STEP, 0)
end

local function stepWorld(dt)
    unstepped = math.min(unstepped + dt, 0.1)
    while unstepped >= STEP do
        steer()
        world:step(STEP)
        unstepped = unstepped - STEP
    end
end

local function update(dt)
    stepWorld(dt)
    if respawnAt then
        targetSpeed = 0
        respawnAt = respawnAt - dt
        heroSprite:setColor(ktc3(255, 120, 120))
        if respawnAt <= 0 then
            respawnAt = nil
            heroSprite:setColor(ktc3(255, 255, 255))
            hero:setPosition(startX, startY)
            hero:setVelocity(0, 0)
            targetSpeed = 0
        end
        return
    end
    local d = state.won and 0 or direction()
    targetSpeed = d * WALK_SPEED
    if d ~= 0 then
        heroSprite:setFlipX(d < 0)
    end
    -- Fell off the map.
    if hero:getPositionY() < -100 then
        respawnAt = 0.01
    end
end

audio:preloadEffect("sounds/coin.wav")
audio:preloadEffect("sounds/jump.wav")
showScore()
scheduler:scheduleScriptFunc(update, 0, false)
director:runWithScene(scene)

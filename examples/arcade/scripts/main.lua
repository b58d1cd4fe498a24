-- Balloon Pop: balloons rise from the bottom of the screen; tap one to pop
-- it (a burst of sparks, a pop, a point). A balloon that gets away costs a
-- life; after three the round ends, the best score is saved in the user
-- defaults, and a tap starts the next round.
--
-- Shows: touches on a layer, actions (moves, eases, sequences, call-funcs),
-- a particle system made in code, labels, sound effects, user defaults, and
-- a seeded random generator so every headless run is the same.

local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()
local audio = SimpleAudioEngine:sharedEngine()
local defaults = KTUserDefault:sharedUserDefault()
local size = director:getWinSize()

local LIVES = 3
local SPAWN_SECONDS = 0.6
local RISE_SECONDS_MIN, RISE_SECONDS_MAX = 2.5, 4
local BEST_KEY = "balloonPopBest"
local COLOURS = {
    ktc3(235, 70, 80), ktc3(250, 180, 40), ktc3(80, 190, 100), ktc3(70, 140, 240), ktc3(190, 90, 220),
}
local FONT = "Arial"

-- The same balloons on every run.
math.randomseed(2024)

-- KTSequence takes a KTArray of actions; this builds one from arguments.
local function sequence(...)
    local actions = KTArray:create()
    for _, action in ipairs({ ... }) do
        actions:addObject(action)
    end
    return KTSequence:create(actions)
end

local function label(text, fontSize, x, y)
    local l = KTLabelTTF:create(text, FONT, fontSize)
    l:setPosition(x, y)
    return l
end

local scene = KTScene:create()
local sky = KTLayerGradient:create(ktc4(40, 90, 170, 255), ktc4(150, 200, 240, 255))
scene:addChild(sky)
local field = KTLayer:create()
scene:addChild(field)
local hud = KTLayer:create()
scene:addChild(hud, 10)

local scoreLabel = label("", 32, 110, size.height - 36)
local bestLabel = label("", 24, size.width - 120, size.height - 36)
local livesLabel = label("", 24, size.width / 2, size.height - 36)
local banner = label("", 40, size.width / 2, size.height / 2)
for _, l in ipairs({ scoreLabel, bestLabel, livesLabel, banner }) do
    hud:addChild(l)
end

local game = { score = 0, lives = LIVES, over = false, balloons = {}, best = defaults:getIntegerForKey(BEST_KEY, 0) }

local function showStatus()
    scoreLabel:setString("Score " .. game.score)
    bestLabel:setString("Best " .. game.best)
    livesLabel:setString(string.rep("o ", game.lives))
end

-- A short burst of sparks in the balloon's colour; it removes itself.
local function burst(x, y, colour)
    local sparks = KTParticleSystemQuad:create()
    sparks:initWithTotalParticles(40)
    sparks:setTexture(KTTextureCache:sharedTextureCache():addImage("images/spark.png"))
    sparks:setDuration(0.1)
    sparks:setEmissionRate(400)
    sparks:setLife(0.5)
    sparks:setLifeVar(0.2)
    sparks:setAngle(90)
    sparks:setAngleVar(180)
    sparks:setSpeed(180)
    sparks:setSpeedVar(60)
    sparks:setGravity(ktp(0, -300))
    sparks:setStartSize(22)
    sparks:setEndSize(6)
    sparks:setStartColor(ktc4f(colour.r / 255, colour.g / 255, colour.b / 255, 1))
    sparks:setEndColor(ktc4f(1, 1, 1, 0.2))
    sparks:setBlendAdditive(false)
    sparks:setAutoRemoveOnFinish(true)
    sparks:setPosition(x, y)
    field:addChild(sparks)
end

local function removeBalloon(balloon)
    for i, b in ipairs(game.balloons) do
        if b == balloon then
            table.remove(game.balloons, i)
            break
        end
    end
    balloon:removeFromParentAndCleanup(true)
end

local function endRound()
    game.over = true
    if game.score > game.best then
        game.best = game.score
        defaults:setIntegerForKey(BEST_KEY, game.best)
        defaults:flush()
        banner:setString("New best: " .. game.best .. "!\nTap to play again")
    else
        banner:setString("Game over\nTap to play again")
    end
    banner:setScale(0.2)
    banner:runAction(KTEaseBackOut:create(KTScaleTo:create(0.4, 1)))
    for _, balloon in ipairs(game.balloons) do
        balloon:stopAllActions()
        balloon:runAction(KTFadeOut:create(0.3))
    end
    showStatus()
end

local function escaped(balloon)
    removeBalloon(balloon)
    if game.over then
        return
    end
    audio:playEffect("sounds/miss.wav")
    game.lives = game.lives - 1
    showStatus()
    if game.lives == 0 then
        endRound()
    end
end

local function spawn()
    if game.over then
        return
    end
    local balloon = KTSprite:create("images/balloon.png")
    local colour = COLOURS[math.random(#COLOURS)]
    balloon:setColor(colour)
    balloon:setScale(1.5)
    local x = 60 + math.random() * (size.width - 120)
    balloon:setPosition(x, -40)
    local seconds = RISE_SECONDS_MIN + math.random() * (RISE_SECONDS_MAX - RISE_SECONDS_MIN)
    balloon:runAction(sequence(
        KTMoveTo:create(seconds, ktp(x, size.height + 40)),
        KTCallFunc:create(function() escaped(balloon) end)))
    -- A gentle sway, out of step from one balloon to the next.
    balloon:setRotation(-8)
    balloon:runAction(KTRepeatForever:create(sequence(
        KTEaseSineInOut:create(KTRotateTo:create(0.8 + math.random() * 0.4, 8)),
        KTEaseSineInOut:create(KTRotateTo:create(0.8, -8)))))
    field:addChild(balloon)
    game.balloons[#game.balloons + 1] = balloon
end

local function pop(balloon)
    local x, y = balloon:getPositionX(), balloon:getPositionY()
    burst(x, y + 8, balloon:getColor())
    audio:playEffect("sounds/pop.wav")
    removeBalloon(balloon)
    game.score = game.score + 1
    showStatus()
    scoreLabel:stopAllActions()
    scoreLabel:setScale(1)
    scoreLabel:runAction(sequence(KTScaleTo:create(0.08, 1.3), KTScaleTo:create(0.12, 1)))
end

local function newRound()
    for i = #game.balloons, 1, -1 do
        game.balloons[i]:removeFromParentAndCleanup(true)
        game.balloons[i] = nil
    end
    game.score, game.lives, game.over = 0, LIVES, false
    banner:setString("")
    showStatus()
end

-- The topmost balloon under the point (the last added is drawn on top).
local function balloonAt(x, y)
    for i = #game.balloons, 1, -1 do
        local balloon = game.balloons[i]
        if balloon:boundingBox():containsPoint(ktp(x, y)) then
            return balloon
        end
    end
end

field:setTouchEnabled(true)
field:addNodeEventListener(NODE_TOUCH_EVENT, function(event)
    if event.name ~= "began" then
        return false
    end
    if game.over then
        newRound()
        return false
    end
    local balloon = balloonAt(event.x, event.y)
    if balloon then
        pop(balloon)
    end
    return false
end)

audio:preloadEffect("sounds/pop.wav")
audio:preloadEffect("sounds/miss.wav")
scheduler:scheduleScriptFunc(spawn, SPAWN_SECONDS, false)
showStatus()
director:runWithScene(scene)

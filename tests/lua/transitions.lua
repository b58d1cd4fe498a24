-- Scene transitions from scripts: a fade hands over to its scene, which
-- enters once; the page turn's flag is not optional; the transition base
-- has no create of its own.
local testing = require("testing")

local director = KTDirector:sharedDirector()
local s1 = KTScene:create()
director:runWithScene(s1)

local ok, message = pcall(KTTransitionPageTurn.create, KTTransitionPageTurn, 1, s1)
testing.check(not ok, "the page turn wants its backwards flag")
testing.check(tostring(message):find("create") ~= nil, "an argument error of create: " .. tostring(message))
ok, message = pcall(KTTransitionScene.create, KTTransitionScene, 1, s1)
testing.check(not ok and tostring(message):find("#1") ~= nil, "argument 1 is refused: " .. tostring(message))
testing.check(KTTransitionFade:create(0.5, nil) == nil, "no transition without a scene")
testing.equal("KTTransitionFlipX", tolua.type(KTTransitionFlipX:create(1, s1)), "the two-argument flip")
testing.equal("KTTransitionFade", tolua.type(KTTransitionFade:create(1, s1, ktc3(255, 0, 0))), "a coloured fade")
testing.equal("KTTransitionPageTurn", tolua.type(KTTransitionPageTurn:create(1, s1, true)), "a page turn")

-- Kept until the fade takes it, some frames from now.
local s2 = KTScene:create()
s2:retain()
local enters = 0
s2:addNodeEventListener(NODE_EVENT, function(event)
    if event.name == "enter" then
        enters = enters + 1
    end
end)

-- The switch to s1 happens on the first frame; then the fade starts.
local started, done = false, false
director:getScheduler():scheduleScriptFunc(function()
    local running = director:getRunningScene()
    if not started and running == s1 then
        started = true
        director:replaceScene(KTTransitionFade:create(0.2, s2))
    elseif started and not done and running == s2 then
        done = true
        testing.equal(1, enters, "s2 entered once")
        s2:release()
        testing.finish()
    end
end, 0, false)

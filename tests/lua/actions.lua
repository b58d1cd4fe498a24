-- Actions from scripts: composites, handlers, copies, the action manager,
-- point arrays and animations, run by the director's frames.
local testing = require("testing")

local director = KTDirector:sharedDirector()
local manager = director:getActionManager()
local scene = KTScene:create()
director:runWithScene(scene)

testing.check(KTSequence:create(KTArray:create()) == nil, "a sequence of an empty array is nil")

local spriteFrames = KTArray:create()
for _ = 1, 3 do
    spriteFrames:addObject(KTSpriteFrame:create("unused.png", KTRect(0, 0, 1, 1)))
end
local duration = KTAnimation:createWithSpriteFrames(spriteFrames, 0.1):getDuration()
testing.check(math.abs(duration - 0.3) < 1e-6, "animation of 3 frames at 0.1 lasts " .. duration)

-- Point arrays: indices are checked, an empty array has no point to give.
local points = KTPointArray:create(0)
testing.check(points:fetchPoints() == nil, "no first point of an empty array")
testing.check(not pcall(points.get, points, 0), "get on an empty array is an error")
testing.check(not pcall(points.insert, points, KTPoint(1, 1), 1), "insert past the count is an error")
points:add(KTPoint(1, 2))
points:add(KTPoint(3, 4))
testing.equal(3, points:get(9).x, "get past the end reads the last point")
testing.equal(2, points:fetchPoints().y, "the first point")

-- Run while the scene runs: rotation, a repeated call, a call with the node.
local node = KTNode:create()
scene:addChild(node)
node:runAction(KTRotateTo:create(0.05, 90))
local calls = 0
node:runAction(KTRepeat:create(KTCallFunc:create(function()
    calls = calls + 1
end), 3))
local seen
node:runAction(KTCallFuncN:create(function(n)
    seen = n
end))

-- Removed without cleanup: its other action stays with it.
local kept = KTNode:create()
kept:retain()
scene:addChild(kept)
kept:runAction(KTRepeatForever:create(KTDelayTime:create(1)))
kept:runAction(KTSequence:createWithTwoActions(KTDelayTime:create(0), KTRemoveSelf:create(nil)))

-- A copy belongs to the script until it releases it.
local copy = KTMoveBy:create(1, KTPoint(5, 0)):copy()

-- The manager reads tags as unsigned numbers: -1 looks up tag 0.
local other = KTNode:create()
scene:addChild(other)
local untagged = KTDelayTime:create(5)
local tagged = KTDelayTime:create(5)
tagged:setTag(0)
other:runAction(untagged)
other:runAction(tagged)
testing.check(manager:getActionByTag(-1, other) == tagged, "tag -1 reads as 0")
testing.equal(2, other:getNumberOfRunningActions(), "running actions")

-- Progress actions drive a progress timer's percentage.
local timer = KTProgressTimer:create(KTSprite:create())
scene:addChild(timer)
timer:runAction(KTProgressFromTo:create(0.05, 20, 80))
local fullTimer = KTProgressTimer:create(KTSprite:create())
scene:addChild(fullTimer)
fullTimer:runAction(KTProgressTo:create(0.05, 40))

-- Once the scene runs (its nodes' actions are not paused).
local function pauseAndResume()
    local paused = manager:pauseAllRunningActions()
    testing.check(paused:count() > 0, "targets paused")
    testing.equal(0, manager:pauseAllRunningActions():count(), "a second pause finds nothing left to pause")
    manager:resumeTargets(paused)
end

local pausedOnce = false
local check
check = director:getScheduler():scheduleScriptFunc(function()
    if not pausedOnce and director:getTotalFrames() >= 3 then
        pausedOnce = true
        pauseAndResume()
    end
    if director:getTotalFrames() < 12 then
        return
    end
    director:getScheduler():unscheduleScriptEntry(check)
    testing.equal(90, node:getRotationX(), "rotation x")
    testing.equal(90, node:getRotationY(), "rotation y")
    testing.equal(3, calls, "calls of the repeated function")
    testing.check(seen == node, "the call-function action hands over its node")
    testing.check(kept:getParent() == nil, "removed")
    testing.equal(1, kept:getNumberOfRunningActions(), "actions kept without cleanup")
    testing.check(not tolua.isnull(copy), "the copy outlives its frame")
    testing.equal(1, copy:getDuration(), "the copy's duration")
    testing.equal(80, timer:getPercentage(), "progress from 20 to 80 ends at 80")
    testing.equal(40, fullTimer:getPercentage(), "progress to 40 ends at 40")
    copy:release()
    kept:release()
    testing.finish()
end, 0, false)

-- The director names the next scene at once but runs it from the next frame.
local testing = require("testing")

local director = KTDirector:sharedDirector()
testing.equal(nil, director:getRunningScene(), "the running scene before runWithScene")

local scene = KTScene:create()
director:runWithScene(scene)
testing.equal(nil, director:getRunningScene(), "the running scene right after runWithScene")

-- An interval-0 function is first called at the second frame's update, when
-- one frame has been drawn.
local entry
entry = director:getScheduler():scheduleScriptFunc(function()
    director:getScheduler():unscheduleScriptEntry(entry)
    testing.equal(1, director:getTotalFrames(), "frames drawn")
    testing.check(director:getRunningScene() == scene, "the scene does not run after one frame")
    testing.check(scene:isRunning(), "the scene has not entered")
    testing.finish()
end, 0, false)

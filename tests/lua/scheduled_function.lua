-- A scheduled script function runs once per frame with the frame's delta
-- time until its entry is unscheduled.
local testing = require("testing")

local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()
director:runWithScene(KTScene:create())

local CALLS = 5
local frames = {}
local entry
entry = scheduler:scheduleScriptFunc(function(dt)
    frames[#frames + 1] = director:getTotalFrames()
    -- Headless frames are a fixed step of the animation interval apart.
    testing.check(math.abs(dt - director:getAnimationInterval()) < 1e-4, "delta time " .. dt)
    if #frames == CALLS then
        scheduler:unscheduleScriptEntry(entry)
    end
end, 0, false)
testing.check(entry > 0, "entry id " .. entry)

-- A few frames after the last call: one call per frame, and no more.
local check
check = scheduler:scheduleScriptFunc(function()
    if director:getTotalFrames() < CALLS + 3 then
        return
    end
    scheduler:unscheduleScriptEntry(check)
    testing.equal(CALLS, #frames, "calls")
    for i = 2, CALLS do
        testing.equal(frames[i - 1] + 1, frames[i], "frame of call " .. i)
    end
    testing.finish()
end, 0, false)

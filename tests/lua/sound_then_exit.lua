-- A sound call, then a normal end: the sound engine ends with the run,
-- before the process's own teardown (a sanitizer report or a crash at exit
-- fails the run).
local testing = require("testing")

local engine = SimpleAudioEngine:sharedEngine()
engine:setEffectsVolume(0.5)
testing.equal(0.5, engine:getEffectsVolume(), "the effects volume")
testing.finish()

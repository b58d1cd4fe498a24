-- AAC sounds play in a page as on the desktop: the player has the page
-- decode the game's .m4a, .mp4 and .aac files before the game starts, so
-- each loads at once and plays (an effect that did not load answers with
-- the "no sound" id, 0xFEEDBAB; with no free source, 0xFEEDFAC).
local testing = require("testing")

local audio = SimpleAudioEngine:sharedEngine()
for _, name in ipairs({"tone.m4a", "tone.mp4", "tone.aac"}) do
    local path = "sounds/" .. name
    audio:preloadEffect(path)
    local id = audio:playEffect(path)
    testing.check(id ~= 0xFEEDBAB and id ~= 0xFEEDFAC, path .. " did not play (" .. tostring(id) .. ")")
    audio:stopEffect(id)
end
testing.finish()

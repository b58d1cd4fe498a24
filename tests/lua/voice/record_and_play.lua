-- Voice messages end to end: a recording through the native bridge from
-- the file-fed microphone (the settings name its PCM file in the writable
-- folder, which this test writes first), played back through OpenAL's
-- output, the end reported through the handler given to Utils. The frames
-- are slowed to a tenth of a second, so the audio runs in real time; a
-- wall-clock deadline ends a run that hangs.
local testing = require("testing")
local socket = require("socket")

local writable = KTFileUtils:sharedFileUtils():getWritablePath()
local RECORD_SECONDS = 0.7
local DEADLINE_SECONDS = 5

-- One second of a 440 Hz tone, 16-bit little-endian samples at 8 kHz.
local samples = {}
for i = 0, 7999 do
    local s = math.floor(8000 * math.sin(2 * math.pi * 440 * i / 8000))
    if s < 0 then
        s = s + 65536
    end
    samples[#samples + 1] = string.char(s % 256, math.floor(s / 256))
end
local mic = assert(io.open(writable .. "mic.pcm", "wb"))
mic:write(table.concat(samples))
mic:close()

local reports = {}
local ok = KTLuaObjcBridge.callStaticMethod("Utils", "setLuaHandler", {function(report)
    reports[#reports + 1] = report
end})
testing.check(ok, "Utils.setLuaHandler through the bridge")

local voice = writable .. "voice.amr"
local started = socket.gettime()
testing.check(KTLuaObjcBridge.callStaticMethod("AMRClient", "s_recordStart", {path = voice}), "s_recordStart")

local function fileSize(path)
    local f = io.open(path, "rb")
    if not f then
        return -1
    end
    local size = f:seek("end")
    f:close()
    return size
end

local stage = "recording"
local scheduler = KTDirector:sharedDirector():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    socket.sleep(0.1)
    local elapsed = socket.gettime() - started
    testing.check(elapsed < DEADLINE_SECONDS, "no end report within " .. DEADLINE_SECONDS .. " s (" .. stage .. ")")
    if stage == "recording" and elapsed >= RECORD_SECONDS then
        testing.check(KTLuaObjcBridge.callStaticMethod("AMRClient", "s_recordStop", nil), "s_recordStop")
        local size = fileSize(voice)
        testing.check(size >= 6 + 25 * 14 and (size - 6) % 14 == 0, "the recording's size: " .. size)
        testing.check(KTLuaObjcBridge.callStaticMethod("AMRClient", "s_playStart", {path = voice}), "s_playStart")
        stage = "playing"
    elseif stage == "playing" and #reports > 0 then
        scheduler:unscheduleScriptEntry(entry)
        testing.equal(1, #reports, "end reports")
        testing.equal("AMRClient_PlayStop", reports[1].cmd, "the report's cmd")
        testing.equal("1", reports[1].obj, "the report's obj")
        testing.equal("2", reports[1].obj2, "the report's obj2")
        testing.finish()
    end
end, 0, false)

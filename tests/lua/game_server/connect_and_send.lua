-- A script's whole road to the game server: connect through the native
-- bridge to the peer started beside the player (its port is handed in as
-- KITE_GAME_SERVER_PORT), wait for the peer's welcome after the join, send
-- a command and check the answer. Headless frames are unpaced, so each
-- frame that finds nothing new waits a little, and a wall-clock deadline
-- ends a test that gets no answer.
local testing = require("testing")
local socket = require("socket")

local port = tonumber(os.getenv("KITE_GAME_SERVER_PORT"))
testing.check(port ~= nil, "no peer port handed in")

local WAIT_PER_FRAME = 0.05 -- seconds
local deadline = socket.gettime() + 1.4 -- before the runner's frame limit

local reports = {}
local call = KTLuaObjcBridge.callStaticMethod
local ok = call("GSClient", "s_connect", {
    listener = function(report) reports[#reports + 1] = report end,
    debug = false, host = "127.0.0.1", port = port, zoneName = "vz",
    L = 2, UV = "token", clientIP = "127.0.0.1", device = "iphone1.4",
})
testing.check(ok, "s_connect")

local scheduler = KTDirector:sharedDirector():getScheduler()
local seen = 0
local entry
entry = scheduler:scheduleScriptFunc(function()
    if #reports == seen then
        testing.check(socket.gettime() < deadline, "no report from the game server in time")
        socket.sleep(WAIT_PER_FRAME)
        return
    end
    seen = #reports
    local report = reports[seen]
    if report.cmd == "welcome" then
        testing.equal("line2", report.obj.room, "room joined")
        call("GSClient", "s_send", {cmd = {n = 42.7, s = "hi", ignored = {}}})
        return
    end
    scheduler:unscheduleScriptEntry(entry)
    testing.equal("ClientCmd", report.cmd, "answer's command")
    testing.equal(42, report.obj.n, "number sent as an int")
    testing.equal("hi", report.obj.s, "string")
    testing.equal(nil, report.obj.ignored, "tables are not sent")
    call("GSClient", "s_disconnect", nil)
    testing.finish()
end, 0, false)

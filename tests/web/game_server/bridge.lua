-- The game server from the browser: the page reaches it through its bridge
-- (websockify, which the test started in front of the desktop's game-server
-- test peer and named with ?bridge=PORT), so the host and port given here
-- are the bridge's to know. The script's whole road as on the desktop:
-- connect, the peer's welcome after the join, a command and its answer,
-- then the script's disconnect and the lost report. A wall-clock deadline
-- ends a run that hears too little.
local testing = require("testing")

testing.setFrameLimit(200000)
local deadline = os.time() + 30

local reports = {}
local call = KTLuaObjcBridge.callStaticMethod
local ok = call("GSClient", "s_connect", {
    listener = function(report) reports[#reports + 1] = report end,
    debug = false, host = "127.0.0.1", port = 1993, zoneName = "vz",
    L = 2, UV = "token", clientIP = "127.0.0.1", device = "iphone1.4",
})
testing.check(ok, "s_connect")

local steps = {
    function(report)
        testing.equal("welcome", report.cmd, "the peer's first report")
        testing.equal("line2", report.obj.room, "room joined")
        call("GSClient", "s_send", {cmd = {n = 42.7, s = "hi", ignored = {}}})
    end,
    function(report)
        testing.equal("ClientCmd", report.cmd, "answer's command")
        testing.equal(42, report.obj.n, "number sent as an int")
        testing.equal("hi", report.obj.s, "string")
        testing.equal(nil, report.obj.ignored, "tables are not sent")
        call("GSClient", "s_disconnect", nil)
    end,
    function(report)
        testing.equal("onConnectLost", report.cmd, "after the disconnect")
        testing.finish()
        os.exit(0)
    end,
}

local scheduler = KTDirector:sharedDirector():getScheduler()
local seen = 0
scheduler:scheduleScriptFunc(function()
    if #reports == seen then
        testing.check(os.time() < deadline, "no report from the game server in time")
        return
    end
    seen = seen + 1
    steps[seen](reports[seen])
end, 0, false)

-- A page opened without a game-server bridge (no ?bridge=PORT), or whose
-- bridge cannot reach the server behind it: connecting reports
-- "onConnectError" to the listener, as a refused connection does on the
-- desktop, and nothing else follows.
local testing = require("testing")

testing.setFrameLimit(200000)
local deadline = os.time() + 30
local QUIET_FRAMES = 20

local reports = {}
local ok = KTLuaObjcBridge.callStaticMethod("GSClient", "s_connect", {
    listener = function(report) reports[#reports + 1] = report.cmd end,
    debug = false, host = "127.0.0.1", port = 1993, zoneName = "vz", UV = "token",
})
testing.check(ok, "s_connect")

local quiet = 0
KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    if #reports == 0 then
        testing.check(os.time() < deadline, "no report in time")
        return
    end
    quiet = quiet + 1
    if quiet < QUIET_FRAMES then
        return
    end
    testing.equal("onConnectError", table.concat(reports, ", "), "reports")
    testing.finish()
    os.exit(0)
end, 0, false)

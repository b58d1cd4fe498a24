-- WebSocket and HTTP from a script, run by the kite player against servers
-- the test started on 127.0.0.1 (their URLs come in scripts/servers.lua):
-- an echoing WebSocket server and an HTTP server. Steps run frame by
-- frame; each frame sleeps a little so the network has time. On success the
-- script writes "PASSED" to result.txt in the writable folder; any failure
-- writes the reason there and exits 1.

local checks = require("checks")
local servers = require("servers")
local socket = require("socket")
local fail, check, equal = checks.fail, checks.check, checks.equal

local FRAME_LIMIT = 3000

local heard = {}
local function record(kind)
    return function(...)
        heard[#heard + 1] = {kind = kind, args = {...}}
    end
end

-- The socket under test and its events.
local ws = WebSocket:create(servers.ws)
-- The transport thread may have opened the socket already.
local stateAfterCreate = ws:getReadyState()
check(stateAfterCreate == kStateConnecting or stateAfterCreate == kStateOpen,
      "state after create: " .. tostring(stateAfterCreate))
equal(0, kStateConnecting, "connecting is 0")
local ok, message = pcall(ws.sendTextMsg, ws, {})
check(not ok and string.find(message, "error in function 'sendStrMsg'.", 1, true), "sendTextMsg error: " .. tostring(message))
local replacedHeard = false
ws:registerScriptHandler(function() replacedHeard = true end, kWebSocketScriptHandlerMessage)
ws:registerScriptHandler(record("open"), kWebSocketScriptHandlerOpen)
ws:registerScriptHandler(record("message"), kWebSocketScriptHandlerMessage)
ws:registerScriptHandler(record("close"), kWebSocketScriptHandlerClose)
ws:registerScriptHandler(record("error"), kWebSocketScriptHandlerError)

-- A second socket, dropped by the script once open: its close handler must
-- never run.
local collectedClosed = false
local collectedOpen = false
local dropped = WebSocket:create(servers.ws)
dropped:registerScriptHandler(function() collectedOpen = true end, kWebSocketScriptHandlerOpen)
dropped:registerScriptHandler(function() collectedClosed = true end, kWebSocketScriptHandlerClose)

local httpEvents = {}
local httpBody

local function count(kind)
    local n = 0
    for _, event in ipairs(heard) do
        if event.kind == kind then
            n = n + 1
        end
    end
    return n
end

local function messages()
    local list = {}
    for _, event in ipairs(heard) do
        if event.kind == "message" then
            list[#list + 1] = event.args
        end
    end
    return list
end

-- Steps: each returns true when done, and the next one starts.
local steps = {
    function()
        return count("open") == 1
    end,
    function()
        ws:sendBinaryMsg({65, 256, 321.7}, 3)
        ws:sendBinaryStringMsg("a\0b\0c")
        ws:sendTextMsg("")
        ws:sendTextMsg("hello")
        return true
    end,
    function()
        return #messages() == 3
    end,
    function()
        local list = messages()
        equal("A\0A", list[1][1], "first echo")
        equal(3, list[1][2], "first echo length")
        equal("a\0b\0c", list[2][1], "binary with zero bytes")
        equal(5, list[2][2], "binary length")
        equal("hello", list[3][1], "text echo")
        equal(1, #list[3], "a text message has one argument")
        check(not replacedHeard, "only the last message handler hears")
        local closesBefore = count("close")
        ws:close()
        equal(closesBefore + 1, count("close"), "close calls the handler before it returns")
        equal(kStateClosed, ws:getReadyState(), "closed")
        ws:close()
        equal(closesBefore + 1, count("close"), "a second close calls nothing")
        equal(0, count("error"), "errors")
        return true
    end,
    function()
        return collectedOpen
    end,
    function()
        dropped = nil
        collectgarbage("collect")
        collectgarbage("collect")
        check(not collectedClosed, "a collected socket calls no close handler")
        KTNetwork:createHTTPRequest(function(event)
            httpEvents[#httpEvents + 1] = event.name
            if event.name == "completed" then
                httpBody = event.request:getResponseData()
            end
        end, servers.http .. "/hello")
        return true
    end,
    function()
        return httpBody ~= nil
    end,
    function()
        equal("hi\0there", httpBody, "HTTP body")
        equal("completed", httpEvents[#httpEvents], "final HTTP event")
        for i = 1, #httpEvents - 1 do
            equal("inprogress", httpEvents[i], "HTTP event " .. i)
        end
        check(not collectedClosed, "a collected socket calls no close handler")
        return true
    end,
}

local director = KTDirector:sharedDirector()
director:runWithScene(KTScene:create())
local step = 1
local frames = 0
local entry
entry = director:getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames > FRAME_LIMIT then
        fail("not finished after " .. FRAME_LIMIT .. " frames, at step " .. step)
    end
    socket.sleep(0.005)
    while steps[step] and steps[step]() do
        step = step + 1
    end
    if not steps[step] then
        director:getScheduler():unscheduleScriptEntry(entry)
        checks.pass()
    end
end, 0, false)

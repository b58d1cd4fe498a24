-- WebSockets a script opens in the browser, against the echo server the
-- test started on 127.0.0.1 (scripts/servers.lua has its URL and one where
-- nothing listens). Each socket's events must come as on the desktop, in
-- the same order and with the same texts: text (zero bytes too) and
-- binary come back as sent; a message over the settings' MaxWebSocketMessageSize (4096 here)
-- is never heard and closes the connection; the server's close and the
-- script's own close reach the close handler once; a refused connection,
-- and a URL the browser cannot open, give the error "connection", then the
-- close. A sub-protocol the server chooses opens the connection; a name
-- the browser refuses fails it. A wall-clock deadline ends a run that
-- hears too little.
local testing = require("testing")
local servers = require("servers")

local FRAME_LIMIT = 200000
local QUIET_FRAMES = 20 -- after the last event expected, nothing more may come
testing.setFrameLimit(FRAME_LIMIT)
local deadline = os.time() + 30

local sockets = {}

local function open(name, url, expected, onOpen, protocol)
    local entry = {name = name, events = {}, expected = expected}
    entry.ws = protocol and WebSocket:createByAProtocol(url, protocol) or WebSocket:create(url)
    local function record(event) entry.events[#entry.events + 1] = event end
    entry.ws:registerScriptHandler(function()
        record("open")
        onOpen(entry.ws)
    end, kWebSocketScriptHandlerOpen)
    entry.ws:registerScriptHandler(function(bytes, length)
        if length == nil then
            record("text " .. bytes)
        else
            record(string.format("binary %d %s", length, bytes:gsub(".", function(c)
                return string.format("%02x", c:byte())
            end)))
        end
    end, kWebSocketScriptHandlerMessage)
    entry.ws:registerScriptHandler(function() record("close") end, kWebSocketScriptHandlerClose)
    entry.ws:registerScriptHandler(function(text) record("error " .. text) end, kWebSocketScriptHandlerError)
    sockets[#sockets + 1] = entry
end

local atTheLimit = "binary 4096 " .. string.rep("78", 4096)
local echoed = {"open", "text hello", "text 7", "binary 4 0001ff00", "text héllo wörld", atTheLimit, "close"}
open("echo", servers.ws, echoed, function(ws)
    testing.equal(kStateOpen, ws:getReadyState(), "open state")
    ws:sendTextMsg("hello")
    ws:sendTextMsg("len:a\0b") -- a zero byte goes out with the rest
    ws:sendBinaryStringMsg("\0\1\255\0")
    ws:sendTextMsg("héllo wörld")
    ws:sendTextMsg("big:4096") -- answered at the limit: heard
    ws:sendTextMsg("big:4097") -- answered past the limit: the connection closes
end)
open("server closes", servers.ws, {"open", "close"}, function(ws) ws:sendTextMsg("close") end)
open("script closes", servers.ws, {"open", "close"}, function(ws)
    ws:close()
    testing.equal(kStateClosed, ws:getReadyState(), "state after the script's close")
end)
open("refused", servers.refused, {"error connection", "close"}, function() end)
-- What the browser would throw for (which would end the program) fails
-- as a connection, as on the desktop.
open("space in the host", "ws://bad host/", {"error connection", "close"}, function() end)
open("fragment", servers.ws .. "#part", {"error connection", "close"}, function() end)
open("sub-protocol", servers.ws, {"open", "text chat", "close"}, function(ws)
    ws:sendTextMsg("chat")
    ws:sendTextMsg("close")
end, "chat")
open("bad sub-protocol", servers.ws, {"error connection", "close"}, function() end, "two words")

local quiet = nil
local scheduler = KTDirector:sharedDirector():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    local all = true
    for _, socket in ipairs(sockets) do
        all = all and #socket.events >= #socket.expected
    end
    if not all then
        testing.check(os.time() < deadline, "not every socket heard its events in time")
        return
    end
    quiet = (quiet or 0) + 1
    if quiet < QUIET_FRAMES then
        return
    end
    scheduler:unscheduleScriptEntry(entry)
    for _, socket in ipairs(sockets) do
        testing.equal(table.concat(socket.expected, ", "), table.concat(socket.events, ", "), socket.name .. " events")
        testing.equal(kStateClosed, socket.ws:getReadyState(), socket.name .. " state at the end")
    end
    testing.finish()
    os.exit(0)
end, 0, false)

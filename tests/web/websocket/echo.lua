-- WebSockets a script opens, in the browser's player and in the desktop's,
-- against the echo server the test started on 127.0.0.1 (scripts/servers.lua
-- has its URL, one where nothing listens and which player runs). Each
-- socket's events come the same in both, in the same order and with the
-- same texts: text (zero bytes too) and binary come back as sent; a message
-- over the settings' MaxWebSocketMessageSize (4096 here) is never heard
-- and closes the connection; the server's close and the script's own close
-- reach the close handler once; a refused connection and a host that
-- cannot be looked up give the error "connection", then the close; a
-- sub-protocol the server chooses opens the connection. In the browser, a
-- URL or sub-protocol it would throw for fails as a connection. A
-- wall-clock deadline ends a run that hears too little.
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
open("space in the host", "ws://bad host/", {"error connection", "close"}, function() end)
open("sub-protocol", servers.ws, {"open", "text chat", "close"}, function(ws)
    ws:sendTextMsg("chat")
    ws:sendTextMsg("close")
end, "chat")
if servers.browser then
    -- What the browser would throw for (which would end the program) fails
    -- as a connection; the desktop's library sends these as they are.
    open("fragment", servers.ws .. "#part", {"error connection", "close"}, function() end)
    open("bad sub-protocol", servers.ws, {"error connection", "close"}, function() end, "two words")
end

local quiet = nil
local scheduler = KTDirector:sharedDirector():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    local short = {}
    for _, socket in ipairs(sockets) do
        if #socket.events < #socket.expected then
            short[#short + 1] = socket.name .. " (" .. table.concat(socket.events, ", ") .. ")"
        end
    end
    if #short > 0 then
        testing.check(os.time() < deadline, "not every socket heard its events in time: " .. table.concat(short, "; "))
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

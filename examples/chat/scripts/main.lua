-- Pocket Chat: two players, Ada and Bob, each with a WebSocket connection
-- to a chat server that the game itself runs on 127.0.0.1 (a LuaSocket
-- echo server that sends every message back to every client, see
-- echo_server.lua). Their conversation is typed out by the script; tap a
-- player's half of the screen to make them wave. Nothing leaves the machine.
--
-- Shows: the WebSocket class and its handlers, LuaSocket in a scheduled,
-- non-blocking loop, labels, colour layers, touches.

local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()
local socket = require("socket")
local EchoServer = require("echo_server")
local size = director:getWinSize()

-- The conversation: who says what, on which frame it is sent. Each line is
-- typed out over the TYPING frames before. The pauses (frames 80 to 140,
-- 190 on) leave the server time to answer before a picture is taken.
local TYPING = 12
local SCRIPT = {
    { frame = 30, who = "Ada", text = "Hi Bob! Is the server up?" },
    { frame = 55, who = "Bob", text = "Looks like it. Hello Ada!" },
    { frame = 80, who = "Ada", text = "It runs inside the game." },
    { frame = 140, who = "Bob", text = "On 127.0.0.1, nice." },
    { frame = 165, who = "Ada", text = "Every message comes back" },
    { frame = 190, who = "Bob", text = "...to both of us. Bye!" },
}
local LINES_SHOWN = 8
local FONT = "Arial"

local server = EchoServer.start()

local scene = KTScene:create()
scene:addChild(KTLayerColor:create(ktc4(30, 30, 40, 255)))
local players = {}

local function label(parent, text, fontSize, x, y, colour)
    local l = KTLabelTTF:create(text, FONT, fontSize)
    l:setAnchorPoint(ktp(0, 0.5))
    l:setPosition(x, y)
    l:setColor(colour or ktc3(255, 255, 255))
    parent:addChild(l)
    return l
end

local function addPlayer(name, x, colour)
    local width = size.width / 2
    local panel = KTLayerColor:create(colour, width - 16, size.height - 16)
    panel:setPosition(x + 8, 8)
    scene:addChild(panel)
    local player = { name = name, panel = panel, lines = {}, labels = {}, waiting = {} }
    label(panel, name, 34, 20, size.height - 56)
    player.status = label(panel, "connecting...", 20, 20, size.height - 92, ktc3(220, 220, 230))
    for i = 1, LINES_SHOWN do
        player.labels[i] = label(panel, "", 22, 20, size.height - 120 - i * 46)
    end
    local box = KTLayerColor:create(ktc4(255, 255, 255, 230), width - 56, 48)
    box:setPosition(20, 24)
    panel:addChild(box)
    player.typing = label(box, "", 22, 12, 24, ktc3(40, 40, 60))

    players[name] = player
    return player
end

addPlayer("Ada", 0, ktc4(70, 90, 160, 255))
addPlayer("Bob", size.width / 2, ktc4(60, 130, 110, 255))

-- Each player connects once the scene runs (on the first frame): a
-- connection asked for while main.lua still runs may never open when the
-- first frame takes long (seen with a software GL driver under load).
local function connect(player)
    player.ws = WebSocket:create(server.url)
    player.ws:registerScriptHandler(function()
        player.status:setString("online")
        for _, message in ipairs(player.waiting) do
            player.ws:sendTextMsg(message)
        end
        player.waiting = {}
    end, kWebSocketScriptHandlerOpen)
    player.ws:registerScriptHandler(function(message)
        -- Messages arrive as "name: text".
        table.insert(player.lines, message)
        while #player.lines > LINES_SHOWN do
            table.remove(player.lines, 1)
        end
        for i, l in ipairs(player.labels) do
            local line = player.lines[i] or ""
            l:setString(line)
            local own = line:sub(1, #player.name + 1) == player.name .. ":"
            l:setColor(own and ktc3(255, 245, 180) or ktc3(255, 255, 255))
        end
    end, kWebSocketScriptHandlerMessage)
    player.ws:registerScriptHandler(function()
        player.status:setString("offline")
    end, kWebSocketScriptHandlerClose)
    player.ws:registerScriptHandler(function()
        player.status:setString("connection error")
    end, kWebSocketScriptHandlerError)
end

-- Lines said before the connection is open wait for it.
local function say(player, text)
    local message = player.name .. ": " .. text
    if player.ws and player.ws:getReadyState() == kStateOpen then
        player.ws:sendTextMsg(message)
    else
        table.insert(player.waiting, message)
    end
end

-- Touching a half of the screen makes that player wave.
local touch = KTLayer:create()
scene:addChild(touch)
touch:setTouchEnabled(true)
touch:addNodeEventListener(NODE_TOUCH_EVENT, function(event)
    if event.name == "began" then
        say(event.x < size.width / 2 and players.Ada or players.Bob, "*waves*")
    end
    return false
end)

local frame = 0
local nextLine = 1
scheduler:scheduleScriptFunc(function()
    frame = frame + 1
    if frame == 1 then
        connect(players.Ada)
        connect(players.Bob)
    end
    server:pump()
    local line = SCRIPT[nextLine]
    if line then
        local player = players[line.who]
        local typed = math.max(0, TYPING - (line.frame - frame))
        if typed > 0 then
            player.typing:setString(line.text:sub(1, math.ceil(#line.text * typed / TYPING)))
        end
        if frame >= line.frame then
            say(player, line.text)
            player.typing:setString("")
            nextLine = nextLine + 1
        end
    end
    -- A headless run draws frames as fast as it can: a short sleep gives the
    -- WebSocket client's thread time to send and receive between frames.
    socket.sleep(0.002)
end, 0, false)

-- The game closes its connections, and then its server, when the scene ends.
scene:addNodeEventListener(NODE_EVENT, function(event)
    if event.name == "exit" then
        for _, player in pairs(players) do
            if player.ws then
                player.ws:close()
            end
        end
        server:stop()
    end
end)

director:runWithScene(scene)

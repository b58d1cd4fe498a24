-- A small WebSocket server on 127.0.0.1 written with LuaSocket: every text
-- message a client sends goes back to every connected client (the sender
-- included), which turns an echo server into a chat room. It never blocks:
-- the game calls pump() once a frame, and each call accepts, reads and
-- writes only what is ready.
--
--   local server = require("echo_server").start()   -- a free port
--   scheduler:scheduleScriptFunc(function() server:pump() end, 0, false)
--   WebSocket:create(server.url)

local socket = require("socket")
local sha1 = require("sha1")

local GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
local TEXT, CLOSE, PING, PONG = 1, 8, 9, 10

local Server = {}
Server.__index = Server

-- Everything the socket has now, without waiting.
local function readAvailable(client)
    local data, err, partial = client:receive(65536)
    return data or partial or "", err == "closed"
end

-- A frame from the server: final, unmasked.
local function frame(opcode, payload)
    local header = string.char(0x80 + opcode)
    local n = #payload
    if n < 126 then
        header = header .. string.char(n)
    elseif n < 65536 then
        header = header .. string.char(126, math.floor(n / 256), n % 256)
    else
        -- Messages this large are not chat: refuse rather than build the
        -- 8-byte length.
        return nil
    end
    return header .. payload
end

-- XOR of two bytes, bit by bit (Lua 5.1 has no bit operators).
local function xorByte(a, b)
    local result, bit = 0, 1
    for _ = 1, 8 do
        if a % 2 ~= b % 2 then
            result = result + bit
        end
        a, b, bit = math.floor(a / 2), math.floor(b / 2), bit * 2
    end
    return result
end

-- The first complete frame of buffer: opcode, payload and the rest of the
-- buffer; nil while it is incomplete.
local function parseFrame(buffer)
    if #buffer < 2 then
        return nil
    end
    local b1, b2 = buffer:byte(1, 2)
    local opcode = b1 % 16
    local masked = b2 >= 128
    local length = b2 % 128
    local at = 3
    if length == 126 then
        if #buffer < 4 then
            return nil
        end
        local hi, lo = buffer:byte(3, 4)
        length, at = hi * 256 + lo, 5
    elseif length == 127 then
        return CLOSE, "", ""
    end
    local maskAt = at
    if masked then
        at = at + 4
    end
    if #buffer < at + length - 1 then
        return nil
    end
    local payload = buffer:sub(at, at + length - 1)
    if masked then
        local mask = { buffer:byte(maskAt, maskAt + 3) }
        local out = {}
        for i = 1, #payload do
            out[i] = string.char(xorByte(payload:byte(i), mask[(i - 1) % 4 + 1]))
        end
        payload = table.concat(out)
    end
    return opcode, payload, buffer:sub(at + length)
end

local function handshakeReply(request)
    local key = request:match("[Ss]ec%-[Ww]eb[Ss]ocket%-[Kk]ey:%s*([^\r\n]+)")
    if not key then
        return nil
    end
    local accept = KTCrypto:encodeBase64(sha1(key .. GUID), 20)
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        .. "Sec-WebSocket-Accept: " .. accept .. "\r\n\r\n"
end

function Server:broadcast(data)
    for client in pairs(self.clients) do
        if client.open then
            client.socket:send(data)
        end
    end
end

function Server:drop(client)
    client.socket:close()
    self.clients[client] = nil
end

-- Handles what one client sent; false when it is gone.
function Server:serve(client)
    local data, closed = readAvailable(client.socket)
    client.buffer = client.buffer .. data
    if not client.open then
        local ending = client.buffer:find("\r\n\r\n", 1, true)
        if ending then
            local reply = handshakeReply(client.buffer:sub(1, ending))
            if not reply then
                return false
            end
            client.socket:send(reply)
            client.buffer, client.open = client.buffer:sub(ending + 4), true
        end
    end
    while client.open do
        local opcode, payload, rest = parseFrame(client.buffer)
        if not opcode then
            break
        end
        client.buffer = rest
        if opcode == TEXT then
            local message = frame(TEXT, payload)
            if message then
                self:broadcast(message)
            end
        elseif opcode == PING then
            client.socket:send(frame(PONG, payload))
        elseif opcode == CLOSE then
            client.socket:send(frame(CLOSE, ""))
            return false
        end
    end
    return not closed
end

function Server:pump()
    local accepted = self.listener:accept()
    if accepted then
        accepted:settimeout(0)
        self.clients[{ socket = accepted, buffer = "", open = false }] = true
    end
    for client in pairs(self.clients) do
        if not self:serve(client) then
            self:drop(client)
        end
    end
end

function Server:stop()
    for client in pairs(self.clients) do
        self:drop(client)
    end
    self.listener:close()
end

local EchoServer = {}

-- Listens on 127.0.0.1 at a free port; server.url is its ws:// address.
function EchoServer.start()
    local listener = assert(socket.bind("127.0.0.1", 0))
    listener:settimeout(0)
    local _, port = listener:getsockname()
    return setmetatable({ listener = listener, clients = {}, url = "ws://127.0.0.1:" .. port .. "/" }, Server)
end

return EchoServer

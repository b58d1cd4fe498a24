-- HTTP in the browser's player, against the server tests/web/http_server.py
-- that run_http_game.sh started on 127.0.0.1 (its URLs come in
-- scripts/servers.lua, the package key and the body limit in the game's
-- settings): requests with their progress, forms, an error status, a body
-- over the limit, a refused connection, a time limit, a cancel, a download
-- into the writable folder and hot updates whose packages are signed. Steps run frame by frame, under the
-- Lua tests' runner (tests/lua/testing.lua); the run ends at once when the
-- last step has passed.

local testing = require("testing")
local servers = require("servers")
local check, equal = testing.check, testing.equal

-- Frames are turned back to back: the network's time needs many.
testing.setFrameLimit(1000000)

local function readAll(path)
    local file = io.open(path, "rb")
    if not file then
        return nil
    end
    local text = file:read("*a")
    file:close()
    return text
end

-- The updater's event values: KTString and KTInteger objects.
local function valueText(value)
    if value.getCString then
        return value:getCString()
    end
    return tostring(value:getValue())
end

local writable = KTFileUtils:sharedFileUtils():getWritablePath()
local http = servers.http

-- Each request's events, the final one with the request's results (a
-- request the script does not keep goes once its transfer has ended).
local function listen(events)
    return function(event)
        local record = {name = event.name, dlnow = event.dlnow, dltotal = event.dltotal}
        if event.name ~= "inprogress" then
            local request = event.request
            record.status = request:getResponseStatusCode()
            record.code = request:getErrorCode()
            record.message = request:getErrorMessage()
            record.body = request:getResponseData()
            record.length = request:getResponseDataLength()
            record.headers = request:getResponseHeadersString()
        end
        events[#events + 1] = record
    end
end

local function names(events)
    local list = {}
    for _, event in ipairs(events) do
        list[#list + 1] = event.name
    end
    return list
end

local function finalEvent(events)
    local last = events[#events]
    if last and last.name ~= "inprogress" then
        return last
    end
end

-- The large body: byte i (from 0) is the letter ("a" + i % 26).
local function bigBody(size)
    local letters = {}
    for i = 0, 25 do
        letters[#letters + 1] = string.char(97 + i)
    end
    local alphabet = table.concat(letters)
    return string.rep(alphabet, math.floor(size / 26)) .. alphabet:sub(1, size % 26)
end

local BIG = 300000

local get, post, multipart, missing, huge, refused, late, cancelled = {}, {}, {}, {}, {}, {}, {}, {}
local cancelledRequest, cancelledFrames = nil, 0
local downloadEvents, rvEvents, rvBadEvents, assetsEvents = {}, {}, {}, {}
local frame = 0

local steps = {
    {"GET with progress, POST forms, error status, a body over the limit", function()
        KTNetwork:createHTTPRequest(listen(get), http .. "/big")
        local form = KTHTTPRequest:createWithUrl(listen(post), http .. "/echo", kKTHTTPRequestMethodPOST)
        form:addPOSTValue("b", "x&y")
        form:addPOSTValue("a", "1 2/é")
        check(form:start(), "the form starts")
        local file = io.open(writable .. "form.bin", "wb")
        file:write("file\0bytes")
        file:close()
        local parts = KTHTTPRequest:createWithUrl(listen(multipart), http .. "/echo", kKTHTTPRequestMethodPOST)
        parts:addFormContents("note", "hi there")
        parts:addFormFile("data", writable .. "form.bin", "application/x-test")
        parts:start()
        KTNetwork:createHTTPRequest(listen(missing), http .. "/missing")
        KTNetwork:createHTTPRequest(listen(huge), http .. "/huge")
        return true
    end},
    {"their ends", function()
        return finalEvent(get) and finalEvent(post) and finalEvent(multipart) and finalEvent(missing)
            and finalEvent(huge)
    end},
    {"GET, POST, 404 and over-limit results", function()
        local done = finalEvent(get)
        equal("completed", done.name, "GET's end")
        equal(200, done.status, "GET status")
        equal(0, done.code, "GET error code")
        equal("", done.message, "GET error text")
        equal(BIG, done.length, "GET length")
        check(done.body == bigBody(BIG), "the GET body")
        local headers = done.headers
        check(headers:find("^HTTP/1%.1 200") ~= nil, "status line first: " .. headers)
        check(headers:lower():find("x%-kite: big\r\n") ~= nil, "the server's own header: " .. headers)
        check(headers:sub(-4) == "\r\n\r\n", "the headers end with an empty line")
        -- Progress: reports while the body arrives, never past it.
        local reports = 0
        for _, event in ipairs(get) do
            if event.name == "inprogress" then
                reports = reports + 1
                check(event.dlnow <= BIG and event.dltotal <= BIG, "progress within the body")
            end
        end
        check(reports >= 1, "progress reports: " .. table.concat(names(get), ","))

        done = finalEvent(post)
        equal("completed", done.name, "POST's end")
        equal("POST|application/x-www-form-urlencoded|a=1%202%2F%C3%A9&b=x%26y&", done.body,
              "the form as the server saw it")

        -- A multipart form: its parts as the server saw them (the boundary
        -- is the client's own).
        done = finalEvent(multipart)
        equal("completed", done.name, "the multipart form's end")
        local seen = done.body
        local boundary = seen:match("^POST|multipart/form%-data; boundary=([^|]+)|")
        check(boundary ~= nil, "a multipart type with its boundary: " .. seen)
        local function has(text)
            check(seen:find(text, 1, true) ~= nil, "the form holds " .. text .. ": " .. seen)
        end
        has('--' .. boundary .. '\r\nContent-Disposition: form-data; name="note"\r\n\r\nhi there\r\n')
        has('Content-Disposition: form-data; name="data"; filename="form.bin"\r\n'
            .. 'Content-Type: application/x-test\r\n\r\nfile\0bytes\r\n')
        has('--' .. boundary .. '--\r\n')

        done = finalEvent(missing)
        equal("completed", done.name, "an error status is not a failure")
        equal(404, done.status, "404 status")
        equal(0, done.code, "404 error code")
        equal("no such thing", done.body, "404 body")

        -- The settings' MaxHTTPBodySize is 350000.
        done = finalEvent(huge)
        equal("failed", done.name, "a body over the limit")
        equal(23, done.code, "over-limit code")
        equal("the response body is over the limit of 350000 bytes", done.message, "over-limit text")
        return true
    end},
    {"refused, timeout, cancel", function()
        KTNetwork:createHTTPRequest(listen(refused), servers.closed .. "/nothing")
        local slow = KTHTTPRequest:createWithUrl(listen(late), http .. "/slow")
        slow:setTimeout(1)
        slow:start()
        cancelledRequest = KTHTTPRequest:createWithUrl(listen(cancelled), http .. "/slow")
        cancelledRequest:retain()
        cancelledRequest:start()
        return true
    end},
    {"the cancel", function()
        cancelledFrames = cancelledFrames + 1
        if cancelledFrames < 5 then
            return false
        end
        equal(kKTHTTPRequestStateInProgress, cancelledRequest:getState(), "running before the cancel")
        cancelledRequest:cancel()
        return true
    end},
    {"their ends", function()
        return finalEvent(refused) and finalEvent(late) and finalEvent(cancelled)
            and cancelledRequest:getErrorCode() ~= 0
    end},
    {"refused, timeout and cancel results", function()
        local done = finalEvent(refused)
        equal("failed", done.name, "refused connection's end")
        equal(7, done.code, "refused code")
        equal("Couldn't connect to server", done.message, "refused text")
        done = finalEvent(late)
        equal("failed", done.name, "timeout's end")
        equal(28, done.code, "timeout code")
        equal("Timeout was reached", done.message, "timeout text")
        equal("cancelled", finalEvent(cancelled).name, "cancel's end")
        equal(42, cancelledRequest:getErrorCode(), "cancel code")
        equal("Operation was aborted by an application callback", cancelledRequest:getErrorMessage(), "cancel text")
        cancelledRequest:release()
        return true
    end},
    {"a download into the writable folder", function()
        require("lfs").mkdir(writable .. "pn306")
        DownLoad:create(http .. "/files.zip", "", true, function(text)
            downloadEvents[#downloadEvents + 1] = text
        end)
        return true
    end},
    {"its end", function()
        local last = downloadEvents[#downloadEvents]
        return last and (last:find("^ok:") or last:find("^error:"))
    end},
    {"the download's files", function()
        local last = downloadEvents[#downloadEvents]
        equal("ok:" .. writable .. "pn306/files.zip", last, "download result")
        equal("hello from the server", readAll(writable .. "pn306/hello.txt"), "unpacked file")
        equal(nil, readAll(writable .. "pn306/files.zip"), "the package goes once unpacked")
        local percents = 0
        for _, text in ipairs(downloadEvents) do
            if text:find("^%d+$") then
                percents = percents + 1
            end
        end
        check(percents >= 1, "download progress: " .. table.concat(downloadEvents, ","))
        return true
    end},
    {"hot updates: the updater and the assets manager", function()
        local updater = RVUpdater:create()
        updater:registerScriptHandler(function(name, value)
            rvEvents[#rvEvents + 1] = name .. "=" .. valueText(value)
        end)
        updater:update(http .. "/update.zip", writable .. "update.zip")
        updater:retain()
        rvEvents.updater = updater
        local tampered = RVUpdater:create()
        tampered:registerScriptHandler(function(name, value)
            rvBadEvents[#rvBadEvents + 1] = name .. "=" .. valueText(value)
        end)
        tampered:update(http .. "/tampered.zip", writable .. "tampered.zip")
        tampered:retain()
        rvBadEvents.updater = tampered
        KTUserDefault:sharedUserDefault():setStringForKey("current-version-code", "1")
        local manager = AssetsManager:new(http .. "/update.zip", http .. "/version", writable)
        manager:registerScriptHandler(function(text)
            assetsEvents[#assetsEvents + 1] = text
        end)
        assetsEvents.manager = manager
        manager:update()
        return true
    end},
    {"their ends", function()
        local function ended(events, last)
            return events[#events] == last or (events[#events] or ""):find("^error")
        end
        return ended(rvEvents, "success=success") and ended(rvBadEvents, "success=success")
            and (assetsEvents[#assetsEvents] == "success" or (assetsEvents[#assetsEvents] or ""):find("^error"))
    end},
    {"the updates' results", function()
        equal("success=success", rvEvents[#rvEvents], "updater: " .. table.concat(rvEvents, ","))
        equal("state=downloadStart", rvEvents[1], "updater's first event")
        check(readAll(writable .. "update.zip") ~= nil, "the updater's package")
        equal("error=errorUncompress", rvBadEvents[#rvBadEvents], "a package whose signature fails: "
              .. table.concat(rvBadEvents, ","))
        equal(nil, readAll(writable .. "tampered.zip"), "the refused package is deleted")
        equal("success", assetsEvents[#assetsEvents], "assets manager: " .. table.concat(assetsEvents, ","))
        equal("7", assetsEvents.manager:getVersion(), "the installed version")
        equal("updated", readAll(writable .. "probe.txt"), "the unpacked update")
        equal("updated", readAll(KTFileUtils:sharedFileUtils():fullPathForFilename("probe.txt")),
              "the update's folder goes first in the search paths")
        rvBadEvents.updater:release()
        assetsEvents.manager:delete()
        return true
    end},
    {"a download that goes on from half a file", function()
        local whole = readAll(writable .. "update.zip")
        local file = io.open(writable .. "resumed.zip", "wb")
        file:write(whole:sub(1, math.floor(#whole / 2)))
        file:close()
        rvEvents.whole = whole
        rvEvents.resumedFrom = #rvEvents
        rvEvents.updater:update(http .. "/update.zip", writable .. "resumed.zip")
        return true
    end},
    {"its end", function()
        local last = rvEvents[#rvEvents]
        return #rvEvents > rvEvents.resumedFrom and (last == "success=success" or last:find("^error"))
    end},
    {"the resumed file", function()
        equal("success=success", rvEvents[#rvEvents], "resumed: " .. table.concat(rvEvents, ",", rvEvents.resumedFrom + 1))
        check(readAll(writable .. "resumed.zip") == rvEvents.whole, "the resumed file is whole")
        rvEvents.mark = #rvEvents
        rvEvents.updater:requestHeader(http .. "/update.zip")
        return true
    end},
    {"the headers alone", function()
        return rvEvents[#rvEvents] == "success=success" and #rvEvents > rvEvents.mark
    end},
    {"what they tell, then an unpacking and a missing package", function()
        local updater = rvEvents.updater
        equal(200, updater:getResponseStatusCode(), "HEAD status")
        equal(0, updater:getErrorCode(), "HEAD error code")
        equal(#rvEvents.whole, updater:getDownloadFileLenth(), "the length the headers give")
        local headers = updater:getResponseHeadersString():lower()
        check(headers:find("content%-length: " .. #rvEvents.whole .. "\r\n") ~= nil, "HEAD headers: " .. headers)
        rvEvents.mark = #rvEvents
        require("lfs").mkdir(writable .. "unpacked")
        updater:uncompressZip(writable .. "resumed.zip", writable .. "unpacked/")
        return true
    end},
    {"the unpacking's end", function()
        return rvEvents[#rvEvents] == "state=uncompressDone" or rvEvents[#rvEvents] == "error=errorUncompress"
    end},
    {"the unpacked file, and a missing package", function()
        equal("state=uncompressDone", rvEvents[#rvEvents], "unpacking")
        equal("updated", readAll(writable .. "unpacked/probe.txt"), "the unpacked file")
        rvEvents.mark = #rvEvents
        rvEvents.updater:update(http .. "/nothing.zip", writable .. "nothing.zip")
        return true
    end},
    {"its end", function()
        return #rvEvents > rvEvents.mark and rvEvents[#rvEvents]:find("^error") ~= nil
    end},
    {"the missing package's error", function()
        local updater = rvEvents.updater
        equal("error=errorNetwork", rvEvents[#rvEvents], "a missing package")
        equal(22, updater:getErrorCode(), "its error code")
        equal(404, updater:getResponseStatusCode(), "its status")
        updater:release()
        return true
    end},
}

local director = KTDirector:sharedDirector()
director:runWithScene(KTScene:create())
local step = 1
director:getScheduler():scheduleScriptFunc(function()
    frame = frame + 1
    while steps[step] and steps[step][2]() do
        print("step done: " .. steps[step][1])
        step = step + 1
    end
    if not steps[step] then
        testing.finish()
        os.exit(0)
    end
end, 0, false)

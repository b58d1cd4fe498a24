-- The assets manager from a script, run by the kite player against an HTTP
-- server the test started on 127.0.0.1 (its URL comes in scripts/servers.lua;
-- the game's settings allow plain http for it). Steps run frame by frame;
-- each frame sleeps a little so the network has time. On success the script
-- writes "PASSED" to result.txt in the writable folder; any failure writes
-- the reason there and exits 1.

local checks = require("checks")
local servers = require("servers")
local lfs = require("lfs")
local socket = require("socket")
local fail, check, equal = checks.fail, checks.check, checks.equal

local FRAME_LIMIT = 3000
local writable = KTFileUtils:sharedFileUtils():getWritablePath()
local storage = writable .. "update/"
local defaults = KTUserDefault:sharedUserDefault()

local function readAll(path)
    local file = io.open(path, "rb")
    if not file then
        return nil
    end
    local text = file:read("*a")
    file:close()
    return text
end

lfs.mkdir(storage)
defaults:setStringForKey("current-version-code", "2")
defaults:setStringForKey("downloaded-version-code", "")

-- A manager without URLs checks nothing.
local empty = AssetsManager:new()
check(empty:checkUpdate() == false, "checkUpdate without URLs")
empty:delete()

-- Every event with the frame it arrived in.
local frame = 0
local heard = {}
local manager = AssetsManager:new(servers.http .. "/pkg.zip?v=2", servers.http .. "/version-same", storage)
manager:registerScriptHandler(function(text)
    heard[#heard + 1] = {text = text, frame = frame, kind = type(text)}
end)

local function last()
    return heard[#heard] and heard[#heard].text
end

local waitUntil = 0

local steps = {
    -- The same version: no update, the storage path goes first.
    function()
        check(manager:checkUpdate() == false, "same version")
        return true
    end,
    function()
        return last() == "errorNoNewVersion"
    end,
    -- "2\n" is not "2".
    function()
        manager:setVersionFileUrl(servers.http .. "/version-newline")
        check(manager:checkUpdate() == true, "a version with a line feed differs")
        return true
    end,
    -- A package URL that is not a zip is ignored without a word.
    function()
        manager:setVersionFileUrl(servers.http .. "/version-3")
        manager:setPackageUrl(servers.http .. "/pkg.tar")
        heard = {}
        manager:update()
        waitUntil = frame + 10
        return true
    end,
    function()
        if frame < waitUntil then
            return false
        end
        equal(0, #heard, "events after a .tar package")
        manager:setPackageUrl(servers.http .. "/pkg.zip?v=2")
        manager:update()
        return true
    end,
    function()
        return last() == "success" or (last() or ""):find("^error") ~= nil
    end,
    function()
        equal("success", last(), "the update")
        equal("3", manager:getVersion(), "the installed version")
        local progress = 0
        for i, event in ipairs(heard) do
            equal("string", event.kind, "an event's type")
            if i > 1 then
                check(event.frame > heard[i - 1].frame, "two events in one frame")
            end
            if event.text:find("^%d+$") then
                progress = progress + 1
            end
        end
        check(progress > 0, "no progress text")
        equal(storage .. "probe.txt", KTFileUtils:sharedFileUtils():fullPathForFilename("probe.txt"),
              "the package's file comes first")
        equal("package", readAll(storage .. "probe.txt"), "the unpacked file")
        check(readAll(storage .. "kite-update-temp-package.zip") == nil, "the package file is deleted")
        -- A package that does not unpack.
        manager:setVersionFileUrl(servers.http .. "/version-4")
        manager:setPackageUrl(servers.http .. "/bad.zip")
        heard = {}
        manager:update()
        return true
    end,
    function()
        return last() == "errorUncompress"
    end,
    function()
        equal("4", defaults:getStringForKey("downloaded-version-code"), "the downloaded version")
        heard = {}
        manager:update()
        return true
    end,
    function()
        return last() == "errorUncompress"
    end,
    function()
        equal("3", manager:getVersion(), "the installed version after failures")
        manager:delete()
        return true
    end,
}

local director = KTDirector:sharedDirector()
director:runWithScene(KTScene:create())
local step = 1
local entry
entry = director:getScheduler():scheduleScriptFunc(function()
    frame = frame + 1
    if frame > FRAME_LIMIT then
        fail("not finished after " .. FRAME_LIMIT .. " frames, at step " .. step)
    end
    while steps[step] and steps[step]() do
        step = step + 1
    end
    if not steps[step] then
        director:getScheduler():unscheduleScriptEntry(entry)
        checks.pass()
    end
    socket.sleep(0.002)
end, 0, false)

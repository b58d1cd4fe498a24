-- The proxy module's global functions, constants and camera eye action from
-- a script run by the player: resource files copied into the writable
-- folder (whole, never outside it), read back byte for byte, the child under
-- a touch, and the camera's eye moved by the action.
local testing = require("testing")

local files = KTFileUtils:sharedFileUtils()
local writable = files:getWritablePath()
local root = string.gsub(files:fullPathForFilename("scripts/test.lua"), "scripts/test%.lua$", "")

local function readAll(path)
    local f = io.open(path, "rb")
    if f == nil then
        return nil
    end
    local data = f:read("*a")
    f:close()
    return data
end

-- A resource with a zero byte in the middle, at the top of the game folder.
local BYTES = "head\0tail\255"
local f = assert(io.open(root .. "data.bin", "wb"))
f:write(BYTES)
f:close()

testing.equal(BYTES, fileContentsForPath("data.bin"), "the exact bytes, the zero byte included")
testing.equal(nil, fileContentsForPath("missing.bin"), "an unreadable file")
testing.equal(nil, fileContentsForPath(""), "an empty path")
testing.equal(nil, fileContentsForPath(nil), "a nil path")

-- Copies: the destination defaults to the source name; ".." never leaves the folder.
testing.equal(writable .. "data.bin", copyAssetFileToData("data.bin", ""), "copied under the source name")
testing.equal(BYTES, readAll(writable .. "data.bin"), "the copy's bytes")
testing.equal(writable .. "other.bin", copyAssetFileToData("data.bin", "other.bin"), "copied under a new name")
testing.equal(nil, readAll(writable .. "other.bin.part"), "no temporary file left")
local refused = { "../escape.bin", "sub/../../escape.bin", ".." }
for _, name in ipairs(refused) do
    testing.equal(nil, copyAssetFileToData("data.bin", name), "refused: " .. name)
end
testing.equal(nil, readAll(writable .. "../escape.bin"), "nothing written outside the folder")
testing.equal(nil, copyAssetFileToData("missing.bin", "never.bin"), "a missing source")
testing.equal(nil, readAll(writable .. "never.bin"), "no file for a missing source")
testing.equal(nil, copyAssetFileToData("data.bin", "no/such/folder.bin"), "the folder is not created")
testing.equal(nil, copyAssetFileToData(nil, nil), "no source")

testing.equal(false, isFileExist(nil), "nil is no file")
testing.equal(true, isFileExist(root .. "data.bin"), "an absolute path")
testing.equal(false, isFileExist(root .. "missing.bin"), "a missing absolute path")

-- The first child (in the children list) whose bounding box holds the world point.
local parent = KTNode:create()
parent:setPosition(KTPoint(100, 100))
local function child(x, y, w, h, tag)
    local node = KTNode:create()
    node:setAnchorPoint(KTPoint(0, 0))
    node:setPosition(KTPoint(x, y))
    node:setContentSize(KTSize(w, h))
    node:setTag(tag)
    parent:addChild(node)
    return node
end
child(0, 0, 50, 50, 1)
child(40, 40, 50, 50, 2)
testing.equal(1, touchedNodesChild(parent, 150, 150):getTag(), "on the edge of the first child")
testing.equal(1, touchedNodesChild(parent, 145.9, 145.9):getTag(), "overlapping: the earlier child")
testing.equal(2, touchedNodesChild(parent, 189, 189, "KTNode"):getTag(), "only the second child")
testing.equal(nil, touchedNodesChild(parent, 99, 99), "no child under the point")
testing.equal(nil, touchedNodesChild(nil, 0, 0), "no node")

testing.equal(9729, GL_LINEAR, "GL_LINEAR")
testing.equal(33071, GL_CLAMP_TO_EDGE, "GL_CLAMP_TO_EDGE")
testing.equal(5890, GL_TEXTURE, "GL_TEXTURE")
testing.equal(KT_PLATFORM_IOS, KT_TARGET_PLATFORM, "this build is an iOS client")
testing.equal(5, KT_PLATFORM_LINUX, "KT_PLATFORM_LINUX")
testing.equal(2, kLuaEventKeyMenu, "kLuaEventKeyMenu")

-- The camera eye action: relative only for the boolean true; a set start replaces the camera's eye.
local director = KTDirector:sharedDirector()
local scene = KTScene:create()
director:runWithScene(scene)
local cases = {
    { relative = true, expected = 60 },
    { relative = 1, expected = 70 },
    { relative = true, start = 100, expected = 150 },
}
for _, case in ipairs(cases) do
    local node = KTNode:create()
    scene:addChild(node)
    node:getCamera():setEyeXYZ(0, 0, 10)
    local action = KTCameraEyeAction:create(0.05, case.relative, 0, 0, 50)
    testing.equal("KTCameraEyeAction", tolua.type(action), "the action's class")
    if case.start then
        testing.check(action:setStart(0, 0, case.start) == action, "setStart returns the action")
    end
    node:runAction(action)
    case.node = node
end

local frames = 0
director:getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames ~= 10 then
        return
    end
    for _, case in ipairs(cases) do
        local _, _, z = case.node:getCamera():getEyeXYZ(0, 0, 0)
        testing.check(math.abs(z - case.expected) < 1e-3,
            string.format("eye z %s for relative %s, start %s", z, tostring(case.relative), tostring(case.start)))
    end
    testing.finish()
end, 0, false)

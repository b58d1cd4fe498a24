-- Background loads answer on the main thread in the order they were asked
-- for, frames later: textures (the texture cache's loader, a file that
-- cannot load answered in its place with no texture) and armature files
-- (the armature reader's loader, with the batch's progress). The desktop
-- loads on threads; a browser loads in slices of its main loop's turns, and
-- must answer the same way.
local testing = require("testing")
local socket = require("socket")

local folder = KTFileUtils:sharedFileUtils():getWritablePath()
local textures = {}
local expectedTextures = {}
for size = 1, 5 do
    local pixels = string.rep(string.char(0, 255, 0, 255), size * size)
    local image = KTImage:new()
    testing.check(image:initWithImageData(pixels, #pixels, kFmtRawData, size, size, 8), "the image's pixels")
    testing.check(image:saveToFile(folder .. "async" .. size .. ".png", false), "the image was not saved")
    image:delete()
    expectedTextures[#expectedTextures + 1] = "async" .. size .. ".png " .. size
end
expectedTextures[#expectedTextures + 1] = "missing.png none"

local cache = KTTextureCache:sharedTextureCache()
for _, answer in ipairs(expectedTextures) do
    local name = answer:match("^(%S+)")
    cache:addImageAsync(folder .. name, function(_, texture)
        textures[#textures + 1] = name .. " " .. (texture and tostring(texture:getPixelsWide()) or "none")
    end)
end
testing.equal(0, #textures, "textures answered before a frame")

local armatures = {}
local manager = KTArmatureDataManager:sharedArmatureDataManager()
for _, name in ipairs({"first", "second"}) do
    local file = assert(io.open(folder .. name .. ".ExportJson", "w"))
    file:write('{"armature_data": [{"name": "' .. name .. '", "bone_data": [{"name": "' .. name .. 'Bone"}]}],'
        .. ' "animation_data": [], "texture_data": []}')
    file:close()
    manager:addArmatureFileInfoAsync(folder .. name .. ".ExportJson", function(progress)
        -- The file's data is stored when its answer comes.
        armatures[#armatures + 1] = string.format("%s %.1f %s", name, progress,
            tostring(KTArmature:create(name):getBone(name .. "Bone") ~= nil))
    end)
end

KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    if #textures < #expectedTextures or #armatures < 2 then
        -- A headless frame takes no time of its own: the loaders get some
        -- (a busy machine runs a loader thread late).
        socket.sleep(0.05)
        return
    end
    testing.equal(table.concat(expectedTextures, ", "), table.concat(textures, ", "), "textures answered")
    testing.equal("first 0.5 true, second 1.0 true", table.concat(armatures, ", "), "armature files answered")
    testing.finish()
end, 0, false)

-- Bone trees and nested armatures linked in loops from a script: each link
-- that would close a loop is refused (with a log line) and the walks that
-- follow (removal, update, atlas lookup) end.
local testing = require("testing")

local b = KTBone:create("b")
b:addChildBone(b)
testing.check(b:getParentBone() == nil, "a bone became its own parent")
b:removeChildBone(b, true)

local a = KTArmature:create()
local x = KTBone:create("x")
a:addBone(x, "")
a:setParentBone(x)
testing.check(a:getParentBone() == nil, "an armature is shown by its own bone")
x:setChildArmature(a)
testing.check(x:getChildArmature() == nil, "a bone shows its own armature")

-- The same loop the other way round: the bone that shows an armature joins it.
local outer = KTArmature:create()
local hook = KTBone:create("hook")
outer:setParentBone(hook)
outer:addBone(hook, "")
testing.check(hook:getArmature() == nil, "a bone joined the armature it shows")
testing.check(outer:getBone("hook") == nil, "a bone joined the armature it shows")
hook:setArmature(outer)
testing.check(hook:getArmature() == nil, "a bone joined the armature it shows")

local folder = KTFileUtils:sharedFileUtils():getWritablePath()
local pixels = string.rep(string.char(255, 0, 0, 255), 4)
local image = KTImage:new()
testing.check(image:initWithImageData(pixels, #pixels, kFmtRawData, 2, 2, 8), "the image's pixels")
testing.check(image:saveToFile(folder .. "dot.png", false), "the image was not saved")
image:delete()
local texture = KTTextureCache:sharedTextureCache():addImage(folder .. "dot.png")
testing.check(texture ~= nil, "no texture")
testing.check(a:getTexureAtlasWithTexture(texture) ~= nil, "no atlas")
testing.check(outer:getTexureAtlasWithTexture(texture) ~= nil, "no atlas")
a:update(0)
outer:update(0)
testing.finish()

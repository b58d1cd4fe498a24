-- A script draws a sprite into a render texture, reads the pixels back,
-- saves them and loads the file again; the neighbouring bindings answer
-- as scripts expect.
local testing = require("testing")

local rt = KTRenderTexture:create(16, 16)
testing.check(rt ~= nil, "no render texture")

-- A red 8 x 8 point square in the lower-left quarter, on blue; the image
-- has `scale` pixels per point.
local scale = KTDirector:sharedDirector():getContentScaleFactor()
local side = 16 * scale
local corner = 8 * scale
local sprite = KTSprite:create()
sprite:setTextureRect(KTRect(0, 0, 8, 8))
sprite:setColor(ktc3(255, 0, 0))
sprite:setPosition(4, 4)
rt:beginWithClear(0, 0, 1, 1)
sprite:visit()
rt:endToLua()

local function rgba(image, x, y)
    local c = image:getColor4B(x, y)
    return string.format("%d,%d,%d,%d", c.r, c.g, c.b, c.a)
end

-- Rows come top first; columns and rows count from 1.
local image = rt:newKTImage()
testing.equal(side, image:getWidth(), "the image's width")
testing.equal("255,0,0,255", rgba(image, 1, side), "the bottom-left pixel")
testing.equal("255,0,0,255", rgba(image, corner, side - corner + 1), "the square's top-right pixel")
testing.equal("0,0,255,255", rgba(image, corner + 1, side - corner + 1), "beside the square")
testing.equal("0,0,255,255", rgba(image, 1, 1), "the top-left pixel")
image:release()
-- The image is the script's: it releases it.
local bottomFirst = rt:newKTImage(false)
testing.equal("255,0,0,255", rgba(bottomFirst, 1, 1), "bottom row first without flipping")
bottomFirst:release()

testing.check(rt:saveToFile("rt.png", kFmtPng), "the PNG was not written")
local path = KTFileUtils:sharedFileUtils():getWritablePath() .. "rt.png"
local saved = KTImage:new()
testing.check(saved:initWithImageFile(path), "the saved PNG does not load")
testing.equal(side, saved:getWidth(), "saved width")
testing.equal("255,0,0,255", rgba(saved, 2, side - 1), "saved square")
testing.equal("0,0,255,255", rgba(saved, side - 1, 2), "saved background")
saved:delete()

rt:setClearStencil(2.7)
testing.equal(2, rt:getClearStencil(), "the clear stencil")

local camera = KTCamera:new()
local x, y, z = camera:getEyeXYZ(0, 0, 0)
testing.equal("0 0 1.1920928955078e-07", x .. " " .. y .. " " .. z, "a new camera's eye")
camera:delete()

local ok, message = pcall(function() return KTRenderTexture:create(16, 16, 0, 0, 5) end)
testing.check(not ok and string.find(message, "argument #6"), "five numbers: " .. tostring(message))

testing.finish()

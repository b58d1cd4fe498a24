-- A script filters sprites, draws shapes and a gray sprite, and uses the
-- two-number node setters, as the game's scripts do; the frame it draws is
-- read back through a render texture.
local testing = require("testing")

local function fails(f, part)
    local ok, message = pcall(f)
    return not ok and string.find(message, part, 1, true) ~= nil, message
end

testing.equal("ktFilterShader_gray", KTGrayFilter:create().shaderName, "the gray filter's program key")
testing.equal(nil, KTMaskFilter:create().shaderName, "the mask filter's program key")
testing.check(fails(function() KTSharpenFilter:create(1) end, "error in function 'create'."),
    "a sharpen filter of one number")

-- An 8 x 8 warm sprite of a render texture's pixels: (200, 100, 50).
local rt = KTRenderTexture:create(8, 8)
rt:beginWithClear(200 / 255, 100 / 255, 50 / 255, 1)
rt:endToLua()
local warm = rt:getSprite():getTexture()

local gray = KTGrayFilter:create()
local one = KTFilteredSpriteWithOne:createWithTexture(warm)
one:setFilter(gray)
testing.equal(gray, one:getFilter(), "the one-filter sprite's filter")

local multi = KTFilteredSpriteWithMulti:createWithTexture(warm)
local ok, message = fails(function() multi:setFilters({ gray }) end, "error in function 'setFilters'.")
testing.check(ok, "a Lua table as the filter list: " .. tostring(message))
local list = KTArray:create()
list:addObject(KTExposureFilter:create(-1))
list:addObject(gray)
multi:setFilters(list)
testing.equal("KTExposureFilter", tolua.type(multi:getFilter(-1)), "a negative index reads the first filter")

local graySprite = KTGraySprite:createWithTexture(warm)
graySprite:setColor(ktc3(255, 0, 0))

-- The two-number forms of the node setters.
local node = KTNode:create()
node:setAnchorPoint(0.5, 0.5)
testing.equal(0.5, node:getAnchorPoint().y, "the anchor point from two numbers")
testing.check(fails(function() node:setAnchorPoint(0.5) end, "error in function 'setAnchorPoint'."),
    "setAnchorPoint with one number")
local sized = KTSprite:createWithTexture(warm)
sized:setContentSize(100, 50)
testing.equal(50, sized:getContentSize().height, "the content size from two numbers")
testing.check(fails(function() KTScale9Sprite:create():setContentSize(100, 50) end,
    "error in function 'setContentSize'."), "the nine-slice sprite keeps its size-only form")
testing.equal(true, KTApplication:sharedApplication():isIOS64bit(), "isIOS64bit")

-- Draw everything into a render texture and read the grey back.
local shot = KTRenderTexture:create(32, 16)
local shape = KTRectShape:create(KTSize(4, 4))
shape:setFill(true)
shape:setLineColor(ktc4f(0, 0, 1, 1))
shape:setPosition(28, 4)
for i, sprite in ipairs({ one, graySprite }) do
    sprite:setAnchorPoint(0, 0)
    sprite:setPosition((i - 1) * 8, 0)
end
shot:beginWithClear(0, 0, 0, 0)
one:visit()
graySprite:visit()
shape:visit()
shot:endToLua()
local image = shot:newKTImage()
local function rgba(x, y)
    local c = image:getColor4B(x, y)
    return string.format("%d,%d,%d,%d", c.r, c.g, c.b, c.a)
end
-- Rows from the top; the sprites fill the bottom 8 rows.
testing.equal("124,124,124,255", rgba(4, 12), "the gray one-filter sprite")
testing.equal("124,124,124,255", rgba(12, 12), "the gray sprite, red or not")
testing.equal("0,0,255,255", rgba(28, 12), "the rectangle shape")
image:release()

testing.finish()

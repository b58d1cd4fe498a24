-- An armature and a rich text on screen from a script: the script writes an
-- armature file (the bone "body" at (10, 10) showing the 16 x 16 red frame
-- "red.png", a looping movement "walk" that sways it by up to 5 points) and
-- two images, creates the armature, plays "walk" and adds it to the running
-- scene beside a rich text of a text run and a blue 12 x 12 image; a frame
-- of the scene, read back, shows the red skin where the bone stands and the
-- blue image at the right end of the laid-out line.
local testing = require("testing")

local fileUtils = KTFileUtils:sharedFileUtils()
local folder = fileUtils:getWritablePath()
fileUtils:addSearchPath(folder)

local function writeImage(name, side, r, g, b)
    local texel = string.char(r, g, b, 255)
    local pixels = string.rep(texel, side * side)
    local image = KTImage:new()
    testing.check(image:initWithImageData(pixels, #pixels, kFmtRawData, side, side, 8), name .. "'s pixels")
    testing.check(image:saveToFile(folder .. name, false), name .. " was not saved")
    image:delete()
end
writeImage("red.png", 16, 255, 0, 0)
writeImage("blue.png", 12, 0, 0, 255)

local file = assert(io.open(folder .. "walker.json", "w"))
file:write([[{"armature_data": [{"classname": "armature", "version": 0.5, "name": "walker",
    "bone_data": [{"name": "body", "parent": "", "x": 10, "y": 10,
      "display_data": [{"name": "red.png", "displayType": 0}]}]}],
  "animation_data": [{"name": "walker", "mov_data": [
    {"name": "walk", "dr": 20, "to": 5, "drTW": 20, "lp": true, "mov_bone_data": [{"name": "body",
      "frame_data": [{"dI": 0, "fi": 0, "x": 0}, {"dI": 0, "fi": 10, "x": 5}, {"dI": 0, "fi": 20, "x": 0}]}]}]}],
  "texture_data": [{"name": "red.png", "width": 16, "height": 16}]}]])
file:close()

local red = KTTextureCache:sharedTextureCache():addImage("red.png")
KTSpriteFrameCache:sharedSpriteFrameCache():addSpriteFrame(
    KTSpriteFrame:createWithTexture(red, KTRect(0, 0, 16, 16)), "red.png")
KTArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo("walker.json")

local scene = KTScene:create()
KTDirector:sharedDirector():runWithScene(scene)

local armature = KTArmature:create("walker")
testing.equal("KTArmature", tolua.type(armature), "the armature's class")
armature:getAnimation():play("walk")
testing.equal("walk", armature:getAnimation():getCurrentMovementID(), "the movement playing")
armature:setPosition(20, 20)
scene:addChild(armature)

local text = RichText:create()
text:ignoreContentAdaptWithSize(true)
text:setAnchorPoint(ktp(0, 0))
text:pushBackElement(RichElementText:create(1, ktc3(255, 255, 255), 255, "rich", "Arial", 16))
text:pushBackElement(RichElementImage:create(2, ktc3(255, 255, 255), 255, "blue.png"))
text:setPosition(60, 10)
scene:addChild(text)

-- The colour at (x, y) in points of the scene drawn into a 160 x 80 target.
local scale = KTDirector:sharedDirector():getContentScaleFactor()
local function colourAt(x, y)
    local rt = KTRenderTexture:create(160, 80)
    rt:beginWithClear(0, 0, 0, 1)
    scene:visit()
    rt:endToLua()
    local shot = rt:newKTImage()
    local c = shot:getColor4B(math.floor(x * scale) + 1, math.floor((80 - y) * scale))
    shot:release()
    return string.format("%d,%d,%d", c.r, c.g, c.b)
end

local frames = 0
KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames ~= 10 then
        return
    end
    -- The skin is centred on the bone, 30 points from the scene's origin
    -- (plus the movement's sway of 0 to 5 points along x).
    testing.equal("255,0,0", colourAt(32, 30), "the armature's skin where its bone stands")
    testing.equal("255,0,0", colourAt(25, 24), "the skin's lower left part")
    testing.equal("0,0,0", colourAt(32, 50), "nothing above the skin")
    -- The line: the text run, then the image, bottoms on the line's
    -- baseline at the rich text's position.
    local width = text:getContentSize().width
    testing.check(width > 12, "the line holds the text run and the image: " .. width)
    local right = 60 + width
    testing.equal("0,0,255", colourAt(right - 6, 16), "the rich text's image at the line's end")
    testing.equal("0,0,255", colourAt(right - 11, 11), "the image's lower left corner")
    testing.equal("0,0,0", colourAt(right + 2, 16), "nothing after the line")
    testing.equal("0,0,0", colourAt(right - 6, 24), "nothing above the image")
    testing.finish()
end, 0, false)

-- Two Heroes: one armature character (anims/hero.json, its parts in the
-- sprite sheet images/hero.plist) played twice, side by side. Both switch
-- between the movements "idle", "walk" and "wave" at the same moments; the
-- left one cuts straight to the new movement, the right one blends into it
-- over BLEND_FRAMES frames, so the difference shows. Tap to switch to the
-- next movement yourself.
--
-- Shows: KTArmatureDataManager, KTArmature, its KTArmatureAnimation (play
-- with a blend duration, speed), a movement event listener, labels.

local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()
local size = director:getWinSize()

-- Frames of the armature's own time line.
local BLEND_FRAMES = 24
local ORDER = { "idle", "walk", "wave" }
-- When the script switches by itself, in seconds from the start.
local SWITCH_EVERY = 2

KTArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo(
    "images/hero.png", "images/hero.plist", "anims/hero.json")

local scene = KTScene:create()
scene:addChild(KTLayerGradient:create(ktc4(250, 220, 170, 255), ktc4(150, 200, 235, 255)))
local ground = KTSprite:create("images/ground.png")
ground:setAnchorPoint(ktp(0, 0))
ground:setScaleX(size.width / 64)
ground:setScaleY(10)
scene:addChild(ground)

local function caption(text, x, y, fontSize)
    local label = KTLabelTTF:create(text, "Arial", fontSize or 26)
    label:setColor(ktc3(60, 50, 70))
    label:setPosition(x, y)
    scene:addChild(label)
    return label
end

local heroes = {}
local function addHero(x, blendFrames, title)
    local armature = KTArmature:create("hero")
    armature:setPosition(x, 160)
    armature:setScale(2)
    scene:addChild(armature)
    armature:getAnimation():play("idle")
    caption(title, x, 520)
    heroes[#heroes + 1] = { armature = armature, blend = blendFrames }
end
addHero(size.width / 4, 0, "cut")
addHero(size.width * 3 / 4, BLEND_FRAMES, "blended over " .. BLEND_FRAMES .. " frames")
local current = caption("idle", size.width / 2, 590, 34)

local index = 1
local function switch()
    index = index % #ORDER + 1
    local name = ORDER[index]
    for _, hero in ipairs(heroes) do
        -- play(name, frames to blend in, frames of one loop (-1: the
        -- movement's own), loop (-1: as exported)).
        hero.armature:getAnimation():play(name, hero.blend, -1, -1)
    end
    current:setString(name)
end

scheduler:scheduleScriptFunc(switch, SWITCH_EVERY, false)

local layer = KTLayer:create()
scene:addChild(layer)
layer:setTouchEnabled(true)
layer:addNodeEventListener(NODE_TOUCH_EVENT, function(event)
    if event.name == "began" then
        switch()
    end
    return false
end)

director:runWithScene(scene)

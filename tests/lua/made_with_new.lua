-- Objects a script makes with new, taken through the engine's own paths:
-- the running scene (enter, update, visit, draw), a colour and opacity
-- cascade from a parent layer, inherited node methods, adoption by other
-- objects. Each is either ready as create would leave it or refused.
local testing = require("testing")

local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()
local scene = KTScene:create()
director:runWithScene(scene)

local layer = KTLayerColor:create(ktc4(10, 20, 30, 255))
layer:setCascadeColorEnabled(true)
layer:setCascadeOpacityEnabled(true)
scene:addChild(layer)

local NODE_CLASSES = {
    "KTArmature", "KTBone", "KTBatchNode", "KTSkin", "KTAtlasNode", "KTTileMapAtlas", "KTLabelTTF",
    "KTLabelBMFont", "KTParticleSystemQuad", "KTTMXLayer", "KTScrollView", "KTTableView", "TouchGroup",
    "Widget", "Button", "CheckBox", "ImageView", "Label", "LabelAtlas", "LabelBMFont", "LoadingBar",
    "Slider", "TextField", "Layout", "ScrollView", "ListView", "PageView", "RichText",
}
local only = os.getenv("KITE_MADE_WITH_NEW")
local made = {}
for _, name in ipairs(NODE_CLASSES) do
    if only == nil or only == name then
        local node = _G[name]:new()
        made[#made + 1] = node
        -- Inherited methods land in the class's own overrides.
        KTSprite.updateDisplayedColor(node, ktc3(1, 2, 3))
        KTNode.updateDisplayedOpacity(node, 100)
        node:setColor(ktc3(4, 5, 6))
        node:setOpacity(50)
        layer:addChild(node)
    end
end
layer:setColor(ktc3(7, 8, 9))
layer:setOpacity(70)

-- A bone never goes without its display manager.
local bone = KTBone:create("x")
bone:setDisplayManager(nil)
testing.check(bone:getDisplayManager() ~= nil, "a bone kept no display manager")
bone:setDisplayManager(KTDisplayManager:new())
bone:setDisplayManager(KTDisplayManager:create(KTBone:create()))
local manager = KTDisplayManager:create(bone)
bone:setDisplayManager(manager)
testing.check(bone:getDisplayManager() == manager, "the bone refused its own display manager")
bone:getDisplayRenderNodeType()
bone:update(0)
layer:addChild(bone)

-- Objects made with new that others adopt.
local armature = KTArmature:create()
local animation = armature:getAnimation()
armature:setAnimation(KTArmatureAnimation:new())
armature:setAnimation(nil)
armature:setAnimation(KTArmature:create():getAnimation())
testing.check(armature:getAnimation() == animation, "the armature took another animation")
testing.check(KTArmature:new():getAnimation() ~= nil, "an armature made with new has no animation")
armature:getBone("none")
layer:addChild(armature)
local carrier = KTNode:create()
layer:addChild(carrier)
carrier:runAction(ActionTimeline:new())

local tick = 0
local entry
entry = scheduler:scheduleScriptFunc(function()
    tick = tick + 1
    if tick == 3 then
        layer:setColor(ktc3(11, 12, 13))
        layer:setOpacity(90)
    elseif tick == 5 then
        scheduler:unscheduleScriptEntry(entry)
        for _, node in ipairs(made) do
            node:removeFromParent()
            node:release()
        end
        layer:removeFromParent()
        testing.finish()
    end
end, 0, false)

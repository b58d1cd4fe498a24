-- Skeletons from scripts: data the test writes (res/hero: a two-region
-- atlas, the bone "arm" with its slot, the clips "walk", with a frame event,
-- and "idle") loads, builds a node whose clips play, report their events to
-- handlers in order and draw where the clip puts the bone; runtime objects
-- read as dead once the runtime deletes them.
local testing = require("testing")

local fileUtils = KTFileUtils:sharedFileUtils()
local writable = fileUtils:getWritablePath()
fileUtils:createDir(writable .. "res")
fileUtils:createDir(writable .. "res/hero")
fileUtils:addSearchPath(writable)
local folder = writable .. "res/hero/"

local function write(name, text)
    local file = assert(io.open(folder .. name, "wb"))
    file:write(text)
    file:close()
end

-- The atlas image: "arm" red on the left, "hand" blue on the right.
local texels = {}
for _ = 1, 16 do
    for x = 1, 32 do
        texels[#texels + 1] = x <= 16 and string.char(255, 0, 0, 255) or string.char(0, 0, 255, 255)
    end
end
local pixels = table.concat(texels)
local image = KTImage:new()
testing.check(image:initWithImageData(pixels, #pixels, kFmtRawData, 32, 16, 8), "the atlas pixels")
testing.check(image:saveToFile(folder .. "hero.png", false), "the atlas image was not saved")
image:delete()

write("texture.xml", [[<TextureAtlas name="hero" imagePath="hero.png">
 <SubTexture name="arm" x="0" y="0" width="16" height="16"/>
 <SubTexture name="hand" x="16" y="0" width="16" height="16"/>
</TextureAtlas>]])

-- Times in frames of 24 per second: "walk" lasts 0.25 s, its event frame
-- starts at 0.125 s; the arm stands at (20, -20) (y downwards) in "walk".
local function transform(x, y, pivot)
    return string.format('<transform x="%d" y="%d" skX="0" skY="0" scX="1" scY="1"%s/>', x, y,
        pivot and ' pX="8" pY="8"' or "")
end
local function armTimeline(x, y)
    return '<timeline name="arm" scale="1"><frame duration="6" displayIndex="0">' .. transform(x, y)
        .. "</frame></timeline>"
end
write("skeleton.xml", '<skeleton name="hero" frameRate="24" version="2.3"><armature name="hero">'
    .. '<bone name="arm">' .. transform(0, 0) .. "</bone>"
    .. '<skin name=""><slot name="arm" parent="arm" z="0">'
    .. '<display name="arm" type="image">' .. transform(0, 0, true) .. "</display>"
    .. "</slot></skin>"
    .. '<animation name="walk" duration="6" loop="0" scale="1">'
    .. '<frame duration="3"/><frame duration="3" event="step"/>' .. armTimeline(20, -20) .. "</animation>"
    .. '<animation name="idle" duration="6" loop="0" scale="1">' .. armTimeline(0, 0) .. "</animation>"
    .. "</armature></skeleton>")

------------------------------------------------------------------ loading

local manager = KTDBManager:getInstance()
local dir, skeletonName, atlasName = manager:loadDataByDir("res\\hero", "hero", "hero")
testing.equal("res\\hero|hero|hero", table.concat({ dir, skeletonName, atlasName }, "|"), "loadDataByDir's results")

local node, armatureName, animationName, dataName = KTSkeleton:createByName("hero", "", "hero")
testing.check(node ~= nil, "createByName built no node")
testing.equal("KTSkeleton", tolua.type(node), "the node's class")
testing.equal("hero||hero", table.concat({ armatureName, animationName, dataName }, "|"), "createByName's names")
local none, onlyName = KTSkeleton:createByName("hero")
testing.equal(nil, none, "createByName without data name")
testing.equal("hero", onlyName, "createByName's one name")
testing.equal(nil, (KTSkeleton:create(nil)), "create(nil)")
node:retain()

local armature = node:getArmature()
testing.equal("hero", armature.name, "the armature's name")
local names = node:getAnimationList()
testing.equal(2, names:count(), "two clips")
testing.equal("walk", tolua.cast(names:objectAtIndex(0), "KTString"):getCString(), "the first clip")

------------------------------------------------------------------ events

local calls = {}
local kept
node:registerScriptHandler(function() calls[#calls + 1] = "replaced" end, AnimationEvent.START)
node:registerScriptHandler(function(event) calls[#calls + 1] = event:getType() end, AnimationEvent.START)
node:registerScriptHandler(function(event)
    calls[#calls + 1] = event:getType() .. ":" .. event.frameLabel
    kept = event
end, FrameEvent.ANIMATION_FRAME_EVENT)
node:registerScriptHandler(function(event)
    calls[#calls + 1] = event:getType() .. ":" .. event:getMovementID()
end, AnimationEvent.LOOP_COMPLETE)
local has, hasType = node:hasScriptHandler(AnimationEvent.START)
testing.check(has and hasType == "start", "hasScriptHandler(start)")
testing.check(node:getScriptHandler(AnimationEvent.START) > 0, "getScriptHandler(start)")

node:gotoAndPlay("walk", 0)
for _ = 1, 6 do
    armature:advanceTime(0.05)
end
testing.equal("start,animationFrameEvent:step,loopComplete:walk", table.concat(calls, ","), "the events in order")
local ok, message = pcall(kept.getType, kept)
testing.check(not ok and string.find(message, "invalid 'self' in function 'getType'", 1, true),
    "an event kept past its handler: " .. tostring(message))
node:unregisterScriptHandler(AnimationEvent.START)
testing.equal(0, node:getScriptHandler(AnimationEvent.START), "unregistered")
testing.check(not node:hasScriptHandler(AnimationEvent.START), "no handler after unregisterScriptHandler")

------------------------------------------------------------------ drawing

-- The colour at (x, y) in points of the node drawn alone.
local scale = KTDirector:sharedDirector():getContentScaleFactor()
local function colourAt(x, y)
    local rt = KTRenderTexture:create(64, 64)
    rt:beginWithClear(0, 0, 0, 1)
    node:visit()
    rt:endToLua()
    local shot = rt:newKTImage()
    local c = shot:getColor4B(math.floor(x * scale) + 1, math.floor((64 - y) * scale))
    shot:release()
    return string.format("%d,%d,%d", c.r, c.g, c.b)
end
-- The arm (pivot at its region's centre) stands at (20, 20) from the node.
node:setPosition(24, 24)
testing.equal("255,0,0", colourAt(44, 44), "the arm region where the clip put it")
testing.equal("0,0,0", colourAt(12, 12), "nothing where no bone stands")
-- A swapped texture has no pivot in the data: its top left corner sits on
-- the bone.
node:setBoneTexture("arm", "hand", "hero")
armature:advanceTime(0.05)
testing.equal("0,0,255", colourAt(52, 36), "the other region after setBoneTexture")
testing.equal("0,0,0", colourAt(40, 48), "the arm region is gone")

------------------------------------------------------------- base objects

local t = DBTransform:new_local()
testing.equal("0,0,0,0,1,1", table.concat({ t.x, t.y, t.skewX, t.skewY, t.scaleX, t.scaleY }, ","), "a new transform")
t:setRotation(0.5)
testing.check(t.skewX == 0.5 and t.skewY == 0.5 and t:getRotation() == 0.5, "setRotation")
testing.equal("", t:toString(), "toString")
local copy = DBTransform:new_local(t)
copy.x = 7
testing.equal(0, t.x, "a copy is independent")

testing.equal("none", Animation.NONE, "a constant on the class")
testing.equal("sameLayerAndGroup", node:getAnimation().SAME_LAYER_AND_GROUP, "a constant on an instance")
testing.check(AnimationEvent.MOVEMENT_CHANGE == AnimationEvent.FADE_IN, "MOVEMENT_CHANGE is FADE_IN")

local bone = armature:getBone("arm")
testing.equal(nil, armature:getBone("leg"), "getBone of an unknown name")
bone.offset.x = 3
testing.equal(3, bone.offset.x, "a transform field writes through")
testing.check(rawequal(bone.offset, bone.offset), "a transform field is one view")
ok, message = pcall(armature.removeBone, armature, nil)
testing.check(not ok and string.find(message, "bone is null", 1, true), "removeBone(nil): " .. tostring(message))
ok, message = pcall(bone.addChild, bone, bone)
testing.check(not ok and string.find(message, "cannot be added as a child to itself", 1, true),
    "a bone under itself: " .. tostring(message))

local wrapper = skeleton.KTDBNode:new_local(node)
testing.check(rawequal(wrapper:getNode(), node), "the wrapper's node")

-- Objects a script made and the runtime takes over, or gives back, are
-- freed once (the sanitizers watch).
local taken = Bone:new_local()
armature:addBone(taken)
testing.check(rawequal(armature:getBone(""), taken), "an added bone")
taken = nil
local given = Bone:new_local()
armature:addChild(given, "arm")
armature:removeBone(given)
given = nil
collectgarbage()

------------------------------------------------------ a node that goes away

local other = KTSkeleton:createByName("hero", "", "hero")
local otherArmature = other:getArmature()
local otherBone = otherArmature:getBone("arm")
local animation = other:getAnimation()
other:gotoAndPlay("walk", 0)
other:gotoAndPlay("idle", 0, -1, 0, 1)
testing.equal(2, animation:addLayer(5), "addLayer(5) with two layers")
testing.equal(0, animation:addLayer(0), "addLayer(0)")
local frameEvent, frameType = FrameEvent:new_local("boneFrameEvent")
testing.equal("boneFrameEvent", frameType, "FrameEvent:new's type")
frameEvent.bone = otherBone
frameEvent.armature = otherArmature
local controller = Animation:new_local(otherArmature)
local state = AnimationState:borrowObject()
state:fadeIn(otherArmature, animation:getAnimationData("walk"), 0, 1, 0, 0, true, true)

-- On the stage for a frame, then taken off: nothing else holds the node, so
-- it ends, and its armature with it.
local scene = KTScene:create()
KTDirector:sharedDirector():runWithScene(scene)
scene:addChild(other)
local frames = 0
local entry
entry = KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 2 then
        -- The scheduler lets go of its update at the end of this frame.
        other:removeFromParentAndCleanup(true)
    end
    if frames < 3 then
        return
    end
    KTDirector:sharedDirector():getScheduler():unscheduleScriptEntry(entry)
    ok, message = pcall(other.getArmature, other)
    testing.check(not ok and string.find(message, "invalid 'self' in function 'getArmature'", 1, true),
        "getArmature of a destroyed node: " .. tostring(message))
    ok, message = pcall(otherArmature.getBone, otherArmature, "arm")
    testing.check(not ok and string.find(message, "invalid 'self'", 1, true), "a deleted armature: " .. tostring(message))
    testing.check(tolua.isnull(otherBone), "a deleted bone")
    testing.equal(nil, frameEvent.bone, "a frame event's deleted bone")
    testing.equal(nil, frameEvent.armature, "a frame event's deleted armature")
    testing.equal(nil, controller:gotoAndPlay("walk"), "a controller whose armature died")
    testing.equal(nil, state:getClip(), "a state whose armature died")
    testing.check(not state:advanceTime(0.1), "a detached state does nothing")
    AnimationState:returnObject(state)

    node:release()
    testing.finish()
end, 0, false)

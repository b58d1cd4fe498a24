-- KiteBuilder documents from a game's script: LuaProxy as their owner
-- (members, custom properties, selectors, animation completion), the
-- reader and manager of a script-controlled document, and KTBProxy.
local testing = require("testing")

local director = KTDirector:sharedDirector()
local scene = KTScene:create()
director:runWithScene(scene)

-- LuaProxy reads with itself as owner.
local proxy = LuaProxy:create()
scene:addChild(proxy)
local selected = {}
proxy:handleSelector(function(sender, event)
    selected[#selected + 1] = tolua.type(sender) .. (event and (":" .. event) or "")
end)
local root = proxy:readKTBFromFile("members")
testing.check(root ~= nil, "members.ktbi was not read")
scene:addChild(root)
local manager = root:getUserObject()
testing.equal("KTBAnimationManager", tolua.type(manager), "the root's user object")
testing.equal(2, proxy:getNode("hero"):getTag(), "of two members of one name the later stays")
local props = proxy:getMemberVariables():objectForKey("door_props")
testing.equal("exit", tolua.cast(props, "KTDictionary"):objectForKey("kind"):getCString(), "door_props.kind")
testing.equal(nil, tolua.cast(props, "KTDictionary"):objectForKey("hp"), "only string custom properties")
proxy:getNode("item"):activate()
tolua.cast(proxy:getNode("button"), "KTControlButton"):sendActionsForControlEvents(1)
testing.equal("KTMenuItemImage,KTControlButton:1", table.concat(selected, ","), "the selector handler's calls")
testing.equal("KTBAnimationManager", tolua.type(proxy:nodeToType(manager, "KTBAnimationManager")), "nodeToType")

-- A proxy that dies leaves its menu items and controls silent.
local shortLived = LuaProxy:create()
shortLived:handleSelector(function() selected[#selected + 1] = "after death" end)
local orphan = shortLived:readKTBFromFile("members")
orphan:retain()
local orphanItem = shortLived:getNode("item")
local orphanButton = tolua.cast(shortLived:getNode("button"), "KTControlButton")
shortLived = nil
-- The same through a reader the script drives itself.
local readerOwner = LuaProxy:create()
readerOwner:handleSelector(function() selected[#selected + 1] = "after death" end)
local readOrphan = KTBProxy:create():createKTBReader():load("members", readerOwner)
readOrphan:retain()
local readItem = readerOwner:getNode("item")
readerOwner = nil

local completed = nil
proxy:handleAnimationComplate(manager, function(m, name, handler)
    completed = { m, name, tolua.type(handler) }
end)

-- A script-controlled document through KTBProxy and its reader.
local builder = KTBProxy:create()
local reader = builder:createKTBReader()
testing.equal(nil, builder:readKTBFromFile("", reader, true), "an empty name reads nothing")
local scripted = builder:readKTBFromFile("scripted", reader, false)
testing.check(scripted ~= nil, "scripted.ktbi was not read")
scene:addChild(scripted)
local scriptedManager = reader:getAnimationManager()
local callbacks = scriptedManager:getKeyframeCallbacks()
testing.equal(1, callbacks:count(), "keyframe callbacks")
testing.equal("1:onHit", tolua.cast(callbacks:objectAtIndex(0), "KTString"):getCString(), "the callback's key")
local hit = 0
scriptedManager:setCallFuncForLuaCallbackNamed(KTCallFunc:create(function() hit = hit + 1 end), "1:onHit")
scriptedManager:runAnimationsForSequenceNamed("intro")
testing.equal("Main", scriptedManager:getDocumentControllerName(), "the controller name")
testing.equal("", scriptedManager:setDocumentControllerName(nil), "a nil controller name")
testing.equal("KTLayer", builder:getNodeTypeName(scripted), "the root's class")
local item = scripted:getChildren():objectAtIndex(0)
testing.equal("KTMenuItemImage", builder:getNodeTypeName(item), "the item's class")
local button = tolua.cast(scripted:getChildren():objectAtIndex(1), "KTControlButton")
local events = {}
builder:setCallback(button, function(event) events[#events + 1] = "event" end, 3)
button:sendActionsForControlEvents(1)
button:sendActionsForControlEvents(2)
button:sendActionsForControlEvents(4)
testing.equal(2, #events, "touch down and drag inside, each once")
testing.equal("KTLayer", tolua.type(builder:createKTBReader():load("members")), "load with a name")
testing.equal("KTLayer", tolua.type(builder:createKTBReader():load("members", builder)), "load with an owner")
testing.equal("KTLayer", tolua.type(builder:createKTBReader():load("members", nil, KTSize(10, 10))),
    "load with a parent size")
local ok, message = pcall(function() return reader:load(5) end)
testing.check(not ok and string.find(message, "error in function 'load'.\n     argument #2 is 'number'", 1, true) ~= nil
    and string.find(message, "#f", 1, true) == nil, "a number as file name: " .. tostring(message))

local check
check = director:getScheduler():scheduleScriptFunc(function()
    if completed == nil or hit == 0 then
        return
    end
    director:getScheduler():unscheduleScriptEntry(check)
    testing.check(completed[1] == manager, "the manager handed to the completion")
    testing.equal("intro", completed[2], "the completed sequence")
    testing.equal("LuaEventHandler", completed[3], "the handler handed to the completion")
    testing.equal(1, hit, "the keyframe's call-function ran once")
    local before = #selected
    orphanItem:activate()
    orphanButton:sendActionsForControlEvents(1)
    readItem:activate()
    testing.equal(before, #selected, "a dead proxy's items and controls call nothing")
    orphan:release()
    readOrphan:release()
    testing.finish()
end, 0, false)

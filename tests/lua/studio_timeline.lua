-- Studio files from a script run by the player: the script writes a node
-- file into its writable folder, builds the tree with the node reader, plays
-- the file's timeline action from the cache (a position key frame pair and
-- an event key frame, whose handler gets the frame alone), and lays out a
-- rich text of a text run beside the tree.
local testing = require("testing")

local folder = KTFileUtils:sharedFileUtils():getWritablePath()
local file = assert(io.open(folder .. "walk.json", "w"))
file:write([[{"textures": [], "texturesPng": [],
  "nodeTree": {"classname": "Node", "options": {"actionTag": 1}, "children": []},
  "action": {"duration": 10, "timelines": [
    {"frameType": "PositionFrame", "actionTag": 1,
     "frames": [{"frameIndex": 0, "x": 0, "y": 0}, {"frameIndex": 10, "x": 100, "y": 0}]},
    {"frameType": "EventFrame", "actionTag": 1, "frames": [{"frameIndex": 3, "value": "step"}]}]}}]])
file:close()
KTFileUtils:sharedFileUtils():addSearchPath(folder)

local scene = KTScene:create()
KTDirector:sharedDirector():runWithScene(scene)

local node, name = NodeReader:getInstance():createNode("walk.json")
testing.equal("KTNode", tolua.type(node), "the tree's root")
testing.equal("walk.json", name, "the file name comes back")
scene:addChild(node)

local action = ActionTimelineCache:getInstance():createAction("walk.json")
testing.equal(10, action:getDuration(), "the file's duration")
local events = {}
action:setFrameEventCallFunc(function(...)
    events[#events + 1] = select("#", ...) .. ":" .. tolua.type((...))
end)
node:runAction(action)
action:gotoFrameAndPlay(0, false)

local text = RichText:create()
text:ignoreContentAdaptWithSize(true)
text:pushBackElement(RichElementText:create(1, ktc3(255, 255, 255), 255, "rich", "Arial", 16))
scene:addChild(text)

local frames = 0
KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames ~= 15 then
        return
    end
    testing.equal("1:Frame", events[1], "the event key frame's handler")
    testing.equal(100, node:getPositionX(), "the node at the last key frame")
    testing.equal(10, action:getCurrentFrame(), "the action at its end")
    testing.check(text:getContentSize().width > 0, "the text run laid out")
    testing.finish()
end, 0, false)

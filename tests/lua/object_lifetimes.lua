-- Objects a script still holds after the engine let them go: their userdata
-- read as dead once they die, and what points at a dead object is cleared
-- or kept alive. Each case is set up now and used a few frames later, after
-- the autorelease pools dropped what nobody holds.
local testing = require("testing")

local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()
director:runWithScene(KTScene:create())

-- Engine objects of the hot update and download modules are tracked like
-- any other: an empty download fails and lets its node go.
local updater = RVUpdater:create()
local download = DownLoad:create("", "", false, function() end)

-- A parent set by the script alone does not list the node: the node keeps
-- it alive while it points at it.
local orphan = KTNode:create()
orphan:retain()
orphan:setParent(KTNode:create())
-- addChild's own parent is held by the parent's list, not by the child.
local listed = KTNode:create()
local holder = KTNode:create()
holder:retain()
holder:addChild(listed)

-- An action taken off its node before the node died.
local fade = KTFadeOut:create(1)
fade:retain()
local inner = KTMoveBy:create(1, KTPoint(5, 5))
inner:retain()
local sequence = KTSequence:createWithTwoActions(inner, KTDelayTime:create(1))
sequence:retain()
local target = KTNode:create()
target:runAction(fade)
target:runAction(sequence)
target:stopAction(fade)
target:stopAllActions()

-- A menu item whose last reference is its own zoom.
local item = KTMenuItemFont:create("x")
item:selected()
local unselectedItem = KTMenuItemFont:create("y")
unselectedItem:selected()
local activatedItem = KTMenuItemFont:create("z")
activatedItem:selected()

-- A node whose last reference is its own action, cleaned up.
local waiting = KTNode:create()
waiting:runAction(KTDelayTime:create(5))

local tick = 0
local entry
entry = scheduler:scheduleScriptFunc(function()
    tick = tick + 1
    if not tolua.isnull(download) then
        download:isVisible()
    end
    if tick == 3 then
        testing.check(tolua.isnull(updater), "the updater died with its frame")

        testing.check(orphan:getParent() ~= nil, "the parent set by the script is kept")
        testing.equal(0, orphan:getParent():getChildrenCount(), "children of the kept parent")
        orphan:setParent(nil)
        orphan:release()
        testing.check(listed:getParent() == holder, "the listed child's parent")
        holder:release()
        testing.check(tolua.isnull(holder) and tolua.isnull(listed), "a parent and its child die together")

        testing.check(tolua.isnull(target), "the node of the stopped actions died")
        fade:step(0.5)
        fade:update(0.5)
        sequence:step(0.5)
        inner:step(0.5)
        inner:update(0.5)
        fade:release()
        sequence:release()
        inner:release()

        item:selected()
        unselectedItem:unselected()
        activatedItem:activate()
        waiting:cleanup()
        testing.check(tolua.isnull(waiting), "the cleaned-up node died")
    elseif tick == 25 then
        scheduler:unscheduleScriptEntry(entry)
        testing.check(tolua.isnull(download), "the failed download died")
        testing.finish()
    end
end, 0, false)

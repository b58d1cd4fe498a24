-- A class table takes any field a script stores in it, the names the
-- binding runtime keeps for itself included: Class.tolua_ubox = 1 replaces
-- the box that maps addresses to userdata. Every push of the class (made
-- with new, the call form, a copied result, a pointer result, a cast, an
-- engine object) reads such a box as absent, the runtime's shared box
-- serving in its place, instead of crashing.
local testing = require("testing")

local BOXES = { 1, "box", true, function() end }

for _, box in ipairs(BOXES) do
    local what = "a box of type " .. type(box)
    DBTransform.tolua_ubox = box
    -- (the class of a copied transform has no table of its own in _G)
    rawset(getmetatable(KTBone:create("b"):nodeToArmatureTransform()), "tolua_ubox", box)
    SceneReader.tolua_ubox = box
    KTNode.tolua_ubox = box

    local made = DBTransform:new()
    testing.check(not tolua.isnull(made), what .. ": new")
    made.x = 3
    testing.equal(3, made.x, what .. ": a field of a value made with new")
    local copy = DBTransform(made)
    testing.equal(3, copy.x, what .. ": the call form")
    testing.equal(3, tolua.cast(made, "DBTransform").x, what .. ": a cast")
    made:delete()
    testing.check(tolua.isnull(made), what .. ": a deleted value reads as dead")

    local transform = KTBone:create("b"):nodeToArmatureTransform()
    testing.check(not tolua.isnull(transform), what .. ": a copied result")
    local reader = SceneReader:sharedSceneReader()
    testing.check(reader ~= nil and reader == SceneReader:sharedSceneReader(), what .. ": a pointer result")
    local node = KTNode:create()
    testing.check(not tolua.isnull(node), what .. ": an engine object")
    local parent = KTNode:create()
    parent:addChild(node, 0, 7)
    testing.check(parent:getChildByTag(7) == node, what .. ": an engine object pushed again")
end

-- A table in its place serves as the class's box.
DBTransform.tolua_ubox = {}
local value = DBTransform()
value.y = 5
testing.equal(5, tolua.cast(value, "DBTransform").y, "a table as the box")

testing.finish()

-- Physics from scripts: the module's globals and argument errors, bodies
-- falling onto a floor, collision listeners and their events, joints and
-- vectors, stepped by the script itself.
local testing = require("testing")

local function near(expected, actual, what, tolerance)
    if math.abs(expected - actual) > (tolerance or 1e-4) then
        testing.equal(expected, actual, what)
    end
end

-- The joint types are globals, not fields of a class.
testing.equal(1, PIN_JOINT, "PIN_JOINT")
testing.equal(5, DAMPED_SPRING, "DAMPED_SPRING")
testing.equal(nil, KTPhysicsWorld.PIN_JOINT, "KTPhysicsWorld.PIN_JOINT")

local ok, message = pcall(KTPhysicsWorld.create, KTPhysicsWorld, 0)
testing.check(not ok and string.find(message, "error in function 'create'", 1, true), tostring(message))

local world = KTPhysicsWorld:create(0, -100)
local x, y = world:getGravity(5, 6)
testing.equal(-100, y, "getGravity answers the world's gravity")

-- Static and moving bodies, both listed.
local still = world:createCircleBody(0, 10)
local moving = world:createCircleBody(1, 10)
testing.equal(2, world:getAllBodies():count(), "both bodies are listed")
testing.check(still:getMass() > 1e300, "a mass of 0 makes a static body")
testing.equal(-1, moving:getCollisionLayers(), "a new shape is in every layer")
moving:setAngle(1)
near(57.2958, moving:getRotation(), "rotation of angle 1")
moving:setAngleVelocity(2)
near(2, moving:getAngleVelocity(), "angular velocity")
moving:applyForce(10, 0)
world:step(1 / 60)
local fx, fy = moving:getForce()
testing.equal(10, fx, "the force persists across a step")
-- Only a script puts a body to sleep, and it sleeps until woken.
moving:resetForces()
moving:sleep()
testing.check(moving:isSleeping(), "sleep() puts the body to sleep")
world:step(1 / 60)
testing.check(moving:isSleeping(), "a sleeping body stays asleep through a step")
moving:activate()
testing.check(not moving:isSleeping(), "activate() wakes it")
still:sleep()
testing.check(not still:isSleeping(), "a static body does not sleep")
world:removeAllBodies()
testing.equal(0, world:getAllBodies():count(), "all bodies removed")

-- Vertex tables: pairs of numbers, or nothing.
testing.check(world:createPolygonBody(1, {0, 0, 0, 10, 10, 10}) ~= nil, "a three-vertex polygon")
testing.check(world:createPolygonBody(1, {0, 0, 10}) == nil, "an odd table gives no polygon")
ok, message = pcall(world.createPolygonBody, world, 1, 5)
testing.check(not ok and string.find(message, "error in function 'createPolygonBody'", 1, true), tostring(message))
world:removeAllBodies()

-- Vectors.
local v = KTPhysicsVector:create(3, 4)
testing.equal(5, v:length(), "length")
testing.equal(7, v:sum(), "sum")
local px, py = v:perp():getValue()
testing.check(px == -4 and py == 3, "perp")
px, py = v:rperp():getValue()
testing.check(px == 4 and py == -3, "rperp")
local r = KTPhysicsVector:create(1, 0)
r:rotate(KTPhysicsVector:create(0, 1))
testing.check(r:equal(0, 1), "rotate (1, 0) by (0, 1)")
local turned = KTPhysicsVector:createForRotation(90)
px, py = turned:getValue()
near(-1, py, "createForRotation(90) points down")
near(90, turned:rotation(), "its rotation")

-- A ball falling onto a floor, with a listener for their types.
local BALL, FLOOR = 1, 2
-- A fresh world each time: removed bodies keep their shapes in the space
-- until they die, at the end of the frame.
local function dropBall(begin)
    world = KTPhysicsWorld:create(0, -100)
    local floor = world:createBoxBody(0, 200, 20)
    floor:setPosition(0, -10)
    floor:setCollisionType(FLOOR)
    local ball = world:createCircleBody(1, 5)
    ball:setPosition(0, 20)
    ball:setCollisionType(BALL)
    world:addCollisionScriptListener(begin, BALL, FLOOR)
    return ball, floor
end
local function run(steps)
    for _ = 1, steps do
        world:step(1 / 60)
    end
end

local ball = dropBall(function() end)
run(120)
testing.check(ball:getPositionY() < -30, "a begin that returns nothing lets the ball pass")

for _, answer in ipairs({true, 1}) do
    ball = dropBall(function(phase) return answer end)
    run(120)
    near(5, ball:getPositionY(), "a begin answering " .. tostring(answer) .. " makes the ball rest", 0.5)
end

local first, late, countInside, data, seenData
local marker = KTNode:create()
ball = dropBall(function(phase, event)
    if phase == "begin" then
        first = event:getBody1()
        late = KTPhysicsBody:create(world, 1, 1)
        world:addBody(late)
        countInside = world:getAllBodies():count()
        event:setUserData(marker)
        testing.check(not pcall(event.getSurfaceVelocities, event, 0), "one number falls back to the point form")
    elseif phase == "preSolve" and seenData == nil then
        seenData = event:getUserData()
        testing.check(event:getCount() >= 1, "a contact point")
        local nx, ny = event:getNormal(0, 0, 0)
        testing.check(ny < 0, "the normal points from the ball to the floor")
    end
    return true
end)
run(60)
testing.check(first == ball, "body 1 is the body of the type-A shape")
testing.equal(2, countInside, "a body added in begin waits for the end of the step")
testing.equal(3, world:getAllBodies():count(), "and is listed after it")
testing.check(seenData ~= nil, "the user data set in begin reaches preSolve")

-- The reversed pair: body 1 is still the type-A body.
first = nil
local _, floor = dropBall(function() return true end)
world:addCollisionScriptListener(function(phase, event)
    first = first or event:getBody1()
    return true
end, FLOOR, BALL)
run(60)
testing.check(first == floor, "body 1 of the pair (FLOOR, BALL) is the floor")

-- Joints.
world = KTPhysicsWorld:create()
local a = world:createCircleBody(1, 5)
local b = world:createCircleBody(1, 5)
b:setPosition(20, 0)
local pin = a:pinJoint(b)
testing.equal(PIN_JOINT, pin:getJointType(), "a pin joint's type")
testing.equal(1, a:getJointsWith(b):count(), "listed by body A")
testing.equal(1, b:getJointsWith(a):count(), "listed by body B")
testing.equal(0, a:getJointsWith(a):count(), "no joint with itself")
local anchor = pin:getAnchrA()
anchor:add(1, 0)
testing.equal(0, pin:getAnchrA():getValue(), "changing the copy leaves the anchor")
pin:setAnchrA(anchor)
testing.equal(1, pin:getAnchrA():getValue(), "setAnchrA copies it in")
local slide = a:slideJoint(b, 0, 30)
a:didodJointByType(PIN_JOINT)
testing.equal(1, a:getJointsWith(b):count(), "the slide joint stays")
testing.equal(nil, pin:getBodyA(), "a broken joint kept by an array has no bodies")
local lone = a:pivotJoint(b)
lone:didodJoint()
ok, message = pcall(lone.getBodyA, lone)
testing.check(not ok and string.find(message, "invalid 'self' in function 'getBodyA'", 1, true), tostring(message))
testing.equal(SLIDE_JOINT, slide:getJointType(), "the slide joint lives")

-- A debug node is a plain node.
local debugNode = world:createDebugNode()
testing.check(debugNode.addChild ~= nil, "the debug node is a node")

testing.finish()

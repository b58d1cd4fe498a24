-- How script values reach engine operations: NaN reaches only the floats
-- whose operations decide what NaN does (everywhere else it is 0), a
-- negative list view index picks no item, an explicit nil string arrives as
-- a null string, and the self error of a glue function names the operation
-- it stands in for.
local testing = require("testing")

local NAN = 0 / 0

local function isNaN(v)
    return v ~= v
end

-- Runs each case's function; its results, joined with ",", must read as
-- expected.
local function checkCases(title, cases)
    for _, case in ipairs(cases) do
        local function pack(...)
            return select("#", ...), { ... }
        end
        local count, results = pack(pcall(case[2]))
        local text
        if results[1] then
            local parts = {}
            for i = 2, count do
                parts[#parts + 1] = tostring(results[i])
            end
            text = table.concat(parts, ",")
        else
            text = "error: " .. tostring(results[2])
        end
        testing.equal(case[3], text, title .. ": " .. case[1])
    end
end

local function gravityAfter(x, y)
    local world = KTPhysicsWorld:create(0, -100)
    world:setGravity(x, y)
    return world:getGravity()
end

local world = KTPhysicsWorld:create(0, 0)
world:retain()
local function body()
    local b = world:createCircleBody(2, 10)
    b:setPosition(5, 6)
    return b
end

local node = KTNode:create()
node:retain()

checkCases("NaN", {
    -- Refused by the physics operations: the state stays as it was.
    { "setGravity(NaN, 1)", function() return gravityAfter(NAN, 1) end, "0,-100" },
    { "setGravity(1, inf)", function() return gravityAfter(1, 1 / 0) end, "0,-100" },
    { "setGravity(3, 4)", function() return gravityAfter(3, 4) end, "3,4" },
    { "create(NaN, 5)", function() return KTPhysicsWorld:create(NAN, 5):getGravity() end, "0,0" },
    { "body setPosition(NaN, 1)", function() local b = body() b:setPosition(NAN, 1) return b:getPosition() end, "5,6" },
    { "body setMass(NaN)", function() local b = body() b:setMass(NAN) return b:getMass() end, "2" },
    { "body setVelocityLimit(NaN)",
        function() local b = body() b:setVelocityLimit(7) b:setVelocityLimit(NAN) return b:getVelocityLimit() end, "7" },
    { "createCircleBody(1, NaN)", function() return world:createCircleBody(1, NAN) end, "nil" },
    -- The skeleton states: NaN stores 1 as the time scale, 0 as the time.
    { "AnimationState setTimeScale(NaN)",
        function() local s = AnimationState:borrowObject() s:setTimeScale(NAN) local v = s:getTimeScale()
            AnimationState:returnObject(s) return v end, "1" },
    { "AnimationState setTimeScale(-1)",
        function() local s = AnimationState:borrowObject() s:setTimeScale(-1) local v = s:getTimeScale()
            AnimationState:returnObject(s) return v end, "0" },
    { "AnimationState setCurrentTime(NaN)",
        function() local s = AnimationState:borrowObject() s:setCurrentTime(4) s:setCurrentTime(NAN)
            local v = s:getCurrentTime() AnimationState:returnObject(s) return v end, "0" },
    -- A clip's fade-in time: the function stores 0, the variable NaN.
    { "AnimationData setFadeInTime(NaN)",
        function() local d = AnimationData:new_local() d:setFadeInTime(NAN) return d.fadeInTime end, "0" },
    { "AnimationData.fadeInTime = NaN",
        function() local d = AnimationData:new_local() d.fadeInTime = NAN return isNaN(d.fadeInTime) end, "true" },
    { "AnimationData.tweenEasing = NaN",
        function() local d = AnimationData:new_local() d.tweenEasing = NAN return isNaN(d.tweenEasing) end, "true" },
    { "KTProgressTimer setPercentage(NaN)",
        function() local p = KTProgressTimer:create(KTSprite:create()) p:setPercentage(30) p:setPercentage(NAN)
            return p:getPercentage() end, "0" },
    -- Everywhere else NaN arrives as 0: no position, scale or size holds it.
    { "node setScaleX(NaN)", function() node:setScaleX(NAN) return node:getScaleX() end, "0" },
    { "node setPosition(NaN, NaN)",
        function() node:setPosition(NAN, NAN) return node:getPositionX(), node:getPositionY() end, "0,0" },
    { "node setRotation(NaN)", function() node:setRotation(NAN) return node:getRotation() end, "0" },
    { "KTSize(NaN, 2)", function() local s = KTSize(NAN, 2) return s.width, s.height end, "0,2" },
    { "KTPoint.x = NaN", function() local p = KTPoint(1, 1) p.x = NAN return p.x end, "0" },
    { "setScaleX(inf) stays infinite", function() node:setScaleX(1 / 0) return node:getScaleX() end, "inf" },
})

local function listView(count)
    local list = ListView:create()
    for _ = 1, count do
        list:pushBackCustomItem(Widget:create())
    end
    return list
end

local function toggle()
    local t = KTMenuItemToggle:create(KTMenuItem:create())
    t:addSubItem(KTMenuItem:create())
    t:setSelectedIndex(1)
    return t
end

local function errorText(f, ...)
    local ok, message = pcall(f, ...)
    return ok and "no error" or string.gsub(tostring(message), "^.-:%d+: ", "")
end

-- The list view's own operation takes a signed index and has no item for a
-- negative one; an unsigned index parameter reads a negative number as 0.
checkCases("negative index", {
    { "ListView getItem(-1)", function() return listView(2):getItem(-1) end, "nil" },
    { "ListView getItem(-2^40)", function() return listView(2):getItem(-2 ^ 40) end, "nil" },
    { "ListView getItem(1)", function() return tolua.type(listView(2):getItem(1)) end, "Widget" },
    { "ListView getItem(2)", function() return listView(2):getItem(2) end, "nil" },
    { "ListView getItem(-0.5) truncates to 0", function() return tolua.type(listView(2):getItem(-0.5)) end, "Widget" },
    { "KTMenuItemToggle setSelectedIndex(-1)",
        function() local t = toggle() t:setSelectedIndex(-1) return t:getSelectedIndex() end, "0" },
})

checkCases("nil string", {
    { "CursorTextField create(nil, 20)",
        function() return CursorTextField:create(nil, 20):getFontName() end, "Arial" },
    { "CursorTextField createWithPlaceHolder(nil, nil, 20)",
        function() local f = CursorTextField:createWithPlaceHolder(nil, nil, 20)
            return f:getFontName(), f:getPlaceHolder() end, "Arial," },
    { "CursorTextField createWithPlaceHolder('p', 'Courier', 20)",
        function() local f = CursorTextField:createWithPlaceHolder("p", "Courier", 20)
            return f:getFontName(), f:getPlaceHolder() end, "Courier,p" },
    { "CursorTextField setString(nil)",
        function() local f = CursorTextField:create("Arial", 20) f:setString("x") f:setString(nil)
            return f:getString() end, "" },
    { "a number is its text", function() return KTLabelTTF:create(12, "Arial", 10):getString() end, "12" },
})

checkCases("self error", {
    { "KTHTTPRequest.getResponseData(nil)", function() return errorText(KTHTTPRequest.getResponseData, nil) end,
        "invalid 'self' in function 'getResponseDataLua'" },
    { "KTHTTPRequest.getResponseData()", function() return errorText(KTHTTPRequest.getResponseData) end,
        "error in function 'getResponseData'.\n     argument #1 is '[no object]'; 'KTHTTPRequest' expected.\n" },
})

world:release()
node:release()
testing.finish()

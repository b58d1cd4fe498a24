-- Level Select: a screen laid out in a UI editor file (ui/levels.json: a
-- gradient panel, a nine-slice card with a row of level buttons in a
-- horizontal linear layout, a row of stars, a loading bar and a play
-- button), loaded with GUIReader and brought to life by this script, which
-- finds the widgets by name. Pick a level, press Play: the bar fills, then
-- the game fades to the level's scene.
--
-- Shows: GUIReader, UIHelper:seekWidgetByName, a TouchGroup, widget touch
-- listeners, tinting and scaling widgets, a scheduled function, transitions.

local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()

-- What the player has earned so far: stars per level; level 4 is locked.
local STARS = { 3, 2, 0 }
local LOCKED = 4
local SELECTED_TINT = ktc3(255, 220, 120)
local NORMAL_TINT = ktc3(255, 255, 255)
local GOLD = ktc3(255, 210, 60)
local DIM = ktc3(70, 70, 100)
-- Percent of the bar filled per second while a level loads.
local LOAD_SPEED = 80

local root = GUIReader:shareReader():widgetFromJsonFile("ui/levels.json")
assert(root, "ui/levels.json did not load")

local function widget(name)
    return assert(UIHelper:seekWidgetByName(root, name), "no widget " .. name .. " in the layout")
end

local status = widget("status")
local progress = widget("progress")
local play = widget("play")
local buttons, stars = {}, {}
for i = 1, 4 do
    buttons[i] = widget("level" .. i)
end
for i = 1, 3 do
    stars[i] = widget("star" .. i)
end

local selected

local function showStars(count)
    for i, star in ipairs(stars) do
        star:setColor(i <= count and GOLD or DIM)
    end
end

local function select(level)
    if selected then
        buttons[selected]:setColor(NORMAL_TINT)
        buttons[selected]:setScale(1)
    end
    selected = level
    buttons[level]:setColor(SELECTED_TINT)
    buttons[level]:setScale(1.08)
    showStars(STARS[level])
    status:setText(string.format("Level %d: %d of 3 stars", level, STARS[level]))
    play:setBright(true)
    play:setTouchEnabled(true)
end

-- The level itself is a stand-in: a coloured scene with its number.
local function levelScene(level)
    local scene = KTScene:create()
    scene:addChild(KTLayerColor:create(ktc4(40 + 50 * level, 110, 160, 255)))
    local title = KTLabelTTF:create("Level " .. level, "Arial", 64)
    title:setPosition(director:getWinSize().width / 2, director:getWinSize().height / 2)
    scene:addChild(title)
    return scene
end

local function startLevel(level)
    status:setText("Loading level " .. level .. "...")
    for _, button in ipairs(buttons) do
        button:setTouchEnabled(false)
    end
    play:setTouchEnabled(false)
    local entry
    entry = scheduler:scheduleScriptFunc(function(dt)
        local percent = math.min(100, progress:getPercent() + LOAD_SPEED * dt)
        progress:setPercent(percent)
        if percent >= 100 then
            scheduler:unscheduleScriptEntry(entry)
            director:replaceScene(KTTransitionFade:create(0.5, levelScene(level)))
        end
    end, 0, false)
end

for level, button in ipairs(buttons) do
    button:addTouchEventListener(function(sender, event)
        if event ~= TOUCH_EVENT_ENDED then
            return
        end
        if level == LOCKED then
            status:setText("Level 4 is locked: earn 6 stars first")
            return
        end
        select(level)
    end)
end
play:addTouchEventListener(function(sender, event)
    if event == TOUCH_EVENT_ENDED and selected then
        startLevel(selected)
    end
end)

-- Nothing to play until a level is chosen.
play:setBright(false)
play:setTouchEnabled(false)
showStars(0)

-- Widgets get their touches through a TouchGroup.
local scene = KTScene:create()
local group = TouchGroup:create()
group:addWidget(root)
scene:addChild(group)
director:runWithScene(scene)

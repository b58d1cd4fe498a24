-- Backpack: a settings panel and an inventory, built from ui widgets in
-- code. Settings (check boxes and sliders) are saved in the user defaults
-- as they change; the inventory is a scrolling list of items, a detail card
-- for the chosen one with a Use button, and a bar showing how full the bag
-- is.
--
-- Shows: TouchGroup, Layout (solid, image and linear layouts with layout
-- parameters and margins), CheckBox, Slider, Button (nine-slice), ListView
-- with custom items, ImageView, Label, LoadingBar, widget listeners,
-- KTUserDefault, sound effects.

local director = KTDirector:sharedDirector()
local audio = SimpleAudioEngine:sharedEngine()
local defaults = KTUserDefault:sharedUserDefault()

local FONT = "Arial"
local WHITE = ktc3(255, 255, 255)
local PANEL = ktc3(52, 58, 84)
local ROW = ktc3(72, 80, 112)
local ROW_CHOSEN = ktc3(120, 110, 170)
local BAG_CAPACITY = 40

local ITEMS = {
    { id = "sword", name = "Iron sword", count = 1, weight = 6, about = "Sharp enough." },
    { id = "shield", name = "Oak shield", count = 1, weight = 8, about = "Blocks one hit in three." },
    { id = "potion", name = "Red potion", count = 3, weight = 1, about = "Heals 20 points." },
    { id = "gem", name = "Sea gem", count = 2, weight = 1, about = "Worth 50 gold." },
    { id = "key", name = "Old key", count = 1, weight = 1, about = "Opens the tower door." },
    { id = "boots", name = "Swift boots", count = 1, weight = 3, about = "Run a little faster." },
}

local function click()
    audio:playEffect("sounds/click.wav")
end

local function text(value, fontSize, colour)
    local label = Label:create()
    label:setFontName(FONT)
    label:setFontSize(fontSize)
    label:setText(value)
    label:setColor(colour or WHITE)
    return label
end

-- A layout parameter for a widget in a linear layout.
local function linear(widget, gravity, margin)
    local parameter = LinearLayoutParameter:create()
    parameter:setGravity(gravity)
    parameter:setMargin(margin)
    widget:setLayoutParameter(parameter)
    return widget
end

-- A nine-slice panel from the white rounded image, tinted.
local function panel(width, height, colour, layoutType)
    local p = Layout:create()
    p:setSize(KTSize(width, height))
    p:setBackGroundImageScale9Enabled(true)
    p:setBackGroundImage("images/panel.png")
    p:setBackGroundImageCapInsets(KTRect(10, 10, 12, 12))
    p:setBackGroundImageColor(colour)
    p:setLayoutType(layoutType or LAYOUT_ABSOLUTE)
    return p
end

local function button(title, width, height, colour)
    local b = Button:create()
    b:setScale9Enabled(true)
    b:loadTextures("images/button.png", "images/button_pressed.png", "images/button_pressed.png")
    b:setCapInsets(KTRect(11, 11, 10, 10))
    b:setSize(KTSize(width, height))
    b:setTitleText(title)
    b:setTitleFontName(FONT)
    b:setTitleFontSize(24)
    b:setTitleColor(ktc3(40, 40, 60))
    b:setColor(colour or WHITE)
    b:setTouchEnabled(true)
    return b
end

local root = Layout:create()
root:setSize(director:getWinSize())
root:setBackGroundColorType(LAYOUT_COLOR_GRADIENT)
root:setBackGroundColor(ktc3(30, 32, 48), ktc3(60, 44, 80))

------------------------------------------------------------------ settings

local settings = panel(400, 580, PANEL, LAYOUT_LINEAR_VERTICAL)
settings:setPosition(ktp(30, 30))
root:addChild(settings)
settings:addChild(linear(text("Settings", 34), LINEAR_GRAVITY_CENTER_HORIZONTAL, { top = 20 }))

local function saveSetting(key, value)
    if type(value) == "boolean" then
        defaults:setBoolForKey(key, value)
    else
        defaults:setIntegerForKey(key, value)
    end
    defaults:flush()
end

local function checkRow(title, key, default)
    local row = Layout:create()
    row:setSize(KTSize(340, 56))
    row:setLayoutType(LAYOUT_LINEAR_HORIZONTAL)
    local box = CheckBox:create()
    box:loadTextures("images/check_box.png", "images/check_box.png", "images/check_tick.png",
        "images/check_box.png", "images/check_tick.png")
    box:setSelectedState(defaults:getBoolForKey(key, default))
    box:setTouchEnabled(true)
    box:addEventListenerCheckBox(function(sender, event)
        click()
        saveSetting(key, event == CHECKBOX_STATE_EVENT_SELECTED)
    end)
    row:addChild(linear(box, LINEAR_GRAVITY_CENTER_VERTICAL, { left = 0 }))
    row:addChild(linear(text(title, 26), LINEAR_GRAVITY_CENTER_VERTICAL, { left = 16 }))
    settings:addChild(linear(row, LINEAR_GRAVITY_LEFT, { left = 30, top = 16 }))
end

local function sliderRow(title, key, default, apply)
    local heading = text("", 24)
    local function show(percent)
        heading:setText(string.format("%s: %d%%", title, percent))
    end
    local slider = Slider:create()
    slider:loadBarTexture("images/track.png")
    slider:loadProgressBarTexture("images/bar.png")
    slider:loadSlidBallTextures("images/knob.png", "images/knob.png", "")
    slider:setColor(ktc3(140, 200, 255))
    local percent = defaults:getIntegerForKey(key, default)
    slider:setPercent(percent)
    show(percent)
    apply(percent)
    slider:setTouchEnabled(true)
    slider:addEventListenerSlider(function(sender, event)
        if event == SLIDER_PERCENTCHANGED then
            local value = sender:getPercent()
            show(value)
            apply(value)
            saveSetting(key, value)
        end
    end)
    settings:addChild(linear(heading, LINEAR_GRAVITY_LEFT, { left = 30, top = 24 }))
    settings:addChild(linear(slider, LINEAR_GRAVITY_CENTER_HORIZONTAL, { top = 18 }))
end

checkRow("Music", "music", true)
checkRow("Sound effects", "effects", true)
checkRow("Vibration", "vibration", false)
sliderRow("Music volume", "musicVolume", 70, function(percent)
    audio:setBackgroundMusicVolume(percent / 100)
end)
sliderRow("Effects volume", "effectsVolume", 50, function(percent)
    audio:setEffectsVolume(percent / 100)
end)

----------------------------------------------------------------- inventory

local inventory = panel(470, 580, PANEL)
inventory:setPosition(ktp(460, 30))
root:addChild(inventory)
local heading = text("Backpack", 34)
heading:setPosition(ktp(235, 545))
inventory:addChild(heading)

local list = ListView:create()
list:setDirection(SCROLLVIEW_DIR_VERTICAL)
list:setSize(KTSize(430, 250))
list:setPosition(ktp(20, 270))
list:setItemsMargin(8)
list:setBounceEnabled(true)
list:setTouchEnabled(true)
inventory:addChild(list)

-- The detail card of the chosen item.
local card = panel(430, 160, ROW)
card:setPosition(ktp(20, 90))
inventory:addChild(card)
local cardIcon = ImageView:create()
cardIcon:setScale(1.6)
cardIcon:setPosition(ktp(60, 80))
card:addChild(cardIcon)
local cardName = text("", 28)
cardName:setAnchorPoint(ktp(0, 0.5))
cardName:setPosition(ktp(115, 120))
card:addChild(cardName)
local cardAbout = text("", 20, ktc3(210, 210, 230))
cardAbout:setAnchorPoint(ktp(0, 0.5))
cardAbout:setPosition(ktp(115, 84))
card:addChild(cardAbout)
local use = button("Use", 120, 48, ktc3(150, 230, 160))
use:setPosition(ktp(360, 38))
card:addChild(use)

local weightLabel = text("", 20)
weightLabel:setAnchorPoint(ktp(0, 0.5))
weightLabel:setPosition(ktp(20, 60))
inventory:addChild(weightLabel)
local weightTrack = ImageView:create()
weightTrack:loadTexture("images/track.png")
weightTrack:setPosition(ktp(330, 60))
inventory:addChild(weightTrack)
local weightBar = LoadingBar:create()
weightBar:loadTexture("images/bar.png")
weightBar:setColor(ktc3(250, 200, 90))
weightBar:setPosition(ktp(330, 60))
inventory:addChild(weightBar)

local rows, chosen = {}, nil

local function showWeight()
    local total = 0
    for _, item in ipairs(ITEMS) do
        total = total + item.count * item.weight
    end
    weightLabel:setText(string.format("Bag %d / %d", total, BAG_CAPACITY))
    weightBar:setPercent(math.floor(100 * total / BAG_CAPACITY))
end

local function showItem(index)
    local item = ITEMS[index]
    rows[index].count:setText("x" .. item.count)
    if index == chosen then
        cardIcon:loadTexture("images/" .. item.id .. ".png")
        cardName:setText(item.name)
        cardAbout:setText(item.count > 0 and item.about or "None left.")
        use:setBright(item.count > 0)
        use:setTouchEnabled(item.count > 0)
    end
end

local function choose(index)
    if chosen then
        rows[chosen].row:setBackGroundImageColor(ROW)
    end
    chosen = index
    rows[index].row:setBackGroundImageColor(ROW_CHOSEN)
    showItem(index)
end

for index, item in ipairs(ITEMS) do
    local row = panel(410, 64, ROW)
    row:setTouchEnabled(true)
    local icon = ImageView:create()
    icon:loadTexture("images/" .. item.id .. ".png")
    icon:setPosition(ktp(36, 32))
    row:addChild(icon)
    local name = text(item.name, 24)
    name:setAnchorPoint(ktp(0, 0.5))
    name:setPosition(ktp(76, 32))
    row:addChild(name)
    local count = text("", 24, ktc3(255, 230, 150))
    count:setPosition(ktp(370, 32))
    row:addChild(count)
    list:pushBackCustomItem(row)
    rows[index] = { row = row, count = count }
    showItem(index)
end

-- A touch that ends on an item (not a drag of the list) chooses it.
list:addEventListenerListView(function(sender, event)
    if event == LISTVIEW_ONSELECTEDITEM_END then
        click()
        choose(sender:getCurSelectedIndex() + 1)
    end
end)

use:addTouchEventListener(function(sender, event)
    if event == TOUCH_EVENT_ENDED and chosen and ITEMS[chosen].count > 0 then
        click()
        ITEMS[chosen].count = ITEMS[chosen].count - 1
        showItem(chosen)
        showWeight()
    end
end)

choose(1)
showWeight()

-- Widgets get their touches through a TouchGroup.
local scene = KTScene:create()
local group = TouchGroup:create()
group:addWidget(root)
scene:addChild(group)
audio:preloadEffect("sounds/click.wav")
director:runWithScene(scene)

-- A game that keeps its state between runs: each run counts itself and the
-- taps on its button in the user defaults and shows both in a label, beside
-- kites from a sprite sheet flown by actions. A tap plays a sound. The
-- browser's test plays it twice in one browser profile (a page reload) and
-- compares the second run's last frame with the desktop player's second
-- run over the same writable folder.

local director = KTDirector:sharedDirector()
local defaults = KTUserDefault:sharedUserDefault()
local audio = SimpleAudioEngine:sharedEngine()
local size = director:getWinSize()

local runs = defaults:getIntegerForKey("runs", 0) + 1
local taps = defaults:getIntegerForKey("taps", 0)
defaults:setIntegerForKey("runs", runs)
defaults:flush()
print("runs=" .. runs .. " taps=" .. taps)

local scene = KTScene:create()
scene:addChild(KTLayerColor:create(ktc4(30, 40, 70, 255)))

local function sequence(...)
    local actions = KTArray:create()
    for _, action in ipairs({ ... }) do
        actions:addObject(action)
    end
    return KTSequence:create(actions)
end

-- Kites from the sheet, each flying its own loop.
KTSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile("images/kites.plist")
for i, name in ipairs({ "kite_red.png", "kite_green.png", "kite_blue.png", "kite_yellow.png" }) do
    local kite = KTSprite:createWithSpriteFrameName(name)
    kite:setPosition(120 * i, size.height - 140)
    kite:runAction(KTRepeatForever:create(sequence(
        KTMoveBy:create(0.5 + 0.25 * i, ktp(0, -120)),
        KTRotateBy:create(0.5, 90),
        KTMoveBy:create(0.5 + 0.25 * i, ktp(0, 120)))))
    scene:addChild(kite)
end

local label = KTLabelTTF:create("", "Arial", 36)
label:setPosition(size.width / 2, 120)
scene:addChild(label)
local function show()
    label:setString(string.format("run %d, taps %d", runs, taps))
end
show()

-- The button, a ui widget: each tap is counted, saved and heard.
local group = TouchGroup:create()
local button = Button:create()
button:loadTextures("images/button.png", "images/button_pressed.png", "")
button:setScale9Enabled(true)
button:setSize(KTSize(200, 64))
button:setTitleText("Tap")
button:setTitleFontName("Arial")
button:setTitleFontSize(28)
button:setTitleColor(ktc3(40, 40, 60))
button:setPosition(ktp(size.width / 2, size.height / 2))
button:setTouchEnabled(true)
button:addTouchEventListener(function(_, event)
    if event == TOUCH_EVENT_ENDED then
        taps = taps + 1
        defaults:setIntegerForKey("taps", taps)
        defaults:flush()
        audio:playEffect("sounds/pop.wav")
        show()
    end
end)
group:addWidget(button)
scene:addChild(group)

director:runWithScene(scene)

-- The game client's labels and text field from a game's script: the
-- rich-text label's factories and its class as a child, the outlined label's
-- setters (setColor colours the text) and its death, and the text field's
-- functions in the proxy module's style (class-qualified errors, setters
-- returning the field, values owned by the script).
local testing = require("testing")

-- The binding runtime shows an argument error "#ferror in function 'f'."
-- as "error in function 'f'." followed by the argument at fault.
local function raises(expected, f, ...)
    expected = string.gsub(expected, "^#f", "")
    local ok, message = pcall(f, ...)
    testing.check(not ok, "no error, expected " .. expected)
    testing.check(string.find(tostring(message), expected, 1, true) ~= nil,
        "error '" .. tostring(message) .. "', expected '" .. expected .. "'")
end

local white = ktc3(255, 255, 255)
local director = KTDirector:sharedDirector()
local scene = KTScene:create()
director:runWithScene(scene)

-- RVRichText
local long = string.rep("wrap me ", 20)
local wrapped = RVRichText:createWithStringAndMaxWitdh(long, 14, "Helvetica", white, 120.9)
testing.equal("RVRichText", tolua.type(wrapped), "the rich text's class")
scene:addChild(wrapped, 0, 7)
local oneLine = RVRichText:createWithString("<font size=20 color=#ff0000>ab</font> cd", 14, "Helvetica", white)
raises("#ferror in function 'createWithString'.", RVRichText.createWithString, RVRichText, "x", 14, "Helvetica", nil)
raises("#ferror in function 'createWithStringAndMaxWitdh'.", RVRichText.createWithStringAndMaxWitdh,
    RVRichText, "x", 14, "Helvetica", white, "wide")

-- CStrokeLabel
local stroke = CStrokeLabel:create("Kite", "Helvetica", 20, white)
testing.equal("CStrokeLabel", tolua.type(stroke), "the outlined label's class")
stroke:setStroke(2, ktc3(0, 0, 0))
stroke:showStroke(true)
stroke:setColor(ktc3(255, 0, 0))
testing.check(ktc3BEqual(stroke:getColor(), ktc3(255, 255, 255)), "setColor coloured the layer, not the text")
stroke:setFont("Helvetica", 24)
stroke:setDimensions(KTSize(80, 40))
stroke:setString("Kite!")
testing.check(stroke:getContentSize().width > 0, "the outlined label has no size with its outline shown")
raises("#ferror in function 'setStroke'.", stroke.setStroke, stroke, 2, nil)
scene:addChild(stroke)

-- CursorTextField
raises("#ferror in function 'CursorTextField.create'.", CursorTextField.create, CursorTextField)
local field = CursorTextField:create(nil, 16)
testing.equal("CursorTextField", tolua.type(field), "the text field's class")
testing.equal(30, field:getMaxLength(), "a new field's maximum length")
testing.check(field:setMaxLength(-5) == field, "setMaxLength did not return the field")
testing.equal(0, field:getMaxLength(), "the maximum length after setMaxLength(-5)")
raises("#ferror in function 'CursorTextField.setPassword'.", field.setPassword, field, 1)
field:setPassword(true)
testing.equal(true, field:isPassword(), "the password flag")
field:setPassword(nil)
testing.equal(false, field:isPassword(), "the password flag after setPassword(nil)")
raises("#ferror in function 'CursorTextField.getMaxLength'.", field.getMaxLength, field, 1)
raises("#ferror in function 'createWithPlaceHolder'.", CursorTextField.createWithPlaceHolder, CursorTextField, "a")
raises("#ferror in function 'setColor'.", field.setColor, field, 3)
field:setAnchorPoint(KTPoint(0.5, 0.5))
testing.check(field:setDesignedSize(KTSize(100, 40)) == field, "setDesignedSize did not return the field")
field:setDesignedSize(nil)
local rect = field:getRect()
testing.equal(-50, rect.origin.x, "getRect's x")
testing.equal(-20, rect.origin.y, "getRect's y")
testing.equal(100, rect.size.width, "getRect's width")
testing.equal(40, rect.size.height, "getRect's height")
testing.equal(100, field:getDesignedSize().width, "the designed size")
field:setColor(nil)
field:setString("longer than the limit")
testing.equal("longer than the limit", field:getString(), "setString's text")
testing.equal(nil, CursorTextField.getMaxLength(nil), "a nil self")
local placeHeld = CursorTextField:createWithPlaceHolder(nil, nil, 12)
testing.equal("", placeHeld:getPlaceHolder(), "a nil placeholder")

local entry
entry = director:getScheduler():scheduleScriptFunc(function()
    director:getScheduler():unscheduleScriptEntry(entry)
    testing.equal(120, wrapped:getContentSize().width, "the wrapping width of 120.9")
    local child = scene:getChildByTag(7)
    testing.equal("RVRichText", tolua.type(child), "getChildByTag's class")
    testing.check(child == wrapped, "getChildByTag's object")
    testing.check(oneLine ~= nil, "the one-line rich text")

    -- A removed and destroyed outlined label is dead to the script.
    stroke:removeFromParentAndCleanup(true)
    director:getScheduler():scheduleScriptFunc(function()
        testing.check(tolua.isnull(stroke), "the outlined label outlived its last reference")
        raises("invalid 'self' in function 'setStroke'", stroke.setStroke, stroke, 1, white)
        testing.equal(nil, field.getRect(nil), "getRect on nil")
        testing.finish()
    end, 0, false)
end, 0, false)

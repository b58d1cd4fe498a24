-- The extension controls from a script run by the player: a button's
-- handler called through sendActionsForControlEvents, replaced by a second
-- function, the constants, margins cut to integers, the edit box's listener
-- error, and an edit box's events over the platform text field.
local testing = require("testing")

local button = KTControlButton:create("Play", "Helvetica", 20)
testing.check(button ~= nil, "a button from a title")
local calls = {}
local function f(name, sender)
    calls[#calls + 1] = { name = name, sender = sender }
end
button:addHandleOfControlEvent(f, KTControlEventTouchUpInside)
button:sendActionsForControlEvents(KTControlEventTouchUpInside)
testing.equal(1, #calls, "f ran once")
testing.equal("", calls[1].name, "with an empty name")
testing.check(calls[1].sender == button, "and the button")

local second = 0
button:addHandleOfControlEvent(function() second = second + 1 end, 32)
button:sendActionsForControlEvents(KTControlEventTouchUpInside)
testing.equal(1, #calls, "the first function is replaced")
testing.equal(1, second, "by the second")

testing.equal(256, KTControlEventValueChanged, "the value-changed event")
button:setMargins(10.9, 3.2)
testing.equal(10, button:getHorizontalOrigin(), "the horizontal margin")
testing.equal(3, button:getVerticalMargin(), "the vertical margin")

local box = KTEditBox:create(KTSize(200, 40), KTScale9Sprite:create())
local ok, message = pcall(function() box:addEditBoxEventListener(nil) end)
testing.check(not ok, "a nil listener is refused")
testing.equal("error in function 'addEditBoxEventListener'.\n     argument #2 is 'nil'; 'value' expected.\n",
    (string.gsub(message, "^.-:%d+: ", "")), "the listener's argument error")

local heard = {}
box:registerScriptEditBoxHandler(function(name, sender)
    heard[#heard + 1] = name
end)
box:setReturnType(kKeyboardReturnTypeDone)
box:openKeyboard()
box:closeKeyboard()
testing.equal("began returnDone ended", table.concat(heard, " "), "an edit's events")
local okHeight, height = KTLuaObjcBridge.callStaticMethod("EditBoxImplIOS", "getKeboardHeight", nil)
testing.check(okHeight and type(height) == "number", "the keyboard height through the native bridge")

testing.finish()

-- Menu items from a game's script: clicks reach every MENU_ITEM_CLICKED_EVENT
-- listener with the tag and the item, a toggle moves before its listeners
-- hear it, and the item's rectangle and factories.
local testing = require("testing")

local item = KTMenuItem:create()
item:setTag(9)
local heard = {}
item:addNodeEventListener(MENU_ITEM_CLICKED_EVENT, function(tag, sender)
    heard[#heard + 1] = "a" .. tag .. tolua.type(sender)
end)
item:addNodeEventListener(MENU_ITEM_CLICKED_EVENT, function(tag, sender)
    testing.check(sender == item, "the listener got another item")
    heard[#heard + 1] = "b" .. tag
end)
item:activate()
table.sort(heard)
testing.equal("a9KTMenuItem,b9", table.concat(heard, ","), "the listeners called")
item:setEnabled(false)
item:activate()
testing.equal(2, #heard, "listeners called on a disabled item")

local toggle = KTMenuItemToggle:create(KTMenuItem:create())
toggle:addSubItem(KTMenuItem:create())
toggle:addSubItem(KTMenuItem:create())
local seen = {}
toggle:addNodeEventListener(MENU_ITEM_CLICKED_EVENT, function(tag, sender)
    seen[#seen + 1] = toggle:getSelectedIndex()
end)
for i = 1, 4 do
    toggle:activate()
end
testing.equal("1,2,0,1", table.concat(seen, ","), "the toggle's indices")
local empty = KTMenuItemToggle:create()
testing.equal(nil, empty:selectedItem(), "an empty toggle's selected item")
testing.equal(4294967295, empty:getSelectedIndex(), "an empty toggle's index")

local placed = KTMenuItem:create()
placed:setPosition(100, 50)
placed:setContentSize(KTSize(40, 20))
local r = placed:rect()
testing.equal("80,40,40,20", table.concat({r.origin.x, r.origin.y, r.size.width, r.size.height}, ","), "rect")

testing.check(KTMenuItemImage:create() ~= nil, "an image item without images")
local ok, message = pcall(function() return KTMenuItemImage:create("a.png") end)
testing.check(not ok and string.find(message, "create", 1, true) ~= nil, "one file name did not raise the create error")

local menu = KTMenu:createWithItem(KTMenuItemFont:create("Play"))
testing.equal(1, menu:getChildrenCount(), "the menu's items")
testing.finish()

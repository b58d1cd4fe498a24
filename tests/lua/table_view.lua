-- A table view fed by Lua handlers from a script run by the player: rows
-- made from new cells with a colour layer, reused after they scroll away
-- (the recycle handler hears each), and the rows drawn into a render
-- texture and read back.
local testing = require("testing")

local ROWS, ROW_HEIGHT = 100, 40
local colours = { ktc4(255, 0, 0, 255), ktc4(0, 255, 0, 255) }

local table_view = KTTableView:create(KTSize(320, 480))
testing.check(table_view ~= nil, "a table view")
table_view:setVerticalFillOrder(kKTTableViewFillTopDown)

local created, recycled = 0, 0
table_view:registerScriptHandler(function(tv, idx)
    return ROW_HEIGHT, 320
end, KTTableView.kTableCellSizeForIndex)
table_view:registerScriptHandler(function(tv, idx)
    local cell = tv:dequeueCell()
    if cell == nil then
        cell = KTTableViewCell:new()
        local layer = KTLayerColor:create(colours[1], 320, ROW_HEIGHT)
        layer:setTag(1)
        cell:addChild(layer)
        created = created + 1
    end
    cell:getChildByTag(1):setColor(ktc3(idx % 2 == 0 and 255 or 0, idx % 2 == 0 and 0 or 255, 0))
    return cell
end, KTTableView.kTableCellSizeAtIndex)
table_view:registerScriptHandler(function(tv)
    return ROWS
end, KTTableView.kNumberOfCellsInTableView)
table_view:registerScriptHandler(function(tv, cell)
    recycled = recycled + 1
end, KTTableView.kTableCellWillRecycle)

table_view:reloadData()
testing.equal(12, table_view:getContainer():getChildrenCount(), "the rows filling a 480-point view")
testing.equal(12, created, "one new cell per row in sight")

-- Almost a screen down the list: the rows that left are recycled and reused.
local offset = table_view:getContentOffset()
table_view:setContentOffset(KTPoint(offset.x, offset.y + 470))
-- Row 11 still shows its last 10 points; rows 0-10 go.
testing.equal(11, recycled, "each recycled cell reported")
testing.equal(13, table_view:getContainer():getChildrenCount(), "rows 11-23")
testing.equal(13, created, "the eleven recycled cells were reused, one more was made")
testing.check(table_view:cellAtIndex(0) == nil, "row 0 left the view")
testing.check(table_view:cellAtIndex(12) ~= nil, "row 12 shows")

-- The end of row 11 (odd, green), then rows 12 (even, red) and 13 (green).
table_view:setClippingToBounds(false)
local rt = KTRenderTexture:create(320, 480)
rt:beginWithClear(0, 0, 0, 1)
table_view:visit()
rt:endToLua()
local image = rt:newKTImage()
local scale = KTDirector:sharedDirector():getContentScaleFactor()
local function rgb(x, yFromTop)
    local c = image:getColor4B(math.floor(x * scale), math.floor(yFromTop * scale))
    return string.format("%d,%d,%d", c.r, c.g, c.b)
end
testing.equal("0,255,0", rgb(160, 5), "row 11 at the top")
testing.equal("255,0,0", rgb(160, 30), "row 12 below it")
testing.equal("0,255,0", rgb(160, 70), "row 13 below that")
image:release()

testing.finish()

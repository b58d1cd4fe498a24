-- The bunny rule of the benchmarks: `count` sprites of the batch node's
-- texture join the batch, each thrown at random and falling and bouncing
-- inside the 960 x 640 view. Returns the function that moves every bunny
-- once. The bunnymark game and the Lua bunnymark benchmark both run it.

local W, H, SIDE, GRAVITY = 960, 640, 32, 0.75

return function(batch, count)
    local texture = batch:getTexture()
    local bunnies = {}
    math.randomseed(1993)
    for i = 1, count do
        local sprite = KTSprite:createWithTexture(texture)
        sprite:setAnchorPoint(ktp(0, 0))
        batch:addChild(sprite)
        bunnies[i] = { sprite = sprite, x = math.random() * (W - SIDE), y = math.random() * (H - SIDE),
                       vx = math.random() * 10, vy = math.random() * 10 - 5 }
    end

    return function()
        for i = 1, count do
            local b = bunnies[i]
            local x, y = b.x + b.vx, b.y + b.vy
            b.vy = b.vy + GRAVITY
            if x > W - SIDE then
                b.vx = -b.vx
                x = W - SIDE
            elseif x < 0 then
                b.vx = -b.vx
                x = 0
            end
            if y > H - SIDE then
                b.vy = b.vy * -0.85
                y = H - SIDE
            elseif y < 0 then
                b.vy = 0
                y = 0
            end
            b.x, b.y = x, y
            b.sprite:setPosition(x, y)
        end
    end
end

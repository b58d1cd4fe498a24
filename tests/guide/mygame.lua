-- The small game the guides' shell examples run as mygame: a scene that
-- changes colour every frame, with a frame counter for the console.
frames = 0
local scene = KTScene:create()
local layer = KTLayerColor:create(ktc4(0, 0, 0, 255))
scene:addChild(layer)
KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    layer:setColor(ktc3(frames * 8 % 256, 0, 255 - frames * 8 % 256))
end, 0, false)
KTDirector:sharedDirector():runWithScene(scene)

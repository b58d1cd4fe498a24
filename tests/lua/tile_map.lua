local ok, message

-- A TMX map written by the test loads from Lua and answers for its layers,
-- tiles and objects; refused arguments raise errors; field views write
-- through to their layer record.
local testing = require("testing")

local writable = KTFileUtils:sharedFileUtils():getWritablePath()

-- The tileset image: four solid 8 x 8 tiles (red, green, blue, yellow).
local colours = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 } }
local texels = {}
for y = 0, 15 do
    for x = 0, 15 do
        local c = colours[math.floor(y / 8) * 2 + math.floor(x / 8) + 1]
        texels[#texels + 1] = string.char(c[1], c[2], c[3], 255)
    end
end
local pixels = table.concat(texels)
local image = KTImage:new()
testing.check(image:initWithImageData(pixels, #pixels, kFmtRawData, 16, 16, 8), "the tileset pixels")
testing.check(image:saveToFile(writable .. "tiles.png", false), "the tileset image was not saved")
image:delete()

local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
local function base64(bytes)
    local out = {}
    for i = 1, #bytes, 3 do
        local a, b, c = bytes:byte(i, i + 2)
        local n = a * 65536 + (b or 0) * 256 + (c or 0)
        local chars = {}
        for k = 3, 0, -1 do
            local v = math.floor(n / 64 ^ k) % 64
            chars[#chars + 1] = alphabet:sub(v + 1, v + 1)
        end
        if not b then chars[3] = "=" end
        if not c then chars[4] = "=" end
        out[#out + 1] = table.concat(chars)
    end
    return table.concat(out)
end

-- Little-endian GIDs; the second tile is flipped horizontally.
local function gid(value, flipped)
    return string.char(value, 0, 0, flipped and 0x80 or 0)
end
local data = base64(gid(1) .. gid(2, true) .. gid(3) .. gid(4))

local tmx = [[<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="tiles" tilewidth="8" tileheight="8"><image source="tiles.png"/></tileset>
 <layer name="ground" width="2" height="2"><data encoding="base64">]] .. data .. [[</data></layer>
 <objectgroup name="things"><object name="door" x="0" y="0" width="8" height="8"/></objectgroup>
</map>]]

local map = KTTMXTiledMap:createWithXML(tmx, writable)
testing.check(map ~= nil, "the map did not load")
local layer = map:layerNamed("ground")
testing.check(layer ~= nil, "layerNamed found no layer")
testing.equal("KTTMXLayer", tolua.type(layer), "the layer's class")
testing.equal(nil, map:layerNamed("sky"), "an unknown layer")
testing.equal(2, layer:tileGIDAt(ktp(1, 0)), "the flipped tile's GID")
testing.equal(3, layer:tileGIDAt(ktp(0, 1)), "a plain tile's GID")
testing.equal(nil, layer:tileAt(ktp(5, 5)), "a tile outside the layer")
local group = map:objectGroupNamed("things")
testing.equal(nil, group:objectNamed("nobody"), "an unknown object")
testing.equal("door", group:objectNamed("door"):valueForKey("name"):getCString(), "a known object")
testing.equal(nil, map:propertyNamed("none"), "an unknown property")
testing.equal(nil, KTTMXTiledMap:createWithXML("<map", writable), "text that does not parse")

ok, message = pcall(KTTMXLayer.create, KTTMXLayer, nil, nil, nil)
testing.check(not ok and tostring(message):find("create"), "KTTMXLayer.create took nil records: " .. tostring(message))

local info = KTTMXLayerInfo:new()
info.m_cOpacity = 300
testing.equal(44, info.m_cOpacity, "the opacity byte")
local offset = info.m_tOffset
offset.x = 5
testing.equal(5, info.m_tOffset.x, "the offset written through its view")
info:delete()

-- A TGA tile map of two cells (24-bit, bottom row first, B G R).
local header = string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0)
local file = io.open(writable .. "cells.tga", "wb")
file:write(header .. string.char(0, 0, 1, 0, 0, 2))
file:close()
local cells = KTTileMapAtlas:create(writable .. "tiles.png", writable .. "cells.tga", 8, 8)
testing.check(cells ~= nil, "the tile-map atlas did not load")
local cell = cells:tileAt(ktp(1, 0))
testing.equal(2, cell.r, "a cell's tile")
cells:setTile(cell, ktp(0, 0))
testing.equal(2, cells:tileAt(ktp(0, 0)).r, "a cell set from another's value")
ok, message = pcall(cells.setTile, cells, map:getColor(), ktp(0, 0))
testing.check(not ok and tostring(message):find("setTile"), "setTile took a colour view: " .. tostring(message))

-- Particles.
testing.equal("KTParticleFire", tolua.type(KTParticleFire:create()), "the fire's class")
testing.equal("KTParticleSnow", tolua.type(KTParticleSnow:createWithTotalParticles(20)), "the snow's class")
local quad = KTParticleSystemQuad:create()
testing.equal(150, quad:getTotalParticles(), "an empty system's capacity")
quad:setTotalParticles(-5)
testing.equal(0, quad:getTotalParticles(), "a negative capacity")
quad:setPositionType(1.9)
testing.equal(1, quad:getPositionType(), "a fractional position type")
quad:setEndSize(kKTParticleStartSizeEqualToEndSize)
testing.equal(-1, quad:getEndSize(), "the end-size marker")
ok, message = pcall(quad.updateQuadWithParticle, quad, nil, ktp(0, 0))
testing.check(not ok and tostring(message):find("updateQuadWithParticle"),
    "updateQuadWithParticle took nil: " .. tostring(message))
local batch = KTParticleBatchNode:create("missing.png")
testing.check(batch ~= nil and batch:getTexture() == nil, "a batch on an image that does not load")

-- The map stays on screen for the player's screenshot.
local scene = KTScene:create()
map:setPosition(8, 8)
scene:addChild(map)
scene:addChild(KTParticleSun:create())
KTDirector:sharedDirector():runWithScene(scene)
testing.finish()

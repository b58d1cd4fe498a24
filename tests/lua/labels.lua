-- Labels from a game's script: an atlas label on a character map the script
-- makes, whose script class has no atlas-node functions, and a system-font
-- label whose update flag nil means "do not render".
local testing = require("testing")

local pixels = string.rep("\255\255\255\255", 40 * 4)
local image = KTImage:new()
testing.check(image:initWithImageData(pixels, #pixels, kFmtRawData, 40, 4, 8), "the character map image")
KTTextureCache:sharedTextureCache():addUIImage(image, "digits.png")
image:release()

local atlas = KTLabelAtlas:create("12", "digits.png", 4, 4, 48)
testing.check(atlas ~= nil, "the atlas label")
testing.equal(8, atlas:getContentSize().width, "the atlas label's width")
testing.equal(nil, atlas.getTexture, "getTexture on an atlas label")

local label = KTLabelTTF:create("Kite", "Helvetica", 12)
label:enableShadow(KTSize(1, -1), 1, 0, false)
local texture = label:getTexture()
label:disableShadow(nil)
testing.check(label:getTexture() == texture, "disableShadow(nil) rendered the text again")
label:enableShadow(KTSize(1, -1), 1, 0, false)
label:disableShadow()
testing.check(label:getTexture() ~= texture, "disableShadow() did not render the text again")
testing.finish()

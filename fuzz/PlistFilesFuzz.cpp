// The property lists the engine reads as content (game folders and hot
// updates), picked by the first byte: a sprite sheet into the sprite-frame
// cache, animations into the animation cache, a label atlas's description,
// and the configuration file. Textures they name are uploaded to a
// headless GL ES 2.0 context; every cache is emptied after each input.

#include "FuzzSupport.h"

#include "kite/core/data/KTConfiguration.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/label_nodes/KTLabelAtlas.h"
#include "kite/core/sprite_nodes/KTAnimationCache.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::glContextWithImages({"content.png"}) || size < 1)
        return 0;
    // In the bundle, so that the list may name itself (as a sheet or a
    // texture).
    fuzz::writeInput(data + 1, size - 1, "bundle/content.plist");
    switch (data[0] % 4) {
    case 0:
        KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("content.plist");
        break;
    case 1:
        KTAnimationCache::sharedAnimationCache()->addAnimationsWithFile("content.plist");
        break;
    case 2:
        if (KTLabelAtlas* label = KTLabelAtlas::create("0123 ~\x7f", "content.plist"))
            label->setString("9876");
        break;
    default:
        KTConfiguration::sharedConfiguration()->loadConfigFile("content.plist");
        KTConfiguration::purgeConfiguration();
        break;
    }
    KTAnimationCache::purgeSharedAnimationCache();
    KTSpriteFrameCache::purgeSharedSpriteFrameCache();
    fuzz::endFrame();
    KTTextureCache::sharedTextureCache()->removeAllTextures();
    return 0;
}

#include "kite/editor-support/studio/armature/ArmatureAtlases.h"

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/objects/KTDictionary.h"

namespace kite::extension {

KTTextureAtlas* ArmatureAtlases::atlasFor(KTDictionary* atlases, KTTexture2D* texture)
{
    if (texture == nullptr)
        return nullptr;
    const intptr_t key = texture->getName();
    auto* atlas = static_cast<KTTextureAtlas*>(atlases->objectForKey(key));
    if (atlas == nullptr) {
        atlas = KTTextureAtlas::createWithTexture(texture, 4);
        atlases->setObject(atlas, key);
    }
    return atlas;
}

void ArmatureAtlases::flush(KTTextureAtlas* atlas)
{
    atlas->drawQuads();
    atlas->removeAllQuads();
}

} // namespace kite::extension

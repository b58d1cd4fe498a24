/*
 * Keeps one quad atlas per GL texture name in a dictionary the caller passes in, and turns a
 * filled atlas into drawing. A caller takes an atlas from atlasFor, adds its quads, then calls
 * flush, which leaves the atlas empty for reuse.
 */
#include "kite/editor-support/studio/armature/ArmatureAtlases.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTQuadBatcher.h"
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

void ArmatureAtlases::flush(KTTextureAtlas* atlas, KTGLProgram* program, const ktBlendFunc& blend)
{
    KTTexture2D* texture = atlas->getTexture();
    const GLuint name = texture != nullptr ? texture->getName() : 0;
    // When the batch refuses the quads and there is no program, nothing is drawn.
    if (!KTQuadBatcher::shared().append(atlas->getQuads(), atlas->getTotalQuads(), program, name, blend)
        && program != nullptr) {
        // A program of the game's own, or a model-view the batch cannot
        // carry: the atlas draws itself.
        program->use();
        program->setUniformsForBuiltins();
        ktGLBlendFunc(blend.src, blend.dst);
        atlas->drawQuads();
    }
    // Runs whichever way the quads went; left in place, they would be drawn again by the next
    // flush.
    atlas->removeAllQuads();
}

} // namespace kite::extension

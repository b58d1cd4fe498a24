#pragma once
// The texture atlases that armatures and armature batch nodes draw their
// skins through: one per texture, kept in a dictionary under the texture's
// GL name, filled while drawing and handed to the frame's quad batch, so
// that armatures which follow each other on one texture draw together.

#include "kite/core/objects/ktTypes.h"

namespace kite {
class KTDictionary;
class KTGLProgram;
class KTTexture2D;
class KTTextureAtlas;
} // namespace kite

namespace kite::extension {

class ArmatureAtlases
{
public:
    /// The atlas of atlases for the texture, made (room for 4 quads) on
    /// first use; null for a null texture.
    static KTTextureAtlas* atlasFor(KTDictionary* atlases, KTTexture2D* texture);
    /// Draws the atlas's pending quads (in the current model-view's space)
    /// with the program and the blend function, and empties it.
    static void flush(KTTextureAtlas* atlas, KTGLProgram* program, const ktBlendFunc& blend);
};

} // namespace kite::extension

#pragma once
// The texture atlases that armatures and armature batch nodes draw their
// skins through: one per texture, kept in a dictionary under the texture's
// GL name, filled while drawing and flushed in as few draw calls as the
// textures and blend functions allow.

namespace kite {
class KTDictionary;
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
    /// Draws the atlas's pending quads and empties it.
    static void flush(KTTextureAtlas* atlas);
};

} // namespace kite::extension

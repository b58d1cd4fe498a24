#pragma once
// The skeleton factory on the engine: reads skeleton and texture-atlas XML
// files through the file utilities, makes atlases over the engine's texture
// atlas and image displays that are KTDBAtlasNodes. A file that does not
// read or parse registers nothing and logs a line; a document the reader
// refuses throws (std::invalid_argument) and registers nothing.

#include "kite/editor-support/skeleton/BaseFactory.h"

namespace skeleton {

class TextureAtlasData;

class KTDBFactory : public BaseFactory
{
public:
    void loadSkeletonFile(const std::string& path, const std::string& name) override;
    void loadTextureAtlasFile(const std::string& path, const std::string& name) override;
    /// A KTDBNode over a KTDBAtlasNode of the region, anchored at the pivot;
    /// null when atlas is no KTDBTextureAtlas, has no engine atlas, or the
    /// region is empty.
    Object* createDisplay(ITextureAtlas* atlas, const std::string& textureName, float pivotX,
                          float pivotY) override;
    /// An armature whose display is a KTDBNode over a new KTNode (cascading
    /// opacity on).
    Armature* createArmature() override;
    /// A slot over a KTDBDisplayBridge.
    Slot* createSlot() override;

    /// A new atlas data of the file, owned by the caller, with its image
    /// path made relative to the file's folder; null (logged) when the file
    /// does not read or parse.
    static TextureAtlasData* parseTextureAtlasFile(const std::string& path);
};

} // namespace skeleton

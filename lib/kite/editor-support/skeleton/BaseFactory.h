#pragma once
// Keeps loaded skeleton data and texture atlases by name, and makes
// displays from them (owned by the caller, deleted through Object). What touches the engine (reading files, making
// displays) is left to the virtual operations; KTDBFactory implements them.
// Owns what is registered: registering under a name in use deletes what the
// name held. Armatures built from the data keep pointers into it, so data
// must outlive them; image displays hold their own reference to the engine
// atlas.

#include "kite/editor-support/skeleton/Object.h"

#include <map>
#include <string>

namespace skeleton {

class ITextureAtlas;
class SkeletonData;

class BaseFactory
{
public:
    BaseFactory() = default;
    BaseFactory(const BaseFactory&) = delete;
    BaseFactory& operator=(const BaseFactory&) = delete;
    /// dispose(true).
    virtual ~BaseFactory();

    /// Reads a skeleton file and registers it under name; nothing when the
    /// name is taken.
    virtual void loadSkeletonFile(const std::string& path, const std::string& name) = 0;
    /// Reads a texture-atlas file and registers it under the atlas's own
    /// name; nothing when `name` is taken.
    virtual void loadTextureAtlasFile(const std::string& path, const std::string& name) = 0;
    /// Empties both registries and the current names; deleteData deletes
    /// what they held, otherwise the caller keeps it.
    virtual void dispose(bool deleteData);
    /// A display of the atlas's region textureName with the pivot (pixels,
    /// y downwards from the region's top); null here.
    virtual Object* createDisplay(ITextureAtlas* atlas, const std::string& textureName, float pivotX,
                                  float pivotY);

    bool hasSkeletonData(const std::string& name) const;
    bool hasTextureAtlas(const std::string& name) const;
    /// The data registered under name, or null.
    SkeletonData* getSkeletonData(const std::string& name) const;
    /// Takes the data, under name (the data's own name when empty). Throws
    /// std::invalid_argument "data is null", "Unnamed data!", or "data is
    /// already registered" when it stands under another name.
    void addSkeletonData(SkeletonData* data, const std::string& name);
    /// Deletes the data; nothing when absent.
    void removeSkeletonData(const std::string& name);
    /// The atlas registered under name, or null.
    ITextureAtlas* getTextureAtlas(const std::string& name) const;
    /// Takes the atlas, under name (the atlas's own name when empty). Throws
    /// std::invalid_argument "textureAtlas is null", "Unnamed data!", or
    /// "textureAtlas is already registered" when it stands under another name.
    void addTextureAtlas(ITextureAtlas* atlas, const std::string& name);
    /// Disposes and deletes the atlas; nothing when absent.
    void removeTextureAtlas(const std::string& name);

    /// A display of the texture of the atlas registered under atlasName, or
    /// null. A NaN pivot coordinate takes the pivot the skeleton of the same
    /// name records for the texture ((0, 0) when none).
    Object* createTextureDisplay(const std::string& textureName, const std::string& atlasName, float pivotX,
                                 float pivotY);

protected:
    /// Skeleton name of the armature being built (nested builds read it).
    std::string m_currentDataName;
    /// Atlas name of the armature being built.
    std::string m_currentTextureAtlasName;

private:
    std::map<std::string, SkeletonData*> m_dataDic;
    std::map<std::string, ITextureAtlas*> m_textureAtlasDic;
};

} // namespace skeleton

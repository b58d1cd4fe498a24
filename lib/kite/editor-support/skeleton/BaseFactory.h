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
#include <set>
#include <string>

namespace skeleton {

class Armature;
class ArmatureData;
class ITextureAtlas;
class SkeletonData;
class Slot;
class SlotData;
class SkinData;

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
    /// A new armature with its display object; null here.
    virtual Armature* createArmature();
    /// A new slot with its display bridge; null here.
    virtual Slot* createSlot();

    /// A new armature (owned by the caller) of the skeleton's armature with
    /// the skin's slots (empty: the first skin); null when the skeleton,
    /// armature or skin is missing, or when no armature can be made. An
    /// image display takes its texture from atlasName (skeletonName when
    /// empty); animationName names an armature whose first skin tells child
    /// armatures which animation to show. A child armature that is being
    /// built already (an armature shown inside itself) or lies too deep is
    /// left out (logged).
    Armature* buildArmature(const std::string& armatureName, const std::string& animationName,
                            const std::string& skeletonName, const std::string& textureAtlasName = "",
                            const std::string& skinName = "");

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
    /// The slot of slotData with its displays, or null.
    Slot* buildSlot(const SlotData& slotData, const SkinData* animationSkin);
    /// The display of index i of slotData (a child armature or an image), or null.
    Object* buildDisplay(const SlotData& slotData, size_t index, const SkinData* animationSkin);

    /// "skeleton/armature" of the armatures being built, outermost first.
    std::set<std::string> m_building;
    std::map<std::string, SkeletonData*> m_dataDic;
    std::map<std::string, ITextureAtlas*> m_textureAtlasDic;
};

} // namespace skeleton

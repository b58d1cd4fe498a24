#pragma once
// The process-wide registry of parsed armature data: armatures, their
// animations and texture frames by name, and one record per configuration
// file naming what it stored, so that a whole file can be unloaded. Also the
// entry point through which armature files are loaded, at once or on the
// reader's loader thread. Main thread only: the loader thread never touches
// it (its results are stored by the reader's per-frame pump).

#include "kite/core/director/KTTimer.h"
#include "kite/core/objects/KTObject.h"

#include <map>
#include <string>
#include <vector>

namespace kite {
class KTDictionary;
}

namespace kite::extension {

class KTAnimationData;
class KTArmatureData;
class KTTextureData;

/// What one configuration file contributed, by registry name; a name stored
/// twice is listed twice.
struct ArmatureFileInfo {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatureNames;
    std::vector<std::string> animationNames;
    std::vector<std::string> textureNames;
};

class KTArmatureDataManager : public KTObject
{
public:
    /// The instance, made on first use.
    static KTArmatureDataManager* sharedArmatureDataManager();
    /// Purges the sprite-frame helper and the data reader (joining its loader
    /// thread), then drops the instance: the next call starts empty.
    static void purge();

    ~KTArmatureDataManager() override;
    virtual bool init();

    /// Stores under id (replacing an earlier entry) and lists id in the
    /// record of configFilePath.
    void addArmatureData(const char* id, KTArmatureData* armatureData, const char* configFilePath = "");
    KTArmatureData* getArmatureData(const char* id);
    void removeArmatureData(const char* id);
    void addAnimationData(const char* id, KTAnimationData* animationData, const char* configFilePath = "");
    KTAnimationData* getAnimationData(const char* id);
    void removeAnimationData(const char* id);
    void addTextureData(const char* id, KTTextureData* textureData, const char* configFilePath = "");
    KTTextureData* getTextureData(const char* id);
    void removeTextureData(const char* id);

    /// The record of the path, made empty when there is none.
    ArmatureFileInfo& getFileInfo(const char* configFilePath);
    void addFileInfo(const char* configFilePath);

    /// Parses the file now and loads the sprite sheets it names.
    void addArmatureFileInfo(const char* configFilePath);
    /// Parses the file now and loads the given sprite sheet.
    void addArmatureFileInfo(const char* imagePath, const char* plistPath, const char* configFilePath);
    /// Queues the file for the loader thread; (target->*selector)(progress)
    /// is called on the main thread as queued files are delivered. The file
    /// loads the sprite sheets it names.
    void addArmatureFileInfoAsync(const char* configFilePath, KTObject* target, SEL_SCHEDULE selector);
    /// The same with the given sprite sheet.
    void addArmatureFileInfoAsync(const char* imagePath, const char* plistPath, const char* configFilePath,
                                  KTObject* target, SEL_SCHEDULE selector);
    /// Lists the plist in the path's record and adds its frames.
    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath, const char* configFilePath = "");
    /// Removes every name the path's record lists (even names that another
    /// file stored since), its sprite sheets and the record, and lets the
    /// reader load the path again.
    virtual void removeArmatureFileInfo(const char* configFilePath);

    bool isAutoLoadSpriteFile() const { return m_autoLoadSpriteFile; }

    /// The registries, keyed by name (null only before init).
    KTDictionary* getArmatureDatas() const { return m_armatureDatas; }
    KTDictionary* getAnimationDatas() const { return m_animationDatas; }
    KTDictionary* getTextureDatas() const { return m_textureDatas; }
    /// Every file record, by configuration path.
    const std::map<std::string, ArmatureFileInfo>& getFileInfos() const { return m_fileInfos; }

private:
    KTArmatureDataManager() = default;
    /// Lists id under the path's record and stores the object in registry.
    void store(KTDictionary* registry, std::vector<std::string> ArmatureFileInfo::*names, const char* id,
               KTObject* object, const char* configFilePath);

    KTDictionary* m_armatureDatas = nullptr;
    KTDictionary* m_animationDatas = nullptr;
    KTDictionary* m_textureDatas = nullptr;
    /// True when the reader loads the sheets a file names itself.
    bool m_autoLoadSpriteFile = false;
    std::map<std::string, ArmatureFileInfo> m_fileInfos;
};

} // namespace kite::extension

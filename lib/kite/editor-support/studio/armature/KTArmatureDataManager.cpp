/*
 * Keeps parsed definitions in three dictionaries by name and, beside them, a record for each
 * configuration path of the names it stored. The add calls go through store(), which writes both.
 * The load calls make the record first, set the flag that tells whether sprite sheets are fetched
 * along with the file, and then hand the path to the reader. Unloading follows the record back
 * into the dictionaries, drops it and makes the reader forget the path.
 */
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"

#include "kite/core/objects/KTDictionary.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTDataReaderHelper.h"
#include "kite/editor-support/studio/armature/KTSpriteFrameCacheHelper.h"
#include "kite/editor-support/studio/armature/KTTextureData.h"

namespace kite::extension {
namespace {
// Null before first use and again after purge(), which gives up the reference held here.
KTArmatureDataManager* s_manager = nullptr;

/// Removes key from a registry that may not exist yet.
void removeFrom(KTDictionary* registry, const std::string& key)
{
    if (registry != nullptr)
        registry->removeObjectForKey(key);
}

KTObject* lookUp(KTDictionary* registry, const char* id)
{
    return registry != nullptr && id != nullptr ? registry->objectForKey(id) : nullptr;
}

// A std::string may not be built from a null pointer, so null ids and paths are turned into text
// here before they serve as keys.
const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

// When init fails the object is deleted and the pointer cleared, so the caller gets null and the
// next call tries again.
KTArmatureDataManager* KTArmatureDataManager::sharedArmatureDataManager()
{
    if (s_manager == nullptr) {
        s_manager = new KTArmatureDataManager();
        if (!s_manager->init()) {
            delete s_manager;
            s_manager = nullptr;
        }
    }
    return s_manager;
}

void KTArmatureDataManager::purge()
{
    // The manager goes last, so the reader is stopped before the registries it fills are dropped.
    // The release gives up only this reference: whoever retained the instance keeps it, while the
    // next shared call makes another.
    KTSpriteFrameCacheHelper::purge();
    KTDataReaderHelper::purge();
    if (s_manager != nullptr)
        s_manager->release();
    s_manager = nullptr;
}

KTArmatureDataManager::~KTArmatureDataManager()
{
    for (KTDictionary* registry : {m_animationDatas, m_armatureDatas, m_textureDatas})
        if (registry != nullptr) {
            // Emptied before the release, so the entries go even if someone who got the dictionary
            // through a getter still retains it.
            registry->removeAllObjects();
            registry->release();
        }
    m_fileInfos.clear();
}

bool KTArmatureDataManager::init()
{
    // Scripts may call init again: the registries before it go.
    for (KTDictionary** registry : {&m_armatureDatas, &m_animationDatas, &m_textureDatas}) {
        if (*registry != nullptr)
            (*registry)->release();
        *registry = new KTDictionary();
    }
    return true;
}

// Common path of the three add calls. The member pointer picks the list of the record that gets
// the id, so unloading knows which registry to take it from. With a null registry, id or object
// nothing is written, and no record is made either.
void KTArmatureDataManager::store(KTDictionary* registry, std::vector<std::string> ArmatureFileInfo::*names,
                                  const char* id, KTObject* object, const char* configFilePath)
{
    if (registry == nullptr || id == nullptr || object == nullptr)
        return;
    (getFileInfo(configFilePath).*names).push_back(id);
    registry->setObject(object, id);
}

void KTArmatureDataManager::addArmatureData(const char* id, KTArmatureData* armatureData, const char* configFilePath)
{
    store(m_armatureDatas, &ArmatureFileInfo::armatureNames, id, armatureData, configFilePath);
}

KTArmatureData* KTArmatureDataManager::getArmatureData(const char* id)
{
    // The cast is unchecked, so whatever is put into this dictionary through getArmatureDatas()
    // must be armature data too.
    return static_cast<KTArmatureData*>(lookUp(m_armatureDatas, id));
}

void KTArmatureDataManager::removeArmatureData(const char* id)
{
    // The name stays listed in its file's record, so unloading that file later removes whatever is
    // stored under the name by then.
    removeFrom(m_armatureDatas, orEmpty(id));
}

void KTArmatureDataManager::addAnimationData(const char* id, KTAnimationData* animationData,
                                             const char* configFilePath)
{
    store(m_animationDatas, &ArmatureFileInfo::animationNames, id, animationData, configFilePath);
}

KTAnimationData* KTArmatureDataManager::getAnimationData(const char* id)
{
    return static_cast<KTAnimationData*>(lookUp(m_animationDatas, id));
}

void KTArmatureDataManager::removeAnimationData(const char* id)
{
    removeFrom(m_animationDatas, orEmpty(id));
}

void KTArmatureDataManager::addTextureData(const char* id, KTTextureData* textureData, const char* configFilePath)
{
    store(m_textureDatas, &ArmatureFileInfo::textureNames, id, textureData, configFilePath);
}

KTTextureData* KTArmatureDataManager::getTextureData(const char* id)
{
    return static_cast<KTTextureData*>(lookUp(m_textureDatas, id));
}

void KTArmatureDataManager::removeTextureData(const char* id)
{
    removeFrom(m_textureDatas, orEmpty(id));
}

ArmatureFileInfo& KTArmatureDataManager::getFileInfo(const char* configFilePath)
{
    // Indexing makes the missing record. std::map does not move its entries, so the reference
    // stays good while other paths are added and ends when this record is erased.
    return m_fileInfos[orEmpty(configFilePath)];
}

void KTArmatureDataManager::addFileInfo(const char* configFilePath)
{
    getFileInfo(configFilePath);
}

void KTArmatureDataManager::addArmatureFileInfo(const char* configFilePath)
{
    addFileInfo(configFilePath);
    // One flag serves the whole manager and keeps the value of the latest load call. It is set
    // before the reader is called, so that parsing finds it in place.
    m_autoLoadSpriteFile = true;
    KTDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
}

void KTArmatureDataManager::addArmatureFileInfo(const char* imagePath, const char* plistPath,
                                                const char* configFilePath)
{
    addFileInfo(configFilePath);
    // Cleared because the caller names the sheet, which is loaded below once the file is parsed.
    m_autoLoadSpriteFile = false;
    KTDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void KTArmatureDataManager::addArmatureFileInfoAsync(const char* configFilePath, KTObject* target,
                                                     SEL_SCHEDULE selector)
{
    addFileInfo(configFilePath);
    m_autoLoadSpriteFile = true;
    KTDataReaderHelper::sharedDataReaderHelper()->addDataFromFileAsync("", "", configFilePath, target, selector);
}

void KTArmatureDataManager::addArmatureFileInfoAsync(const char* imagePath, const char* plistPath,
                                                     const char* configFilePath, KTObject* target,
                                                     SEL_SCHEDULE selector)
{
    addFileInfo(configFilePath);
    m_autoLoadSpriteFile = false;
    KTDataReaderHelper::sharedDataReaderHelper()->addDataFromFileAsync(imagePath, plistPath, configFilePath, target,
                                                                      selector);
}

void KTArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, const char* imagePath,
                                                   const char* configFilePath)
{
    // Listed in the record so that removeArmatureFileInfo() can take these frames out again.
    getFileInfo(configFilePath).plistFiles.push_back(orEmpty(plistPath));
    KTSpriteFrameCacheHelper::sharedSpriteFrameCacheHelper()->addSpriteFrameFromFile(plistPath, imagePath);
}

void KTArmatureDataManager::removeArmatureFileInfo(const char* configFilePath)
{
    // A copy, because the argument may point into the key of the very record erased below
    // (getFileInfos() exposes the keys) and the path is needed once more after that.
    const std::string path = orEmpty(configFilePath);
    const auto found = m_fileInfos.find(path);
    if (found != m_fileInfos.end()) {
        const ArmatureFileInfo& info = found->second;
        for (const std::string& name : info.armatureNames)
            removeFrom(m_armatureDatas, name);
        for (const std::string& name : info.animationNames)
            removeFrom(m_animationDatas, name);
        for (const std::string& name : info.textureNames)
            removeFrom(m_textureDatas, name);
        for (const std::string& plist : info.plistFiles)
            KTSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plist.c_str());
        // Erased only after the loops, since info refers into this record.
        m_fileInfos.erase(found);
    }
    // Done even without a record, so a path known only to the reader is forgotten as well.
    KTDataReaderHelper::sharedDataReaderHelper()->removeConfigFile(path.c_str());
}

} // namespace kite::extension

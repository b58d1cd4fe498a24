#pragma once
// Fixture of the armature reader tests: armature documents written into the
// scratch folder (the search path), JSON ones beside their .csb twins, and
// the data manager, reader and caches emptied after each test.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/armature/DataReadContext.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTDataReaderHelper.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTMovementData.h"
#include "kite/editor-support/studio/armature/KTTextureData.h"

#include "core/sprite_nodes/SpriteTestSupport.h"
#include "support/CsbWriter.h"

#include <filesystem>
#include <string>

namespace kite::test {

class ArmatureTest : public SpriteGLTest
{
protected:
    void TearDown() override
    {
        extension::KTArmatureDataManager::purge();
        extension::DictionaryHelper::purgeDictionaryHelper();
        SpriteGLTest::TearDown();
        KTScriptEngineManager::purgeSharedManager();
    }

    static extension::KTArmatureDataManager* manager()
    {
        return extension::KTArmatureDataManager::sharedArmatureDataManager();
    }

    void writeText(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
        writeTextFile(name, text);
    }

    /// Writes name (a .json path) and its .csb twin; the path to load.
    std::string writeDocument(const std::string& name, const std::string& json, bool binary)
    {
        writeText(name, json);
        const std::string twin = name.substr(0, name.rfind('.')) + ".csb";
        writeText(twin, csbFromJson(json));
        return binary ? twin : name;
    }

    /// The frame at index of a bone's track in a movement of an animation.
    static extension::KTFrameData* frameOf(extension::KTAnimationData* animation, const char* movement,
                                           const char* bone, int index)
    {
        return trackOf(animation, movement, bone)->getFrameData(index);
    }
    static extension::KTMovementBoneData* trackOf(extension::KTAnimationData* animation, const char* movement,
                                                  const char* bone)
    {
        return animation->getMovement(movement)->getMovementBoneData(bone);
    }
};

} // namespace kite::test

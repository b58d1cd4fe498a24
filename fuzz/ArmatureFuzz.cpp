// Studio armature files (game folders and hot updates) in their three forms:
// JSON, XML and the binary .csb, picked by the first byte. The data manager
// either stores nothing or armature, animation and texture data; every
// armature stored is then built and its first movement played for a few
// frames, with a headless GL ES 2.0 context current and a sprite sheet of
// the seeds' display names beside the file. Everything goes with the file's
// removal and the frame's end.

#include "FuzzSupport.h"

#include "kite/core/objects/KTDictElement.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"

#include <string>

using namespace kite;
using kite::extension::KTArmature;
using kite::extension::KTArmatureDataManager;

namespace {

/// The sprite sheet the seeds name, with the frames of their displays, and
/// its texture.
bool writeSheet()
{
    const std::string frame = R"(<dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key>
        <string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict>)";
    const std::string sheet = "<plist><dict><key>frames</key><dict><key>body.png</key>" + frame +
                              "<key>arm.png</key>" + frame + "</dict><key>metadata</key><dict><key>format</key>"
                              "<integer>2</integer><key>textureFileName</key><string>hero.png</string></dict>"
                              "</dict></plist>";
    fuzz::writeInput(reinterpret_cast<const uint8_t*>(sheet.data()), sheet.size(), "bundle/hero.plist");
    return fuzz::glContextWithImages({"hero.png"});
}

void play(const char* name)
{
    KTArmature* armature = KTArmature::create(name);
    if (armature == nullptr)
        return;
    armature->onEnter();
    if (armature->getAnimation()->getMovementCount() > 0)
        armature->getAnimation()->playWithIndex(0);
    for (int frame = 0; frame < 4; ++frame)
        armature->update(0.25f);
    armature->boundingBox();
    armature->onExit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = writeSheet();
    if (!ready || size < 1)
        return 0;
    static const char* const names[] = {"hero.ExportJson", "hero.xml", "hero.csb"};
    const char* name = names[data[0] % 3];
    // In the bundle, so that the file may name sprite sheets beside it.
    fuzz::writeInput(data + 1, size - 1, std::string("bundle/") + name);
    KTArmatureDataManager* manager = KTArmatureDataManager::sharedArmatureDataManager();
    manager->addArmatureFileInfo(name);
    int built = 0;
    KTDICT_FOREACH(manager->getArmatureDatas(), element)
    {
        // Bounded: every armature costs a tree of bones.
        if (++built > 4)
            break;
        play(element->getStrKey());
    }
    manager->removeArmatureFileInfo(name);
    KTArmatureDataManager::purge();
    fuzz::endFrame();
    return 0;
}

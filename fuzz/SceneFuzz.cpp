// Studio editor scenes (game folders and downloaded packages): JSON or the
// binary .csb form, picked by bit 0 of the first byte (bit 1 picks the attach
// mode). The reader either refuses the file or builds the node tree with its
// components and triggers; the tree dies at the frame's end and the triggers
// with the manager.

#include "FuzzSupport.h"

#include "kite/editor-support/studio/SceneReader.h"
#include "kite/editor-support/studio/TriggerMng.h"

using kite::extension::SceneReader;
using kite::extension::TriggerMng;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // In the bundle, so that components may name the scene itself (as a
    // layout, an attribute file, a sound...).
    const char* name = data[0] % 2 == 0 ? "scene.json" : "scene.csb";
    kite::fuzz::writeInput(data + 1, size - 1, std::string("bundle/") + name);
    SceneReader* reader = SceneReader::sharedSceneReader();
    reader->createNodeWithSceneFile(name, data[0] / 2 % 2);
    reader->getNodeByTag(1);
    TriggerMng::destroyInstance();
    kite::fuzz::endFrame();
    return 0;
}

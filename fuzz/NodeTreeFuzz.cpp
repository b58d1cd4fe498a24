// Studio node files (the timeline editor's trees, from game folders and hot
// updates) through the node reader: sprite sheets, nodes, sprites, particle
// systems, widgets and further node files. The reader either refuses the
// file (null) or builds a tree (a headless GL ES 2.0 context current, the
// images the seeds name in the bundle), which enters and leaves the stage
// once; the tree dies at the frame's end, its animation with the timeline
// cache.

#include "FuzzSupport.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/editor-support/studio/timeline/ActionTimelineCache.h"
#include "kite/editor-support/studio/timeline/NodeReader.h"

using studio::timeline::ActionTimelineCache;
using studio::timeline::NodeReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!kite::fuzz::glContextWithImages({"a.png", "b.png", "sheet.png"}))
        return 0;
    // In the bundle, so that the file may name itself (as a node file, a
    // layout, a sprite sheet...).
    kite::fuzz::writeInput(data, size, "bundle/node.json");
    if (kite::KTNode* root = NodeReader::getInstance()->createNode("node.json")) {
        root->onEnter();
        root->onExit();
    }
    ActionTimelineCache::destroyInstance();
    NodeReader::destroyInstance();
    kite::extension::GUIReader::purge();
    kite::fuzz::endFrame();
    return 0;
}

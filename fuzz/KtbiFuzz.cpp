// KiteBuilder documents (.ktbi) from game folders and hot updates: the
// reader either refuses the file (null) or builds a tree whose timelines
// then play for a few frames; everything dies at the frame's end.

#include "FuzzSupport.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/editor-support/builder/KTBReader.h"
#include "kite/editor-support/builder/KTNodeLoaderLibrary.h"

using kite::extension::KTBReader;
using kite::extension::KTNodeLoaderLibrary;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In the bundle, so that a document may embed itself by name.
    kite::fuzz::writeInput(data, size, "bundle/doc.ktbi");
    auto* reader = new KTBReader(KTNodeLoaderLibrary::sharedKTNodeLoaderLibrary());
    kite::KTNode* root = reader->load("doc", nullptr, kite::KTSize(100, 100));
    if (root != nullptr) {
        // Running, so that its actions step.
        root->onEnter();
        for (int frame = 0; frame < 3; ++frame)
            kite::KTDirector::sharedDirector()->getScheduler()->update(0.5f);
        root->onExit();
        root->cleanup();
    }
    reader->release();
    kite::fuzz::endFrame();
    return 0;
}

// Timeline animations of editor node files (hot update delivers them): the
// text becomes an action or a clean refusal, and a clone of the action then
// plays, jumps and loops on a small tagged tree without reaching outside its
// key frames.

#include "kite/core/nodes/KTNode.h"
#include "kite/editor-support/studio/timeline/ActionTimeline.h"
#include "kite/editor-support/studio/timeline/ActionTimelineCache.h"
#include "kite/editor-support/studio/timeline/TimelineActionData.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace studio::timeline;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ActionTimelineCache* cache = ActionTimelineCache::getInstance();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (ActionTimeline* action = cache->loadAnimationActionWithContent("fuzz.json", text)) {
        kite::KTNode* root = kite::KTNode::create();
        for (int tag = 0; tag < 4; ++tag) {
            kite::KTNode* node = kite::KTNode::create();
            node->setUserObject(TimelineActionData::create(tag));
            root->addChild(node);
        }
        ActionTimeline* play = action->clone();
        play->startWithTarget(root);
        play->gotoFrameAndPlay(0);
        for (int step = 0; step < 8; ++step)
            play->step(1.0f / 30);
        play->gotoFrame(-1);
        play->gotoFrame(1 << 30);
    }
    cache->removeAction("fuzz.json");
    kite::fuzz::endFrame();
    return 0;
}

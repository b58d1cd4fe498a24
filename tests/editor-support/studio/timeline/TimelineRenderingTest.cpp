// A node file's animation drawn frame by frame: the action cloned from the
// cache, run on the file's root by the action manager, moves the sprite.

#include "editor-support/studio/timeline/NodeFileTestSupport.h"

#include "kite/core/actions/KTActionManager.h"
#include "kite/editor-support/studio/timeline/ActionTimeline.h"

namespace kite {
namespace {

using studio::timeline::ActionTimeline;
using studio::timeline::ActionTimelineCache;
using studio::timeline::NodeReader;

using StudioTimelineRenderingTest = test::NodeFileTest;

TEST_F(StudioTimelineRenderingTest, ASpriteFollowsItsPositionTimelineFrameByFrame)
{
    const test::RGBA red = {255, 0, 0, 255};
    // The name is joined to the folder of the node file, so the sprite below asks for dot.png
    // alone.
    imageFile("anim/dot.png", 4, 4, red);
    // The sprite moves from x 8 to x 48 over frames 0 to 10, at y 32.
    writeTextFile("anim/walk.json", R"({"textures": [], "texturesPng": [],
        "nodeTree": {"classname": "Node", "options": {"visible": true, "actionTag": 1}, "children": [
            {"classname": "Sprite", "options": {"fileName": "dot.png", "visible": true, "actionTag": 2,
                                                 "x": 8, "y": 32}, "children": []}]},
        "action": {"duration": 10, "speed": 1, "timelines": [{"frameType": "PositionFrame", "actionTag": 2,
            "frames": [{"frameIndex": 0, "x": 8, "y": 32, "tween": true},
                       {"frameIndex": 10, "x": 48, "y": 32, "tween": false}]}]}})");
    KTNode* root = NodeReader::getInstance()->createNode("anim/walk.json");
    ASSERT_NE(root, nullptr);
    ActionTimeline* action = ActionTimelineCache::getInstance()->createAction("anim/walk.json");
    ASSERT_NE(action, nullptr);
    scene->addChild(root);
    root->runAction(action);
    // Without looping the action stops at frame 10, which the last two rounds of the loop depend
    // on.
    action->gotoFrameAndPlay(0, false);
    KTActionManager* manager = KTDirector::sharedDirector()->getActionManager();
    for (int frame = 0; frame <= 12; ++frame) {
        SCOPED_TRACE(frame);
        // Frame 0 is drawn before any update. After that the manager is moved by hand, one
        // sixtieth of a second and so one frame at a time, which keeps the test free of the real
        // clock.
        if (frame > 0)
            manager->update(1.0f / 60);
        // 40 pixels in 10 frames are 4 per frame: frame 5 is at 8 + 4 * 5 = 28. From frame 10 on
        // the sprite holds at 48.
        const int x = 8 + 4 * std::min(frame, 10);
        const test::GLImage image = frameOf([&] { scene->visit(); });
        EXPECT_TRUE(test::pixelNear(image, x, 32, red));
        // The sprite is 4 pixels wide around x, so 3 pixels to either side is already empty. As a
        // step is 4 pixels, being one frame late or early fails these checks.
        EXPECT_TRUE(test::pixelNear(image, x - 3, 32, {0, 0, 0, 0})) << "behind the sprite";
        EXPECT_TRUE(test::pixelNear(image, x + 3, 32, {0, 0, 0, 0})) << "ahead of the sprite";
    }
}

} // namespace
} // namespace kite

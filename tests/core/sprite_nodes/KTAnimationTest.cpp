// Sprite-frame animations: durations and copies, the animation cache and its
// two file formats, the animate action's frame timing on a real sprite, and
// a sprite drawn after it was animated.

#include "kite/core/actions/KTActionManager.h"
#include "kite/core/actions/KTAnimate.h"
#include "kite/core/actions/KTFlipX.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/sprite_nodes/KTAnimation.h"
#include "kite/core/sprite_nodes/KTAnimationCache.h"
#include "kite/core/sprite_nodes/KTAnimationFrame.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

#include "SpriteTestSupport.h"

#include <filesystem>

namespace kite {
namespace {

using test::makePixels;
using test::plistArray;
using test::plistBool;
using test::plistDict;
using test::plistDocument;
using test::plistInteger;
using test::plistKey;
using test::plistReal;
using test::plistString;
using test::RGBA;

/// The colour of frame i of the strip.
const RGBA kColours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

// Fixture for animations over a strip of four solid-coloured frames. strip() makes the frames and
// caches them by name, arrayOf() packs them for the animation factories, and shown() tells which
// of them a sprite displays, so that timing can be checked without drawing.
class KTAnimationTest : public test::SpriteGLTest
{
protected:
    void TearDown() override
    {
        // The animation cache is shared by the whole process, so an animation left in it would be
        // found by the next test. It is dropped while the base fixture is still up.
        KTAnimationCache::purgeSharedAnimationCache();
        test::SpriteGLTest::TearDown();
    }

    /// Four 4 x 4 solid frames side by side, cached as "f0".."f3"; the frames.
    std::vector<KTSpriteFrame*> strip()
    {
        // Four columns share a colour: x = 9 gives 9 / 4 = 2, the blue frame.
        KTTexture2D* tex = texture(makePixels(16, 4, [](int x, int) { return kColours[x / 4]; }));
        std::vector<KTSpriteFrame*> frames;
        for (int i = 0; i < 4; ++i) {
            frames.push_back(KTSpriteFrame::createWithTexture(tex, KTRect(4.0f * i, 0, 4, 4)));
            // The animation files written by the tests refer to the frames by these names.
            KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frames.back(), ("f" + std::to_string(i)).c_str());
        }
        return frames;
    }

    static KTArray* arrayOf(const std::vector<KTSpriteFrame*>& frames)
    {
        KTArray* array = KTArray::create();
        for (KTSpriteFrame* f : frames)
            array->addObject(f);
        return array;
    }

    /// The index of the strip frame the sprite shows, or -1.
    static int shown(KTSprite* sprite, const std::vector<KTSpriteFrame*>& frames)
    {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i]))
                return int(i);
        // -1 is also the answer for a sprite showing the whole strip, whose rectangle matches none
        // of the frames.
        return -1;
    }

    // Fetches the shared cache anew on each call, because a pointer kept across a purge would be
    // stale.
    KTAnimationCache* cache() { return KTAnimationCache::sharedAnimationCache(); }
};

TEST_F(KTAnimationTest, DurationsLoopsAndCopies)
{
    const std::vector<KTSpriteFrame*> frames = strip();
    EXPECT_FLOAT_EQ(KTAnimation::createWithSpriteFrames(arrayOf({frames[0], frames[1], frames[2]}), 0.1f)->getDuration(),
                    0.3f);
    EXPECT_EQ(KTAnimation::create()->getLoops(), 1u);

    KTArray* units = KTArray::create();
    // Delays of 1, 2 and 3 units make 6 units of 0.1 s, so one loop lasts 0.6 s. The action covers
    // both loops and lasts 1.2 s.
    for (int i = 0; i < 3; ++i) {
        auto* frame = new KTAnimationFrame();
        frame->initWithSpriteFrame(frames[i], float(i + 1), nullptr);
        units->addObject(frame);
        // The array holds its own reference, so the one that came from new is given up here.
        frame->release();
    }
    KTAnimation* animation = KTAnimation::create(units, 0.1f, 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    EXPECT_FLOAT_EQ(KTAnimate::create(animation)->getDuration(), 1.2f);

    auto* copy = static_cast<KTAnimation*>(animation->copy());
    // The copy must have frame objects of its own: writing 9 units into its first frame leaves 1
    // in the original's.
    static_cast<KTAnimationFrame*>(copy->getFrames()->objectAtIndex(0))->setDelayUnits(9);
    EXPECT_FLOAT_EQ(static_cast<KTAnimationFrame*>(animation->getFrames()->objectAtIndex(0))->getDelayUnits(), 1);
    copy->release();

    // Elements that are not sprite frames are skipped.
    KTArray* mixed = arrayOf({frames[0]});
    // An array object stands for an element of the wrong type. The animation ends up with one
    // frame, not with a hole or a second one.
    mixed->addObject(KTArray::create());
    EXPECT_EQ(KTAnimation::createWithSpriteFrames(mixed, 0.1f)->getFrames()->count(), 1u);
    EXPECT_EQ(KTAnimate::create(nullptr), nullptr);
}

TEST_F(KTAnimationTest, AnimateShowsEachFrameAtItsShareOfALoop)
{
    const std::vector<KTSpriteFrame*> frames = strip();
    KTAnimation* animation = KTAnimation::createWithSpriteFrames(arrayOf(frames), 0.25f);
    // Two loops of four frames split the action into eight equal shares. update() takes the
    // fraction of the whole action, so 1/8 starts frame 1, 4/8 starts the second loop at frame 0,
    // and 1.0 stays on the last frame instead of wrapping round.
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    // The sprite begins with a frame 16 wide over the whole strip. It equals none of the four, so
    // the restored original can be told from an animation frame.
    KTSprite* sprite = KTSprite::createWithSpriteFrame(KTSpriteFrame::createWithTexture(frames[0]->getTexture(),
                                                                                          KTRect(0, 0, 16, 4)));
    KTAnimate* animate = KTAnimate::create(animation);
    animate->startWithTarget(sprite);

    const std::pair<float, int> steps[] = {{0.0f, 0}, {1.0f / 8, 1}, {2.0f / 8, 2}, {3.0f / 8, 3}, {4.0f / 8, 0},
                                           {5.0f / 8, 1}, {1.0f, 3}};
    for (const auto& [t, frame] : steps) {
        animate->update(t);
        EXPECT_EQ(shown(sprite, frames), frame) << "t = " << t;
    }
    animate->stop();
    EXPECT_EQ(shown(sprite, frames), -1) << "the original frame is back";
    EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, 16);

    // Reversing turns the frame order to 3, 2, 1, 0 with the same shares, so 1/8 gives frame 2.
    KTFiniteTimeAction* back = KTAnimate::create(animation)->reverse();
    back->startWithTarget(sprite);
    back->update(0.0f);
    EXPECT_EQ(shown(sprite, frames), 3);
    back->update(1.0f / 8);
    EXPECT_EQ(shown(sprite, frames), 2);
}

TEST_F(KTAnimationTest, AnAnimatedSpriteDrawsItsSecondFrame)
{
    const std::vector<KTSpriteFrame*> frames = strip();
    KTSprite* sprite = KTSprite::createWithSpriteFrame(frames[0]);
    // With the anchor at the origin the 4 x 4 frame covers pixels 0 to 3, so pixel (2, 2) lies
    // inside it.
    sprite->setAnchorPoint(KTPointZero);
    KTNode* root = KTNode::create();
    root->addChild(sprite);
    // No scene is run here, so the test enters the tree itself, and leaves and cleans it up at the
    // end.
    root->onEnter();
    sprite->runAction(KTAnimate::create(KTAnimation::createWithSpriteFrames(arrayOf({frames[0], frames[1]}), 0.1f)));
    KTActionManager* manager = KTDirector::sharedDirector()->getActionManager();
    manager->update(0.0f);
    EXPECT_TRUE(test::pixelNear(render(root), 2, 2, kColours[0], 1));
    // 0.15 s of the 0.2 s animation is a fraction of 0.75, well inside the second frame's half.
    manager->update(0.15f);
    EXPECT_TRUE(test::pixelNear(render(root), 2, 2, kColours[1], 1));
    root->onExit();
    root->cleanup();
}

TEST_F(KTAnimationTest, SpritesTakeFramesOfCachedAnimationsByName)
{
    const std::vector<KTSpriteFrame*> frames = strip();
    cache()->addAnimation(KTAnimation::createWithSpriteFrames(arrayOf(frames), 0.1f), "walk");
    KTSprite* sprite = KTSprite::createWithSpriteFrame(frames[0]);
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    EXPECT_EQ(shown(sprite, frames), 2);
    // One past the last frame, a negative index, an unknown name and a null name must leave the
    // sprite on the frame it shows.
    for (const auto& [name, index] : std::vector<std::pair<const char*, int>>{{"walk", 4}, {"walk", -1}, {"run", 0},
                                                                               {nullptr, 0}}) {
        sprite->setDisplayFrameWithAnimationName(name, index);
        EXPECT_EQ(shown(sprite, frames), 2) << (name ? name : "null") << " " << index;
    }
    cache()->removeAnimationByName("walk");
    EXPECT_EQ(cache()->animationByName("walk"), nullptr);
}

TEST_F(KTAnimationTest, TheCacheReadsBothFileFormats)
{
    // Called for its side effect: the files below name f0, f1 and f2, which must be in the sprite
    // frame cache.
    strip();
    const std::string v1Frames = plistKey("frames", plistArray(plistString("f0") + plistString("f1")));
    // Version 2 describes a frame by a dictionary with its own delay and user data, where version
    // 1 lists bare names.
    const std::string v2Frame = plistDict(plistKey("spriteframe", plistString("f2")) +
                                          plistKey("delayUnits", plistReal(2)) +
                                          plistKey("notification", plistDict(plistKey("hit", plistBool(true)))));
    // One file and what the cache should make of it. Where found is false, loops and frames are
    // not looked at.
    struct Case
    {
        const char* name;
        std::string root;
        bool found;
        unsigned int loops;
        unsigned int frames;
    };
    // The versions differ on unknown frames: version 1 drops the animation, while version 2 keeps
    // it with no frames. Properties without a format load nothing. In version 2 missing loops mean
    // 1, but a written 0 stays 0.
    const Case cases[] = {
        {"version 1 without properties",
         plistKey("animations", plistDict(plistKey("a", plistDict(v1Frames + plistKey("delay", plistReal(0.5f)))))),
         true, 1, 2},
        {"version 1 of unknown frames",
         plistKey("animations", plistDict(plistKey("a", plistDict(plistKey("frames", plistArray(plistString("x"))))))),
         false, 0, 0},
        {"properties without format", plistKey("properties", plistDict("")) +
                                          plistKey("animations", plistDict(plistKey("a", plistDict(v1Frames)))),
         false, 0, 0},
        {"version 2 without loops",
         plistKey("properties", plistDict(plistKey("format", plistInteger(2)))) +
             plistKey("animations", plistDict(plistKey("a", plistDict(plistKey("frames", plistArray(v2Frame)))))),
         true, 1, 1},
        {"version 2 with 0 loops",
         plistKey("properties", plistDict(plistKey("format", plistInteger(2)))) +
             plistKey("animations", plistDict(plistKey("a", plistDict(plistKey("loops", plistInteger(0)) +
                                                                       plistKey("frames", plistArray(v2Frame)))))),
         true, 0, 1},
        {"version 2 of unknown frames",
         plistKey("properties", plistDict(plistKey("format", plistInteger(2)))) +
             plistKey("animations",
                      plistDict(plistKey("a", plistDict(plistKey("frames", plistArray(plistDict(
                                                                           plistKey("spriteframe", plistString("x"))))))))),
         true, 1, 0},
    };
    for (const Case& c : cases) {
        // The cases use the same animation name, so one left from the case before would hide a
        // failed load. The sprite frames live in another cache and survive this.
        KTAnimationCache::purgeSharedAnimationCache();
        writeTextFile("anims.plist", plistDocument(c.root));
        cache()->addAnimationsWithFile("anims.plist");
        KTAnimation* a = cache()->animationByName("a");
        ASSERT_EQ(a != nullptr, c.found) << c.name;
        if (a == nullptr)
            continue;
        EXPECT_EQ(a->getLoops(), c.loops) << c.name;
        EXPECT_EQ(a->getFrames()->count(), c.frames) << c.name;
    }
    KTAnimation* v2 = nullptr;
    // Loads the version 2 file without loops again. There is no purge this time, so it must
    // replace the frameless animation "a" of the last case, or there would be no first frame to
    // read.
    writeTextFile("anims.plist", plistDocument(cases[3].root));
    cache()->addAnimationsWithFile("anims.plist");
    v2 = cache()->animationByName("a");
    auto* frame = static_cast<KTAnimationFrame*>(v2->getFrames()->objectAtIndex(0));
    EXPECT_FLOAT_EQ(frame->getDelayUnits(), 2);
    // The user info comes from the frame's "notification" dictionary.
    ASSERT_NE(frame->getUserInfo(), nullptr);

    // A missing file and one cut off in the middle of a key must be survived. Getting to the end
    // of the test is the check.
    cache()->addAnimationsWithFile("missing.plist");
    writeTextFile("broken.plist", "<plist><dict><key>animations");
    cache()->addAnimationsWithFile("broken.plist");
}

TEST_F(KTAnimationTest, SheetsNamedByAnAnimationFileAreFoundBesideIt)
{
    // The folder must exist before files can be written into it.
    std::filesystem::create_directories(folder.file("anim"));
    writePngFile("anim/sheet.png", makePixels(8, 8, test::gradient));
    // The sheet names no texture in its metadata, so the image is written beside it under the same
    // base name.
    writeTextFile("anim/sheet.plist",
                  plistDocument(plistKey("frames", plistDict(plistKey("s0", plistDict(plistKey(
                                                                              "frame", plistString("{{0,0},{4,4}}")))))) +
                                plistKey("metadata", plistDict(plistKey("format", plistInteger(2))))));
    // The animation file names the sheet without a folder. The sheet lies in anim/, so the name
    // has to be resolved from the animation file's own place.
    writeTextFile("anim/anims.plist",
                  plistDocument(plistKey("properties", plistDict(plistKey("format", plistInteger(1)) +
                                                                 plistKey("spritesheets",
                                                                          plistArray(plistString("sheet.plist"))))) +
                                plistKey("animations", plistDict(plistKey("a", plistDict(plistKey(
                                                                              "frames", plistArray(plistString("s0")))))))));
    cache()->addAnimationsWithFile("anim/anims.plist");
    ASSERT_NE(cache()->animationByName("a"), nullptr);
    EXPECT_EQ(cache()->animationByName("a")->getFrames()->count(), 1u);
}

TEST_F(KTAnimationTest, SpriteOnlyActionsLeaveOtherNodesAlone)
{
    const std::vector<KTSpriteFrame*> frames = strip();
    KTNode* plain = KTNode::create();
    KTFlipX* flip = KTFlipX::create(true);
    // These actions work on sprites, so a plain node must pass through start, update and stop
    // untouched.
    flip->startWithTarget(plain);
    flip->update(1);
    KTAnimate* animate = KTAnimate::create(KTAnimation::createWithSpriteFrames(arrayOf(frames), 0.1f));
    animate->startWithTarget(plain);
    animate->update(0.5f);
    animate->stop();

    KTSprite* sprite = KTSprite::createWithSpriteFrame(frames[0]);
    // The same flip action then works on a sprite, which shows that it was the plain node that
    // made it do nothing before.
    flip->startWithTarget(sprite);
    flip->update(1);
    EXPECT_TRUE(sprite->isFlipX());
}

} // namespace
} // namespace kite

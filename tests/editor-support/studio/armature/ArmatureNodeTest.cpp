// Bones, their displays and the armature node: poses, colours, display
// switching and lookup, skins, the bone tree, the node's size and hit test,
// and the decisions on untrusted files.

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/editor-support/studio/armature/KTBatchNode.h"
#include "kite/editor-support/studio/armature/KTDisplayManager.h"
#include "kite/editor-support/studio/armature/KTSkin.h"
#include "kite/editor-support/studio/armature/KTTextureData.h"
#include "kite/editor-support/studio/armature/KTTween.h"

#include "ArmatureRuntimeSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kite::test {
namespace {

using namespace extension;

using ArmatureNodeTest = ArmatureRuntimeTest;

// The bone's animated pose is relative to the bind pose, and no movement is playing. The composed
// pose must therefore equal the bind pose, scales included.
TEST_F(ArmatureNodeTest, ABoneOfCombinedDataAtTheRelativeZeroPoseShowsItsBindPose)
{
    KTArmatureData* data = armatureData("statue", 0.3f);
    KTBoneData* bind = bone(data, "head", 10, 20, {"red.png"});
    bind->skewX = 0.25f;
    bind->skewY = -0.25f;
    bind->scaleX = 2;
    bind->scaleY = 3;
    KTArmature* armature = KTArmature::create("statue");
    KTBone* head = armature->getBone("head");

    // Recomposing again and again must not add the bind pose twice.
    for (int i = 0; i < 3; ++i) {
        // Without the mark an update may reuse the last result and the repetition would prove
        // nothing. A bind pose added twice would show as x = 20.
        head->setTransformDirty(true);
        armature->update(0);
        const KTBaseData* world = head->getWorldInfo();
        EXPECT_FLOAT_EQ(world->x, 10);
        EXPECT_FLOAT_EQ(world->y, 20);
        EXPECT_FLOAT_EQ(world->skewX, 0.25f);
        EXPECT_FLOAT_EQ(world->skewY, -0.25f);
        EXPECT_FLOAT_EQ(world->scaleX, 2);
        EXPECT_FLOAT_EQ(world->scaleY, 3);
    }
}

TEST_F(ArmatureNodeTest, DisplayColourIsTheBonesColourTimesTheKeyFramesClamped)
{
    KTArmatureData* data = armatureData("ghost");
    bone(data, "sheet", 0, 0, {"white.png"});
    KTMovementData* fade = movement("ghost", "fade", 2, 0, 2, true);
    KTMovementBoneData* sheetTrack = track(fade, "sheet", {{0}});
    // The key frame sets just its alpha; red, green and blue stay 255. The armature's colour thus
    // comes through unchanged, while the opacity becomes 255 * 128 / 255 = 128.
    sheetTrack->getFrameData(0)->hasColor = true;
    sheetTrack->getFrameData(0)->a = 128;
    KTArmature* armature = KTArmature::create("ghost");
    armature->setColor({255, 128, 0});
    armature->getAnimation()->play("fade");
    // The display gets its colour while the armature updates, so one step has to pass before it is
    // read.
    step(armature, 1);

    KTNode* display = armature->getBone("sheet")->getDisplayRenderNode();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getColor().r, 255);
    EXPECT_EQ(display->getColor().g, 128);
    EXPECT_EQ(display->getColor().b, 0);
    EXPECT_EQ(display->getOpacity(), 128);

    // Channels beyond the range (an overshooting curve) do not wrap.
    KTBone* sheet = armature->getBone("sheet");
    // Written straight into the tween data, and applied with updateColor() instead of a step,
    // which would tween fresh values over them. Wrapped to a byte, 400 would read 144 and -20
    // would read 236.
    sheet->getTweenData()->r = 400;
    sheet->getTweenData()->a = -20;
    sheet->updateColor();
    EXPECT_EQ(display->getColor().r, 255);
    EXPECT_EQ(display->getOpacity(), 0);
}

TEST_F(ArmatureNodeTest, SpriteDisplaysFindTheirFrameAndTextureDataByName)
{
    // The frame is cached with its extension while the texture data below is registered without
    // one. The bone's display names match neither form exactly.
    KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        KTSpriteFrame::createWithTexture(sheet, KTRect(0, 0, 8, 8)), "hero/arm.png");
    auto* textureData = new KTTextureData();
    textureData->name = "hero/arm";
    textureData->pivotX = 0.25f;
    textureData->pivotY = 0.75f;
    manager()->addTextureData("hero/arm", textureData);
    // The manager holds its own reference, so the one from new is given up here.
    textureData->release();

    KTArmatureData* data = armatureData("hero");
    // Three kinds of name: one with another extension, one with none, and one that no frame
    // answers to.
    bone(data, "arm", 0, 0, {"hero/arm.jpg", "red", "missing.png"});
    KTArmature* armature = KTArmature::create("hero");
    KTBone* arm = armature->getBone("arm");

    arm->changeDisplayWithIndex(0, false);
    auto* skin = dynamic_cast<KTSkin*>(arm->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    // The ".jpg" was exchanged for ".png" to find the frame. Its pivots then came from the texture
    // data named "hero/arm", without the extension.
    EXPECT_EQ(skin->getDisplayName(), "hero/arm.png");
    EXPECT_FLOAT_EQ(skin->getAnchorPoint().x, 0.25f);
    EXPECT_FLOAT_EQ(skin->getAnchorPoint().y, 0.75f);

    arm->changeDisplayWithIndex(1, false);
    ASSERT_NE(arm->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(static_cast<KTSkin*>(arm->getDisplayRenderNode())->getDisplayName(), "red.png");

    arm->changeDisplayWithIndex(2, false); // no such frame: nothing shown
    EXPECT_EQ(arm->getDisplayRenderNode(), nullptr);
    // Type 3 is also what a plain KTDisplayData starts with: no display of a known kind.
    EXPECT_EQ(arm->getDisplayRenderNodeType(), 3);
}

TEST_F(ArmatureNodeTest, ASkinsTransformIsItsBonesWheneverRead)
{
    // The bone's update leaves the skin alone; whatever reads the skin's
    // transform after it (the draw, boxes, a script) gets the new pose.
    bone(armatureData("slider"), "body", 0, 0, {"red.png"});
    // The key frames put x at 0 and, nine frames later, at 18, so the bone moves on at each step
    // taken below.
    track(movement("slider", "slide", 10, 0, 10, true), "body", {{0}, {9, 18}});
    KTArmature* armature = KTArmature::create("slider");
    KTBone* body = armature->getBone("body");
    auto* skin = dynamic_cast<KTSkin*>(body->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    armature->getAnimation()->play("slide");
    step(armature, 1);
    // The skin's own place on its bone (its anchor) stays between them.
    const float offset = skin->nodeToParentTransform().tx - body->nodeToArmatureTransform().tx;
    for (int i = 0; i < 3; ++i) {
        const float before = body->nodeToArmatureTransform().tx;
        step(armature, 1);
        const float boneX = body->nodeToArmatureTransform().tx;
        // Makes sure the bone really moved; on a standing bone a stale skin transform would pass
        // the next check too.
        EXPECT_GT(boneX, before);
        EXPECT_FLOAT_EQ(skin->nodeToParentTransform().tx, boneX + offset);
        // The world transform must be built from the fresh parent transform as well, not from an
        // older cached one.
        EXPECT_FLOAT_EQ(skin->nodeToWorldTransform().tx,
                        KTAffineTransformConcat(skin->nodeToParentTransform(), armature->nodeToWorldTransform()).tx);
    }
}

TEST_F(ArmatureNodeTest, AForcedDisplayOutlastsKeyFramesUntilUnforced)
{
    KTArmatureData* data = armatureData("blinker");
    bone(data, "eye", 0, 0, {"red.png", "green.png"});
    track(movement("blinker", "blink", 4, 0, 4, true), "eye", {{0, 0, 0, 0}, {2, 0, 0, 0}});
    KTArmature* armature = KTArmature::create("blinker");
    KTBone* eye = armature->getBone("eye");
    armature->getAnimation()->play("blink");

    // Both key frames show display 0; five frames pass both of them.
    eye->changeDisplayWithIndex(1, true);
    step(armature, 5, 1.0f / 60);
    EXPECT_EQ(eye->getDisplayManager()->getCurrentDisplayIndex(), 1);

    // Choosing the same index without force lifts the hold but switches nothing at once. Display 1
    // stays until the next key frame asks for display 0.
    eye->changeDisplayWithIndex(1, false);
    step(armature, 2, 1.0f / 60); // reaches the key frame at 2
    EXPECT_EQ(eye->getDisplayManager()->getCurrentDisplayIndex(), 0);
}

TEST_F(ArmatureNodeTest, AParticleDisplayRestartsEachTimeItIsShown)
{
    KTArmatureData* data = armatureData("torch");
    bone(data, "flame", 0, 0, {"red.png"});
    KTArmature* armature = KTArmature::create("torch");
    KTBone* flame = armature->getBone("flame");
    KTParticleSystemQuad* particles = KTParticleSystemQuad::createWithTotalParticles(8);
    flame->addDisplay(particles, 1);
    // The particle system hangs on the armature node, not on the bone whose display it is.
    EXPECT_EQ(particles->getParent(), armature);

    // The second round covers coming back to a system that has been shown before.
    for (int round = 0; round < 2; ++round) {
        // Stopped first, so that being active afterwards can only come from the switch back to
        // display 1. Going through display 0 makes that a real change of display.
        particles->stopSystem();
        flame->changeDisplayWithIndex(0, false);
        flame->changeDisplayWithIndex(1, false);
        EXPECT_TRUE(particles->isActive()) << round;
        EXPECT_EQ(flame->getDisplayRenderNodeType(), 2);
    }
}

TEST_F(ArmatureNodeTest, SkinDataSkewsBecomeRotations)
{
    KTSkin* skin = KTSkin::createWithSpriteFrameName("red.png");
    ASSERT_NE(skin, nullptr);
    KTBaseData pose;
    pose.skewX = 0.5f;
    pose.skewY = -0.5f;
    pose.x = 3;
    skin->setSkinData(pose);
    // 0.5 radians are 28.64789 degrees. The y skew changes its sign on the way, so opposite skews
    // become two equal rotations.
    EXPECT_NEAR(skin->getRotationX(), 28.64789f, 1e-4);
    EXPECT_NEAR(skin->getRotationY(), 28.64789f, 1e-4);
    EXPECT_FLOAT_EQ(skin->getPositionX(), 3);
    // An unknown frame name gives null, not a skin without a picture.
    EXPECT_EQ(KTSkin::createWithSpriteFrameName("nothing.png"), nullptr);
}

// The fallback name "new_armature" is registered with the manager for both the armature data and
// the animation data, and the node uses those very objects. A lookup by that name returns what the
// node holds.
TEST_F(ArmatureNodeTest, CreateWithoutANameRegistersAnEmptyArmature)
{
    KTArmature* armature = KTArmature::create();
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "new_armature");
    EXPECT_EQ(armature->getBoneDic()->count(), 0u);
    EXPECT_EQ(manager()->getArmatureData("new_armature"), armature->getArmatureData());
    EXPECT_EQ(manager()->getAnimationData("new_armature"), armature->getAnimation()->getAnimationData());
}

TEST_F(ArmatureNodeTest, ArmaturesWithoutDataAreRefusedAndWithoutAnimationsStandStill)
{
    EXPECT_EQ(KTArmature::create("nobody"), nullptr);

    // Built by hand and without any animation data for "mute"; that absence is what the rest of
    // the test is about.
    auto* data = new KTArmatureData();
    data->name = "mute";
    manager()->addArmatureData("mute", data);
    data->release();
    bone(data, "only", 0, 0, {"red.png"});
    KTArmature* armature = KTArmature::create("mute");
    ASSERT_NE(armature, nullptr);
    // There is nothing to play: the call must return quietly, and the steps after it must run with
    // no current movement.
    armature->getAnimation()->play("anything");
    step(armature, 3);
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 0);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ArmatureNodeTest, BonesMeetTheirParentsFirstAndLoopsBecomeTopBones)
{
    KTArmatureData* data = armatureData("tangle");
    // Creating "hand" needs "arm", which needs "body", so parents have to be built on demand and
    // not in file order.
    bone(data, "hand", 0, 0, {}, "arm"); // its parent comes later in the file
    bone(data, "arm", 5, 0, {}, "body");
    bone(data, "body", 1, 0);
    bone(data, "ping", 0, 0, {}, "pong"); // a loop
    bone(data, "pong", 0, 0, {}, "ping");
    bone(data, "self", 0, 0, {}, "self");
    KTArmature* armature = KTArmature::create("tangle");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBone("hand")->getParentBone(), armature->getBone("arm"));
    EXPECT_EQ(armature->getBone("arm")->getParentBone(), armature->getBone("body"));
    // The offsets add up along the chain: 0 + 5 + 1 = 6. That also shows the parents were composed
    // before the child.
    EXPECT_FLOAT_EQ(armature->getBone("hand")->getWorldInfo()->x, 6);
    int topBones = 0;
    // Each comparison adds 1 for a bone without a parent. "self" is one, and of "ping" and "pong"
    // exactly one is, whichever was reached first.
    for (const char* name : {"ping", "pong", "self"})
        topBones += armature->getBone(name)->getParentBone() == nullptr;
    EXPECT_EQ(topBones, 2); // one of the loop hangs below the other
}

TEST_F(ArmatureNodeTest, TheBoneTreeCanBeRearranged)
{
    KTArmatureData* data = armatureData("tree");
    bone(data, "root", 10, 0);
    bone(data, "branch", 1, 0, {}, "root");
    bone(data, "leaf", 1, 0, {}, "branch");
    KTArmature* armature = KTArmature::create("tree");
    KTBone* branch = armature->getBone("branch");
    KTBone* leaf = armature->getBone("leaf");

    // Detached from its parent without a new one, a bone keeps updating.
    armature->changeBoneParent(leaf, nullptr);
    EXPECT_EQ(leaf->getParentBone(), nullptr);
    // Marked dirty so that the update recomposes the bone under its new parent.
    leaf->setTransformDirty(true);
    armature->update(0);
    EXPECT_FLOAT_EQ(leaf->getWorldInfo()->x, 1);

    armature->changeBoneParent(leaf, "branch");
    EXPECT_EQ(leaf->getParentBone(), branch);
    leaf->setTransformDirty(true);
    armature->update(0);
    // The whole chain counts again: 10 + 1 + 1 = 12.
    EXPECT_FLOAT_EQ(leaf->getWorldInfo()->x, 12);

    // A bone cannot go below its own subtree.
    armature->changeBoneParent(branch, "leaf");
    EXPECT_EQ(branch->getParentBone(), nullptr);

    // However the leaf was linked before, it must stand in the child list once.
    branch->addChildBone(leaf);
    EXPECT_EQ(branch->getChildBones()->count(), 1u);
    // Removing a bone cuts its child loose but does not take the child out of the armature: "leaf"
    // is still found, now without a parent.
    armature->removeBone(branch, true);
    EXPECT_EQ(armature->getBone("branch"), nullptr);
    EXPECT_EQ(leaf->getParentBone(), nullptr);
    EXPECT_EQ(armature->getBone("leaf"), leaf);
}

/// Runs a step when a frame event comes.
class FrameListener : public KTObject
{
public:
    // The signature is the one a frame event callback needs; the arguments are ignored and the
    // work is left to step.
    void onFrame(KTBone*, const char*, int, int) { step(); }

    // Must be set before the first event arrives, since calling an empty std::function throws.
    std::function<void()> step;
};

// Shared by the two tests on changing bones in the middle of a walk. Both make the nested
// armature's event fire inside the outer update, then alter a bone that stands on one side or the
// other of "holder".
class ArmatureWalkTest : public ArmatureRuntimeTest
{
protected:
    /// An armature "outer" with the bones named, "holder" (showing the
    /// armature "inner") among them. The inner armature raises a frame event
    /// at its second frame, in its update, which the outer armature's bone
    /// walk runs from the holder's display; the listener hears it.
    KTArmature* armatureWithEventInItsWalk(std::initializer_list<const char*> bones, FrameListener& listener)
    {
        KTArmatureData* inner = armatureData("inner");
        bone(inner, "hand", 0, 0, {"red.png"});
        track(movement("inner", "cut", 10, 0, 10, true), "hand", {{0}, {1, 0, 0, 0, "cut"}, {9}});
        KTArmatureData* outer = armatureData("outer");
        // The order of the names decides which bones the walk has passed when the event comes, so
        // callers choose it on purpose.
        for (const std::string name : bones) {
            if (name == "holder")
                bone(outer, name, 0, 0, {"@inner"});
            else
                bone(outer, name, 1, 0, {"green.png"});
        }
        KTArmature* armature = KTArmature::create("outer");
        KTBone* holder = armature->getBone("holder");
        // Choosing the display is what creates the nested armature; the cast on the next line
        // needs it to be there.
        holder->changeDisplayWithIndex(0, false);
        auto* nested = static_cast<KTArmature*>(holder->getDisplayRenderNode());
        nested->getAnimation()->setFrameEventCallFunc(&listener,
                                                      static_cast<SEL_FrameEventCallFunc>(&FrameListener::onFrame));
        // The inner animation is started directly. The outer armature plays nothing and just
        // passes its updates on.
        nested->getAnimation()->play("cut");
        return armature;
    }
};

// "later" stands after "holder", so it is removed while the walk still has it ahead.
TEST_F(ArmatureWalkTest, ABoneTakenOutDuringTheBonesWalkIsNotUpdatedAfterIt)
{
    FrameListener listener;
    KTArmature* armature = armatureWithEventInItsWalk({"holder", "later"}, listener);
    KTBone* later = armature->getBone("later");
    // Keeps the bone alive beyond its removal, so that its pose can still be read; released at the
    // end.
    later->retain();
    listener.step = [&] { armature->removeBone(later, false); };

    // A position and a dirty mark make a wrong update visible: the bind x of 1 would turn into
    // 101.
    later->setPosition(KTPoint(100, 0));
    later->setTransformDirty(true);
    armature->update(1.0f / 30);
    EXPECT_EQ(armature->getBone("later"), nullptr);
    EXPECT_FLOAT_EQ(later->getWorldInfo()->x, 1); // not moved to 101
    armature->update(1.0f / 30); // the walk goes on over the bones left
    later->release();
}

TEST_F(ArmatureWalkTest, ABoneMarkedDuringTheBonesWalkRecomposesAtTheNextUpdate)
{
    FrameListener listener;
    KTArmature* armature = armatureWithEventInItsWalk({"earlier", "holder"}, listener);
    KTBone* earlier = armature->getBone("earlier");
    // The step marks the bone once and then replaces itself with an empty one. The assignment
    // stands last because it discards the closure that is running, along with what it captured.
    listener.step = [&] {
        earlier->setPosition(KTPoint(100, 0));
        earlier->setTransformDirty(true);
        listener.step = [] {};
    };
    armature->update(1.0f / 30); // the walk is past the earlier bone
    // The walk has passed this bone, so the old pose stays for this update. The mark must not be
    // cleared at the end of the walk, or the move to 100 + 1 = 101 would be lost.
    EXPECT_FLOAT_EQ(earlier->getWorldInfo()->x, 1);
    armature->update(1.0f / 30);
    EXPECT_FLOAT_EQ(earlier->getWorldInfo()->x, 101);
}

TEST_F(ArmatureNodeTest, TheSchedulersLookAheadNeverReadsABoneTakenOutSinceTheLastFrame)
{
    KTArmatureData* data = armatureData("pair");
    bone(data, "a", 0, 0, {"red.png"});
    bone(data, "b", 1, 0, {"green.png"});
    KTNode* root = KTNode::create();
    // The autorelease pool is popped further down, so the root needs a reference of its own, given
    // up on the last line.
    root->retain();
    std::vector<KTArmature*> armatures;
    // Several armatures are needed: the scheduler looks ahead to the last one while the earlier
    // ones are updated.
    for (int i = 0; i < 3; ++i) {
        armatures.push_back(KTArmature::create("pair"));
        root->addChild(armatures.back());
    }
    // Entering the running state is what gets the armatures scheduled; onExit() undoes it before
    // the root is released.
    root->onEnter();
    KTScheduler* scheduler = KTDirector::sharedDirector()->getScheduler();
    scheduler->update(1.0f / 30); // each armature takes its bone list
    // Drops the references the pool still holds. Without this the removed bone would live on and a
    // late read of it would go unnoticed.
    KTPoolManager::sharedPoolManager()->pop();
    KTArmature* last = armatures.back();
    last->removeBone(last->getBone("b"), false); // freed: nothing holds it now
    // Under the address sanitizer a read of the freed bone fails here: the
    // look-ahead reaches the last armature in the other armatures' updates.
    scheduler->update(1.0f / 30);
    EXPECT_EQ(last->getBone("b"), nullptr);
    root->onExit();
    root->release();
}

// Two loops of display names, one direct and one through a second armature. Creation itself
// succeeds in both; just the display that would close the loop stays empty.
TEST_F(ArmatureNodeTest, AnArmatureThatWouldShowItselfGetsNoNode)
{
    KTArmatureData* mirror = armatureData("mirror");
    bone(mirror, "glass", 0, 0, {"@mirror"});
    // Both definitions stand before either armature is created, since "a" needs "b" for its
    // display and "b" refers back to "a".
    KTArmatureData* a = armatureData("a");
    bone(a, "toB", 0, 0, {"@b"});
    KTArmatureData* b = armatureData("b");
    bone(b, "toA", 0, 0, {"@a"});

    KTArmature* armature = KTArmature::create("mirror");
    ASSERT_NE(armature, nullptr);
    armature->getBone("glass")->changeDisplayWithIndex(0, false);
    EXPECT_EQ(armature->getBone("glass")->getDisplayRenderNode(), nullptr);

    KTArmature* outer = KTArmature::create("a");
    ASSERT_NE(outer, nullptr);
    KTBone* toB = outer->getBone("toB");
    toB->changeDisplayWithIndex(0, false);
    auto* inner = dynamic_cast<KTArmature*>(toB->getDisplayRenderNode());
    ASSERT_NE(inner, nullptr);
    inner->getBone("toA")->changeDisplayWithIndex(0, false);
    // The inner "b" sits inside an "a", so its own display of "a" is refused. The outer link stays
    // intact, as the next line checks.
    EXPECT_EQ(inner->getBone("toA")->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(toB->getChildArmature(), inner);
}

/// What the calls of body wrote to the log.
template <typename Body>
std::string logOf(Body body)
{
    // Works because the log goes to standard output. Google Test allows one capture at a time, so
    // body must not call logOf itself.
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

TEST_F(ArmatureNodeTest, ABoneCannotBecomeItsOwnChildOrOneOfItsAncestors)
{
    // root > branch > leaf, and leaf also in the list of other (a bone may
    // sit in two lists), so that root is above other's list too.
    KTBone* root = KTBone::create("root");
    KTBone* branch = KTBone::create("branch");
    KTBone* leaf = KTBone::create("leaf");
    KTBone* other = KTBone::create("other");
    // The calls build one chain: root > branch > leaf > other. Each pair in the table below asks a
    // bone to take itself or one of its ancestors as a child.
    root->addChildBone(branch);
    branch->addChildBone(leaf);
    leaf->addChildBone(other);
    const struct {
        KTBone* parent;
        KTBone* child;
    } cases[] = {{root, root}, {leaf, leaf}, {leaf, root}, {branch, root}, {other, branch}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent->getName() + " < " + c.child->getName());
        KTBone* parentBefore = c.child->getParentBone();
        // The child list is null until a bone gets its first child, which is the case for "other";
        // that counts as 0.
        const unsigned int before = c.parent->getChildBones() != nullptr ? c.parent->getChildBones()->count() : 0;
        EXPECT_NE(logOf([&] { c.parent->addChildBone(c.child); }).find("cannot be a child"), std::string::npos);
        // A refusal must leave both ends alone: the list of the would-be parent and the parent
        // pointer of the child.
        EXPECT_EQ(c.parent->getChildBones() != nullptr ? c.parent->getChildBones()->count() : 0, before);
        EXPECT_EQ(c.child->getParentBone(), parentBefore);
    }
    root->update(0); // the tree walks end
    // The root is not in its own list, so this removes nothing and the count stays at 1.
    root->removeChildBone(root, true);
    EXPECT_EQ(root->getChildBones()->count(), 1u);
    // The recursive removal unlinks the levels below as well: "leaf" loses "branch" and "other"
    // loses "leaf".
    root->removeChildBone(branch, true);
    EXPECT_EQ(leaf->getParentBone(), nullptr);
    EXPECT_EQ(other->getParentBone(), nullptr);
}

TEST_F(ArmatureNodeTest, ParentBonesSetByHandNeitherHangNorBreakRearranging)
{
    KTArmatureData* data = armatureData("hand");
    bone(data, "a", 0, 0);
    bone(data, "b", 0, 0);
    KTArmature* armature = KTArmature::create("hand");
    KTBone* a = armature->getBone("a");
    KTBone* b = armature->getBone("b");
    a->setParentBone(a); // a loop of parent pointers, no list behind it
    // A parent that belongs to no armature and does not list "b" as a child.
    b->setParentBone(KTBone::create("stranger"));
    // Looking for "b" among the ancestors of "a" follows parent pointers, and here "a" is its own
    // parent. The search has to stop by itself.
    armature->changeBoneParent(b, "a");
    EXPECT_EQ(b->getParentBone(), a);
    // "b" now hangs below "a", so this would close a loop. As in the rearranging test, the bone is
    // left without a parent.
    armature->changeBoneParent(a, "b");
    EXPECT_EQ(a->getParentBone(), nullptr);
    armature->update(0);
}

TEST_F(ArmatureNodeTest, ArmaturesCannotBeLinkedToShowThemselves)
{
    KTArmatureData* data = armatureData("ring");
    bone(data, "hook", 0, 0, {"red.png"});
    // Each case links the armatures of a fresh ring (an outer one whose
    // bone "hook" shows an inner one, with its own bone "hook") in a loop.
    const struct {
        const char* what;
        std::function<void(KTArmature* outer, KTArmature* inner)> link;
        const char* log;
    } cases[] = {
        {"parent bone of its own", [](KTArmature* outer, KTArmature*) { outer->setParentBone(outer->getBone("hook")); },
         "cannot be shown by bone"},
        {"parent bone of the inner one",
         [](KTArmature* outer, KTArmature* inner) { outer->setParentBone(inner->getBone("hook")); },
         "cannot be shown by bone"},
        {"showing bone joins the inner one",
         [](KTArmature* outer, KTArmature* inner) { inner->addBone(outer->getBone("hook"), ""); }, "cannot join"},
        {"showing bone set to the inner one",
         [](KTArmature* outer, KTArmature* inner) { outer->getBone("hook")->setArmature(inner); }, "cannot join"},
        {"child armature of its own",
         [](KTArmature* outer, KTArmature*) { outer->getBone("hook")->setChildArmature(outer); }, "cannot show"},
        {"child armature of the inner one's bone",
         [](KTArmature* outer, KTArmature* inner) { inner->getBone("hook")->setChildArmature(outer); },
         "cannot show"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh armatures for each row, so that one attempt cannot influence the next.
        KTArmature* outer = KTArmature::create("ring");
        KTArmature* inner = KTArmature::create("ring");
        KTBone* hook = outer->getBone("hook");
        hook->addDisplay(inner, 1);
        // Showing the inner armature sets the links in both directions: its parent bone becomes
        // "hook", and hook's child armature becomes it.
        hook->changeDisplayWithIndex(1, false);
        ASSERT_EQ(inner->getParentBone(), hook);
        KTBone* innerHook = inner->getBone("hook");
        // The inner bone shows its sprite, so its child armature must be null before the attempt
        // and still be null after it.
        innerHook->changeDisplayWithIndex(0, false);
        EXPECT_NE(logOf([&] { c.link(outer, inner); }).find(c.log), std::string::npos);
        // The four links must look as they did before the refused attempt.
        EXPECT_EQ(outer->getParentBone(), nullptr);
        EXPECT_EQ(hook->getArmature(), outer);
        EXPECT_EQ(hook->getChildArmature(), inner);
        EXPECT_EQ(innerHook->getChildArmature(), nullptr);
        // Nested skins still draw into the outermost armature's atlases.
        EXPECT_EQ(inner->getTexureAtlasWithTexture(sheet), outer->getTexureAtlasWithTexture(sheet));
        // Update and draw both descend into shown armatures; a loop that had slipped through would
        // keep them from ending.
        outer->update(0);
        outer->draw();
    }
}

TEST_F(ArmatureNodeTest, ArmaturesShowingEachOtherStayRefusedAndLoopsEndTheirWalks)
{
    KTArmatureData* data = armatureData("twin");
    bone(data, "hook", 0, 0, {"red.png"});
    KTArmature* a = KTArmature::create("twin");
    KTArmature* x = KTArmature::create("twin");
    x->getBone("hook")->addDisplay(a, 1);
    x->getBone("hook")->changeDisplayWithIndex(1, false);
    // With the outer bone link cut, the displays still tell.
    a->setParentBone(nullptr);
    EXPECT_NE(logOf([&] { a->getBone("hook")->addDisplay(x, 1); }).find("cannot show itself"), std::string::npos);

    // A bone outside the armatures' own links: shown as a child of "a"
    // and hung below its bone, it shows "a".
    KTBone* stray = KTBone::create("stray");
    stray->addDisplay(a, 0);
    stray->changeDisplayWithIndex(0, false);
    // Added as an ordinary child node and not with addBone(), so the membership checks of the
    // armature do not come into play.
    static_cast<KTNode*>(a)->addChild(stray);
    // Now the bones of "a" lead to "stray" and its display leads back to "a". Update and draw meet
    // "a" while it is still busy, log that and skip the inner round.
    a->getBone("hook")->addChildBone(stray);
    EXPECT_NE(logOf([&] { a->update(0); }).find("nested update is skipped"), std::string::npos);
    EXPECT_NE(logOf([&] { a->draw(); }).find("nested draw is skipped"), std::string::npos);
    EXPECT_NE(a->getTexureAtlasWithTexture(sheet), nullptr);
    stray->removeDisplay(0); // the two would keep each other alive
}

TEST_F(ArmatureNodeTest, TheNodeCoversItsBonesWithItsAnchorAtTheirOrigin)
{
    // A 100 x 100 frame anchored at (0.5, 0.2) spans (-50, -20) to (50, 80).
    KTTexture2D* big = texture(makePixels(100, 100, [](int, int) { return kRed; }));
    KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        KTSpriteFrame::createWithTexture(big, KTRect(0, 0, 100, 100)), "big.png");
    // The pivots move the sprite's anchor: 0.5 * 100 = 50 to the left of the origin and 0.2 * 100
    // = 20 below it.
    auto* textureData = new KTTextureData();
    textureData->pivotX = 0.5f;
    textureData->pivotY = 0.2f;
    manager()->addTextureData("big", textureData);
    textureData->release();

    KTArmatureData* data = armatureData("giant");
    bone(data, "torso", 0, 0, {"big.png"});
    track(movement("giant", "stand", 1, 0, 1, true), "torso", {{0}});
    KTArmature* armature = KTArmature::create("giant");
    // The size is known straight after creation, without an update. The anchor is the bones'
    // origin as a fraction of that size: 50 / 100 and 20 / 100.
    EXPECT_FLOAT_EQ(armature->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(armature->getContentSize().height, 100);
    EXPECT_FLOAT_EQ(armature->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(armature->getAnchorPoint().y, 0.2f);
    // At position p the bones' origin is at p.
    armature->setPosition(KTPoint(30, 40));
    const KTAffineTransform t = armature->nodeToParentTransform();
    EXPECT_FLOAT_EQ(t.tx, 30);
    EXPECT_FLOAT_EQ(t.ty, 40);
    const KTRect box = armature->boundingBox();
    // The left edge is 30 - 50 = -20 and the lower edge 40 - 20 = 20.
    EXPECT_FLOAT_EQ(box.origin.x, -20);
    EXPECT_FLOAT_EQ(box.origin.y, 20);
}

/// Three bones, the second over the first and the third apart.
class ArmatureHitTest : public ArmatureRuntimeTest
{
protected:
    void defineStack()
    {
        KTArmatureData* data = armatureData("stack");
        // The last argument rises from 0 to 2 and puts "over" in front of "under", which lies 4
        // units to its left.
        bone(data, "under", 0, 0, {"red.png"}, "", 0);
        bone(data, "over", 4, 0, {"green.png"}, "", 1);
        bone(data, "off", 40, 40, {"blue.png"}, "", 2);
        KTMovementData* pose = movement("stack", "pose", 1, 0, 1, true);
        for (const char* name : {"under", "over", "off"})
            track(pose, name, {{0}});
    }

    /// The bone hit at each point, offset by (dx, dy), of the stack at (20, 20).
    static void expectHits(KTArmature* armature, float dx, float dy)
    {
        // (17, 20) lies on "under" alone, (21, 20) on both of the overlapping bones, and (0, 0) on
        // none. A null name stands for no hit.
        const struct {
            float x, y;
            const char* bone;
        } cases[] = {{17, 20, "under"}, {21, 20, "over"}, {23, 21, "over"}, {0, 0, nullptr}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
            KTBone* hit = armature->getBoneAtPoint(c.x + dx, c.y + dy);
            // A miss is compared as an empty string, so that a null result is never dereferenced.
            EXPECT_EQ(hit != nullptr ? hit->getName() : std::string(), c.bone != nullptr ? c.bone : "");
        }
    }
};

TEST_F(ArmatureHitTest, TheBoneDrawnLaterIsHitFirst)
{
    defineStack();
    KTArmature* armature = KTArmature::create("stack");
    armature->setPosition(KTPoint(20, 20));
    // The hit test follows the drawing order, so the children are sorted before the first query.
    armature->sortAllChildren();
    expectHits(armature, 0, 0);
    armature->getBone("over")->getDisplayManager()->setVisible(false);
    // The same point hit "over" a moment ago. A hidden display must not catch it, and the bone
    // beneath gets the hit.
    EXPECT_EQ(armature->getBoneAtPoint(21, 20), armature->getBone("under"));
}

TEST_F(ArmatureHitTest, BonesUnderABatchNodeAreHitWhereTheyShow)
{
    defineStack();
    KTBatchNode* batch = KTBatchNode::create();
    // The batch node's own offset: the stack now shows at (25, 25), and the points move along by
    // 5.
    batch->setPosition(KTPoint(5, 5));
    KTArmature* armature = KTArmature::create("stack");
    armature->setPosition(KTPoint(20, 20));
    batch->addChild(armature);
    armature->sortAllChildren();
    step(armature, 1, 0); // moves the skins into the batch node's space
    expectHits(armature, 5, 5);
}

} // namespace
} // namespace kite::test

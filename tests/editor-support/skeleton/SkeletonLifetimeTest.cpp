// What the runtime reports to whoever holds its objects by address (the
// script bindings): objects entering and leaving an armature's lists,
// deletions, and the non-owning pointers it clears when their target dies.

#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/ObjectLifetime.h"
#include "kite/editor-support/skeleton/TimelineState.h"

#include "RuntimeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kite {
namespace {

using namespace test;
using skeleton::ObjectLifetime;

// The handlers below capture nothing, so they record into lists at file level.
std::vector<const void*> s_deleted;
std::vector<const void*> s_adopted;
std::vector<const void*> s_released;

// Compares addresses without following them, so it may be asked about objects that are already
// deleted.
bool contains(const std::vector<const void*>& list, const void* address)
{
    return std::find(list.begin(), list.end(), address) != list.end();
}

class SkeletonLifetimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before every test, because an address recorded by an earlier one may have been
        // reused by a new object.
        s_deleted.clear();
        s_adopted.clear();
        s_released.clear();
        ObjectLifetime::setHandlers([](const void* a) { s_deleted.push_back(a); },
                                    [](const void* a) { s_adopted.push_back(a); },
                                    [](const void* a) { s_released.push_back(a); });
    }
    // Taken off again so that other tests in the same program do not record. The locals of a test
    // body are destroyed before this runs, so their deletions are still reported.
    void TearDown() override { ObjectLifetime::setHandlers(nullptr, nullptr, nullptr); }
};

// Follows a bone and its parent into an armature and out again. Adoption and release both cover
// the whole subtree, although only the top bone is passed to the calls.
TEST_F(SkeletonLifetimeTest, ObjectsAreAdoptedByTheListsAndReleasedWhenTakenOut)
{
    TestArmature hero;
    auto* bone = new skeleton::Bone();
    // Under a bone of no armature nothing owns it yet.
    auto* loose = new skeleton::Bone();
    loose->addChild(bone);
    EXPECT_FALSE(contains(s_adopted, bone));
    hero.armature->addBone(loose, "");
    EXPECT_TRUE(contains(s_adopted, loose));
    EXPECT_TRUE(contains(s_adopted, bone));
    hero.armature->removeBone(loose);
    EXPECT_TRUE(contains(s_released, loose));
    EXPECT_TRUE(contains(s_released, bone));
    // Once released, both bones belong to the test, which has to delete each of them itself.
    delete bone;
    delete loose;
    EXPECT_TRUE(contains(s_deleted, bone));
    EXPECT_TRUE(contains(s_deleted, loose));
}

TEST_F(SkeletonLifetimeTest, ADisposedObjectLeavesItsArmatureSoAnotherCanOwnIt)
{
    TestArmature first;
    TestArmature second;
    skeleton::Bone* arm = first.arm;
    // Disposing does not free the bone. It takes the bone and its slot out of the first armature,
    // after which both can be deleted or given to another owner.
    arm->dispose();
    EXPECT_EQ(first.armature->getBone("arm"), nullptr);
    // Its disposed slot left the armature too: nothing owns it now.
    EXPECT_TRUE(first.armature->getSlotList().empty());
    delete first.slot;
    arm->setArmature(second.armature.get());
    // Only the second armature lists (and later deletes) it.
    first.armature.reset();
    // Had the first armature kept the arm in its list, its destruction would have deleted the bone
    // while the second still listed it.
    EXPECT_FALSE(contains(s_deleted, arm));
    EXPECT_EQ(arm->getArmature(), second.armature.get());
}

// The slot owns the armature it shows. If that armature listed the slot as well, each would delete
// the other, so the addChild call must leave the slot out.
TEST_F(SkeletonLifetimeTest, ASlotShowingItsArmatureStaysOutOfIt)
{
    TestArmature hero;
    auto* slot = new skeleton::Slot(nullptr);
    auto* shown = new skeleton::Armature(new skeleton::Object());
    slot->setChildArmature(shown);
    shown->addChild(slot, "");
    EXPECT_EQ(slot->getArmature(), nullptr);
    EXPECT_TRUE(shown->getSlotList().empty());
    // Nothing else owns the slot, so the test deletes it, and the armature it shows goes with it.
    delete slot;
    EXPECT_TRUE(contains(s_deleted, shown));
}

// dispose() empties an armature but does not stop it from taking new children. What is added
// afterwards is owned as usual and must go when the armature is deleted.
TEST_F(SkeletonLifetimeTest, WhatADisposedArmatureStillTakesIsDeletedWithIt)
{
    auto* armature = new skeleton::Armature(new skeleton::Object());
    armature->dispose();
    auto* slot = new skeleton::Slot(nullptr);
    auto* bone = new skeleton::Bone();
    armature->addChild(slot, "");
    armature->addBone(bone, "");
    delete armature;
    EXPECT_TRUE(contains(s_deleted, slot));
    EXPECT_TRUE(contains(s_deleted, bone));
}

// Three outside holders point at the armature without owning it: an event, an animation controller
// and a borrowed state. When it dies, their pointers must become null, so that later calls find
// nothing instead of reading freed memory.
TEST_F(SkeletonLifetimeTest, PointersToADeletedArmatureOrClipAreCleared)
{
    auto hero = std::make_unique<TestArmature>();
    std::vector<std::unique_ptr<skeleton::AnimationData>> clips;
    clips.push_back(makeClip("walk", 1, 0));
    addTimeline(*clips[0], "arm", {0, 10});
    hero->setClips(std::move(clips));
    skeleton::Armature* armature = hero->armature.get();

    skeleton::FrameEvent event(skeleton::FrameEvent::BONE_FRAME_EVENT);
    event.bone = hero->arm;
    event.armature = armature;
    skeleton::Animation controller(armature);
    skeleton::AnimationState* state = skeleton::AnimationState::borrowObject();
    state->fadeIn(armature, hero->clips[0].get(), 0, 1, 0, 0, true, false);

    // Destroys the armature with its bones, and also the clip, while the event, the controller and
    // the state live on.
    hero.reset();
    EXPECT_EQ(event.bone, nullptr);
    EXPECT_EQ(event.armature, nullptr);
    EXPECT_EQ(state->armature, nullptr);
    EXPECT_EQ(state->clip, nullptr);
    // A state without an armature and a clip has nothing to advance and reports false.
    EXPECT_FALSE(state->advanceTime(0.1f));
    EXPECT_EQ(controller.gotoAndPlay("walk"), nullptr);
    skeleton::AnimationState::returnObject(state);
    // Returning null is allowed and does nothing.
    skeleton::AnimationState::returnObject(nullptr);
}

/// A state returned twice (a script may) is pooled once: borrowing it again
/// must not hand it out to two owners.
template <typename State>
void expectPooledOnce()
{
    // Works for any type with static borrowObject() and returnObject(), so each pooled type runs
    // through the same steps.
    State* state = State::borrowObject();
    State::returnObject(state);
    State::returnObject(state);
    State* first = State::borrowObject();
    State* second = State::borrowObject();
    // The state returned last is the next one handed out.
    EXPECT_EQ(first, state);
    // If the second return had put the same pointer into the pool again, this borrow would give it
    // out while "first" still holds it.
    EXPECT_NE(second, state);
    State::returnObject(second);
    State::returnObject(first);
}

TEST_F(SkeletonLifetimeTest, AStateReturnedTwiceIsPooledOnce)
{
    expectPooledOnce<skeleton::AnimationState>();
    expectPooledOnce<skeleton::TimelineState>();
}

} // namespace
} // namespace kite

// Events and their dispatcher, and the bones and slots of a live armature:
// the transform chain, the tree checks and the display switching of slots.

#include "kite/editor-support/skeleton/ArmatureEvent.h"
#include "kite/editor-support/skeleton/EventDispatcher.h"
#include "kite/editor-support/skeleton/SoundEventManager.h"

#include "RuntimeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace kite {
namespace {

using namespace test;
using skeleton::Bone;
using skeleton::Event;
using skeleton::EventDispatcher;

// A single dispatch runs the four listeners present when it began: "a", "b", "d" and "e". The
// third of them clears the whole list, yet "e" still runs, because the dispatch does not follow
// changes to the list. The listener "d" records nothing, so four calls leave three entries.
TEST(SkeletonEventsTest, ListenersRunInTheOrderAddedAndSeeTheListAsTheDispatchBegan)
{
    EventDispatcher dispatcher;
    std::vector<std::string> calls;
    dispatcher.addEventListener("start", [&](Event*) { calls.push_back("first"); }, "a");
    dispatcher.addEventListener(
        "start",
        [&](Event*) {
            calls.push_back("second");
            // Changes made by a listener wait for the next dispatch.
            dispatcher.addEventListener("start", [&](Event*) { calls.push_back("late"); }, "c");
        },
        "b");
    dispatcher.addEventListener("start", [&](Event*) { dispatcher.removeAllEventListeners(); }, "d");
    dispatcher.addEventListener("start", [&](Event*) { calls.push_back("third"); }, "e");
    // The dispatcher takes over the event and deletes it, so the test keeps no pointer to it.
    dispatcher.dispatchEvent(new Event("start"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
    // "late" joined the list during the dispatch and was then removed with the others, so neither
    // it nor the original four are left.
    EXPECT_FALSE(dispatcher.hasEventListener("start"));
    // A type without listeners: the event is only deleted.
    dispatcher.dispatchEvent(new Event("complete"));
}

// Calling an empty std::function throws std::bad_function_call, and that exception must come out
// of dispatchEvent unchanged. The event has no other owner, so if the dispatcher lost it on this
// path the sanitizers would see a leak.
TEST(SkeletonEventsTest, AnEmptyCallbackThrowsAndTheEventIsDeletedAllTheSame)
{
    EventDispatcher dispatcher;
    dispatcher.addEventListener("start", EventDispatcher::Callback(), "empty");
    EXPECT_THROW(dispatcher.dispatchEvent(new Event("start")), std::bad_function_call);
    // Removal goes by event type alone, without the id "empty". The listener that threw is still
    // listed until this call.
    dispatcher.removeEventListeners("start");
    EXPECT_FALSE(dispatcher.hasEventListener("start"));
}

TEST(SkeletonEventsTest, TypeNamesAndTheSoundDispatcher)
{
    // Both names hold the same string, so a listener added under one also hears events dispatched
    // under the other.
    EXPECT_EQ(skeleton::AnimationEvent::MOVEMENT_CHANGE, skeleton::AnimationEvent::FADE_IN);
    EXPECT_EQ(skeleton::FrameEvent::MOVEMENT_FRAME_EVENT, "animationFrameEvent");
    EXPECT_EQ(skeleton::ArmatureEvent::Z_ORDER_UPDATED, "zOrderUpdated");
    // Asking for the instance first guarantees that one exists, which is what makes the
    // constructor call below throw.
    EXPECT_EQ(skeleton::SoundEventManager::getInstance(), skeleton::SoundEventManager::getInstance());
    try {
        // The constructor throws, so this object never comes into being and FAIL is not reached.
        skeleton::SoundEventManager second;
        FAIL() << "a second sound dispatcher was made";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Singleton already constructed!");
    }
}

// Runs refused calls from a table and compares the exact message of each. The fixture's tree is
// root, then arm, then slot, so adding root under arm would close a loop.
TEST(SkeletonBoneTest, TheTreeRefusesCyclesAndUnknownChildren)
{
    TestArmature t;
    // This bone may live on the stack only because the call that offers it to the armature throws
    // before taking it. An armature deletes the bones it lists.
    Bone loose;
    const char* cycle = "An Bone cannot be added as a child to itself or one of its children (or children's "
                        "children, etc.)";
    // Wrapping each call in a function delays it until the loop's try block; called while the
    // table is built, it would throw outside any handler.
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[&] { t.arm->addChild(t.arm); }, cycle},
        {[&] { t.arm->addChild(t.root); }, cycle},
        {[&] { t.arm->addChild(nullptr); }, "child is null"},
        {[&] { t.root->removeChild(t.slot); }, "child not found"},
        {[&] { t.root->contains(nullptr); }, "child is null"},
        {[&] { t.armature->removeSlot(nullptr); }, "slot is null"},
        {[&] { t.armature->removeBone(nullptr); }, "bone is null"},
        {[&] { t.armature->addChild(nullptr, ""); }, "object is null"},
        {[&] { t.armature->addChild(&loose, "nobody"); }, "parentName bone not found"},
    };
    // ADD_FAILURE lets the loop go on with the next case, where FAIL would leave the test at once.
    // An exception of another type is not caught here and fails the test.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // The refused calls must leave the tree as it was.
    EXPECT_EQ(t.slot->getParent(), t.arm);
    EXPECT_EQ(t.arm->getParent(), t.root);
    EXPECT_TRUE(t.root->contains(t.slot));
    // The search covers descendants at any depth but not the bone itself. A cycle check made with
    // contains alone would therefore miss a bone added to itself.
    EXPECT_FALSE(t.root->contains(t.root));
}

// Checks how a bone's global transform is put together, then how a child bone and a slot derive
// theirs. Parents are updated before children throughout, since a child reads the matrix its
// parent computed last.
TEST(SkeletonBoneTest, ARootIsOriginPlusOffsetPlusTweenAndChildrenFollowTheParentMatrix)
{
    TestArmature t;
    // The six values are x, y, skewX, skewY, scaleX and scaleY.
    t.root->origin = {10, 20, 0.5f, 0.5f, 2, 3};
    t.root->offset = {1, 2, 0.25f, 0.25f, 2, 1};
    t.root->tween = {3, 4, 0, 0, 1, 0};
    t.root->update();
    const skeleton::DBTransform& g = t.root->global;
    // Positions and skews are plain sums: x is 10 + 1 + 3 = 14, y is 20 + 2 + 4 = 26, and skewX is
    // 0.5 + 0.25 + 0 = 0.75.
    EXPECT_FLOAT_EQ(g.x, 14);
    EXPECT_FLOAT_EQ(g.y, 26);
    EXPECT_FLOAT_EQ(g.skewX, 0.75f);
    // For the scale, the tween is added to the origin and the sum is multiplied by the offset: (2
    // + 1) * 2 = 6 and (3 + 0) * 1 = 3.
    EXPECT_FLOAT_EQ(g.scaleX, 6);
    EXPECT_FLOAT_EQ(g.scaleY, 3);

    // scaleMode 1: the child bone keeps its scale, the slot is scaled; a
    // fixed rotation ignores the parent's skew but not its matrix.
    t.arm->origin = {1, 0, 0, 0, 1, 1};
    t.arm->fixedRotation = true;
    t.arm->update();
    EXPECT_FLOAT_EQ(t.arm->global.scaleX, 1);
    EXPECT_FLOAT_EQ(t.arm->global.skewX, 0);
    const skeleton::Matrix& m = t.root->globalTransformMatrix;
    // The arm's origin (1, 0) goes through the root's matrix. With y at 0 only the first column
    // and the translation remain, which gives (a + tx, b + ty).
    EXPECT_FLOAT_EQ(t.arm->global.x, m.a + m.tx);
    EXPECT_FLOAT_EQ(t.arm->global.y, m.b + m.ty);
    t.slot->update();
    EXPECT_FLOAT_EQ(t.slot->global.scaleX, 1);
    t.arm->scaleMode = 2;
    // An origin scale of 1 times this offset gives 4, and the slot must show the same. The arm has
    // to be updated before the slot, or the slot would still work with the old scale. The root's
    // scale of 6 enters neither value.
    t.arm->offset.scaleX = 4;
    t.arm->update();
    t.slot->update();
    EXPECT_FLOAT_EQ(t.slot->global.scaleX, 4);
    // The bridge counts the transforms it receives, so a count above zero shows that the updates
    // reached the display side.
    EXPECT_GT(t.bridge->transforms, 0);
}

TEST(SkeletonSlotTest, ChangeDisplayClampsAndHidesOnce)
{
    TestArmature t;
    // The fixture's slot has two displays, so index 5 is cut down to the last valid index, 1.
    t.slot->changeDisplay(5);
    EXPECT_EQ(t.slot->getDisplayIndex(), 1);
    EXPECT_EQ(t.bridge->display, t.slot->getDisplayList()[1]);
    EXPECT_TRUE(t.slot->isDisplayOnStage());
    // Starts the count afresh, so that only the removals made by the two hiding calls below are
    // seen.
    t.bridge->removes = 0;
    t.slot->changeDisplay(-1);
    // The slot is already hidden here, so the bridge must not be asked to remove the display a
    // second time.
    t.slot->changeDisplay(-1);
    EXPECT_EQ(t.bridge->removes, 1);
    EXPECT_FALSE(t.slot->isDisplayOnStage());
    // Hiding is not final: a valid index puts the display back on stage.
    t.slot->changeDisplay(0);
    EXPECT_TRUE(t.slot->isDisplayOnStage());
}

TEST(SkeletonSlotTest, ZOrderAndVisibility)
{
    TestArmature t;
    // Cleared first because setting up the armature may already have raised it.
    t.armature->slotsZOrderChanged = false;
    // Setting the value the slot already has must not ask for a new sort of the slots.
    t.slot->setZOrder(t.slot->getZOrder());
    EXPECT_FALSE(t.armature->slotsZOrderChanged);
    t.slot->setZOrder(3);
    EXPECT_TRUE(t.armature->slotsZOrderChanged);
    EXPECT_FLOAT_EQ(t.slot->getZOrder(), 3);

    // Hiding the bone reaches the bridge of the slot below it.
    t.arm->setVisible(false);
    EXPECT_FALSE(t.bridge->visible);
    t.slot->setVisible(false);
    // A slot is shown only while its bone is visible too. Turning the slot's own flag off and on
    // again must therefore not bring it back under the hidden arm.
    t.slot->setVisible(true);
    EXPECT_FALSE(t.bridge->visible);
}

// Displays and child armatures have one owner, which deletes them, so a slot must refuse what
// another slot owns and anything that would make an armature contain itself.
TEST(SkeletonSlotTest, ADisplayOwnedByOneSlotIsNotTakenByAnother)
{
    TestArmature t;
    auto* other = new skeleton::Slot(new RecordingBridge());
    other->name = "other";
    t.root->addChild(other);
    skeleton::Object* shown = t.slot->getDisplay();
    // The first slot still owns this display, so the call is refused and the second slot stays
    // empty.
    other->setDisplayValue(shown);
    EXPECT_EQ(other->getDisplay(), nullptr);
    // Replacing a display deletes the old one (sanitizers would see a leak or
    // a double delete).
    t.slot->setDisplayValue(new skeleton::Object());
    // The new object was created before the old one was deleted, so the two addresses cannot be
    // equal. From here on "shown" points to a deleted object and may only be compared.
    EXPECT_NE(t.slot->getDisplay(), shown);
    // An armature is not shown inside itself, directly or through a child.
    t.slot->setChildArmature(t.armature.get());
    EXPECT_EQ(t.slot->getChildArmature(), nullptr);
    auto* child = new skeleton::Armature(new skeleton::Object());
    auto* childSlot = new skeleton::Slot(new RecordingBridge());
    child->addChild(childSlot, "");
    t.slot->setChildArmature(child);
    ASSERT_EQ(t.slot->getChildArmature(), child);
    // The child's slot takes (and later deletes) the armature it shows.
    auto* outer = new skeleton::Armature(new skeleton::Object());
    childSlot->setChildArmature(outer);
    EXPECT_EQ(childSlot->getChildArmature(), outer);
    auto* loop = new skeleton::Slot(new RecordingBridge());
    outer->addChild(loop, "");
    // This would close a loop through three armatures: the fixture's shows "child", "child" shows
    // "outer", and "outer" would show the fixture's again. Looking only at the slot's own armature
    // would not find it.
    loop->setChildArmature(t.armature.get());
    EXPECT_EQ(loop->getChildArmature(), nullptr);
}

TEST(SkeletonArmatureTest, OnlyBonesAndSlotsThatJoinThroughSetArmatureAreListed)
{
    TestArmature t;
    TestArmature other;
    skeleton::DBObject plain;
    // A plain object is neither a bone nor a slot, so the call leaves its armature null.
    plain.setArmature(t.armature.get());
    EXPECT_EQ(plain.getArmature(), nullptr);
    // Listing another armature's bone would delete it twice.
    EXPECT_FALSE(t.armature->addDBObject(other.arm));
    EXPECT_EQ(t.armature->getBone("arm"), t.arm);
    // Taking the slot out of the lists also clears its armature pointer, so the armature no longer
    // deletes it.
    t.armature->removeDBObject(t.slot);
    EXPECT_EQ(t.slot->getArmature(), nullptr);
    EXPECT_TRUE(t.armature->getSlotList().empty());
    // Out of the lists, the slot is its bone's until someone deletes it.
    delete t.slot;
    // A display owned by a slot is not an armature's display as well.
    skeleton::Armature stray(other.slot->getDisplay());
    EXPECT_EQ(stray.getDisplay(), nullptr);
}

// The list is ordered by depth, with children ahead of their parents. Here "hand" lies under
// "arm", which lies under the root, and the second "arm" is at top level.
TEST(SkeletonArmatureTest, BonesStayDeepestFirstAndRemovalTakesTheSubtree)
{
    TestArmature t;
    auto* hand = new Bone();
    hand->name = "hand";
    t.armature->addBone(hand, "arm");
    auto* other = new Bone();
    other->name = "arm";
    t.armature->addBone(other, "");
    const auto& bones = t.armature->getBoneList();
    ASSERT_EQ(bones.size(), 4u);
    EXPECT_EQ(bones.front(), hand);
    EXPECT_EQ(bones.back()->getParent(), nullptr);
    // A name used twice: the one nearer the end of the list (the top-level one).
    EXPECT_EQ(t.armature->getBone("arm"), other);

    // Removal by name ignores a name that is not found, while removal by pointer throws, as the
    // second removeBone below shows.
    EXPECT_NO_THROW(t.armature->removeBoneByName(""));
    EXPECT_NO_THROW(t.armature->removeSlotByName("nobody"));
    // Takes out "arm" together with "hand" and the slot below it, so two of the four bones remain.
    t.armature->removeBone(t.arm);
    EXPECT_EQ(t.armature->getBoneList().size(), 2u);
    EXPECT_TRUE(t.armature->getSlotList().empty());
    EXPECT_EQ(t.slot->getArmature(), nullptr);
    try {
        t.armature->removeBone(t.arm);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "bone not found");
    }
    // Removed objects are the caller's.
    delete hand;
    // The slot is deleted before the bone it hangs under.
    delete t.slot;
    delete t.arm;
}

} // namespace
} // namespace kite

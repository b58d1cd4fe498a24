// The skeleton data model: look-ups, the parent-first bone order (also over
// malformed parent names) and the shared hide timeline's lifetime.

#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/ArmatureData.h"
#include "kite/editor-support/skeleton/BoneData.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/SkinData.h"
#include "kite/editor-support/skeleton/TransformTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace skeleton {
namespace {

// Makes the bone with new, because the armature's list holds plain pointers. The tests put the
// result straight into that list and delete nothing themselves.
BoneData* bone(const std::string& name, const std::string& parent)
{
    auto* data = new BoneData();
    data->name = name;
    data->parent = parent;
    return data;
}

// Reduces the list to names in its current order, so a test can compare a whole sort result at
// once.
std::vector<std::string> boneNames(const ArmatureData& armature)
{
    std::vector<std::string> names;
    for (const BoneData* b : armature.bones)
        names.push_back(b->name);
    return names;
}

TEST(SkeletonDataTest, EmptySkinNameGivesTheFirstSkin)
{
    ArmatureData armature;
    // With no skins at all there is no first one to fall back on, so the result is null.
    EXPECT_EQ(armature.getSkinData(""), nullptr);
    armature.skins.push_back(new SkinData());
    armature.skins.back()->name = "red";
    armature.skins.push_back(new SkinData());
    armature.skins.back()->name = "blue";
    // The empty name picks by position and gives "red". An unknown name such as "green" does not
    // fall back in this way.
    EXPECT_EQ(armature.getSkinData(""), armature.skins[0]);
    EXPECT_EQ(armature.getSkinData("blue"), armature.skins[1]);
    EXPECT_EQ(armature.getSkinData("green"), nullptr);
}

TEST(SkeletonDataTest, BonesSortParentsFirst)
{
    ArmatureData armature;
    armature.bones = {bone("hand", "arm"), bone("arm", "body"), bone("lost", "nobody"), bone("body", "")};
    armature.sortBoneDataList();
    // Counting the parent names that can be followed gives "body" 0, "arm" 1, "lost" 1 (it names a
    // parent, though none exists) and "hand" 2. The list rises by that count, and "arm" stays
    // ahead of "lost" as it was on input.
    EXPECT_EQ(boneNames(armature), (std::vector<std::string>{"body", "arm", "lost", "hand"}));
}

// "a" and "b" name each other and "self" names itself, so following parents without a limit would
// never stop. The sort must end and keep all four bones. Only the place of "root", the one bone
// without a parent, is fixed here.
TEST(SkeletonDataTest, ACycleOfParentNamesEnds)
{
    ArmatureData armature;
    armature.bones = {bone("a", "b"), bone("b", "a"), bone("self", "self"), bone("root", "")};
    armature.sortBoneDataList();
    EXPECT_EQ(armature.bones.size(), 4u);
    EXPECT_EQ(armature.bones[0]->name, "root");
}

TEST(SkeletonDataTest, TransformRotationAndFadeIn)
{
    DBTransform transform;
    EXPECT_EQ(transform.scaleX, 1);
    // A rotation is the same angle in both skews.
    transform.setRotation(0.5f);
    EXPECT_EQ(transform.skewX, 0.5f);
    EXPECT_EQ(transform.skewY, 0.5f);
    EXPECT_EQ(transform.getRotation(), 0.5f);
    EXPECT_EQ(transform.toString(), "");

    AnimationData animation;
    // The default is NaN, which is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(isNotNumber(animation.tweenEasing));
    // A NaN time is stored as 0 and so cannot spread into later sums.
    animation.setFadeInTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(animation.fadeInTime, 0);
    animation.setFadeInTime(0.25f);
    EXPECT_EQ(animation.fadeInTime, 0.25f);
    EXPECT_EQ(roundToNearest(2.5f), 3);
    // Halves go up, towards positive infinity, so -2.5 becomes -2, where std::round would give -3.
    EXPECT_EQ(roundToNearest(-2.5f), -2);
}

// An animation deletes its timelines except the one static hide timeline that all animations may
// share. The second round uses that timeline again after the first animation is gone, which would
// go wrong had it been deleted or changed.
TEST(SkeletonDataTest, DisposingAnAnimationLeavesTheHideTimeline)
{
    for (int round = 0; round < 2; ++round) {
        auto* animation = new AnimationData();
        auto* own = new TransformTimeline();
        animation->addTimeline(&TransformTimeline::hideTimeline, "still");
        animation->addTimeline(own, "moving");
        // Replacing an owned timeline deletes it (the sanitizers see a leak otherwise).
        animation->addTimeline(new TransformTimeline(), "moving");
        // Adds the timeline that is already stored under this name. Deleting the old entry first
        // would leave the list with a dead pointer.
        animation->addTimeline(animation->getTimeline("moving"), "moving");
        EXPECT_EQ(animation->getTimeline("still"), &TransformTimeline::hideTimeline);
        delete animation;
        EXPECT_TRUE(TransformTimeline::hideTimeline.frames.empty());
        EXPECT_EQ(TransformTimeline::hideTimeline.scale, 1);
    }
}

} // namespace
} // namespace skeleton

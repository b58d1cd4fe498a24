// The data transforms on documents written here: angle wrapping, the first
// frame as origin, rotation unwrapping by tweenRotate, parent-relative
// frames, and singular parents.

#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/ArmatureData.h"
#include "kite/editor-support/skeleton/BoneData.h"
#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/SkeletonXmlParser.h"
#include "kite/editor-support/skeleton/TransformFrame.h"
#include "kite/editor-support/skeleton/TransformMath.h"
#include "kite/editor-support/skeleton/TransformTimeline.h"

#include "ParsedSkeleton.h"
#include "SkeletonFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace skeleton {
namespace {

using namespace kite::test;

// Builds skeleton XML in code, parses it and checks the numbers that the data transforms leave in
// bones and frames. Bone poses end up relative to the parent bone, and frames end up as offsets
// from the first frame of their timeline, with rotation unwrapped as tweenRotate asks. Two tests
// call TransformMath directly to pin down the wrapping and the parent inverse on which those
// results rest. Input angles are in degrees and results in radians, hence the two constants.
constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180;

std::unique_ptr<SkeletonData> parse(const Xml& root)
{
    return parseSkeleton(root.str());
}

/// Bone "b" at the origin animated by two frames of the given skews (degrees).
std::unique_ptr<SkeletonData> twoFrames(double fromDegrees, double toDegrees, int tweenRotate)
{
    // The timeline's name must match the bone's, as that is how frames find their bone. The two
    // durations of 12 add up to the animation's 24.
    Xml timeline = Xml("timeline").attr("name", "b");
    // tweenRotate sits on the first frame because it describes the turn from that frame to the
    // next one.
    timeline.add(frameXml(12, 0, 0, fromDegrees).attr("tweenRotate", tweenRotate));
    timeline.add(frameXml(12, 0, 0, toDegrees));
    Xml armature = Xml("armature").attr("name", "a").add(Xml("bone").attr("name", "b").add(transformXml(0, 0)));
    armature.add(Xml("animation").attr("name", "x").attr("duration", 24).add(timeline));
    return parse(skeletonRoot().add(armature));
}

// Looks in the first animation of the first armature. The bone must have a timeline there, because
// the result of getTimeline is used unchecked. The reference lives as long as data does.
const TransformFrame& frame(const SkeletonData& data, const std::string& bone, size_t index)
{
    return *static_cast<TransformFrame*>(
        data.armatures[0]->animations[0]->getTimeline(bone)->frames.at(index));
}

TEST(DataTransformerTest, NormalizeRadianWrapsIntoPlusMinusPi)
{
    // Whole turns are taken off until the angle fits: 3π/2 - 2π = -π/2, and 7π/2 needs two turns,
    // 7π/2 - 4π = -π/2. π itself is inside the range and stays.
    const struct {
        float in, out;
    } cases[] = {{3 * kPi / 2, -kPi / 2}, {-3 * kPi / 2, kPi / 2}, {kPi, kPi}, {0, 0}, {7 * kPi / 2, -kPi / 2}};
    for (const auto& c : cases)
        EXPECT_NEAR(TransformMath::normalizeRadian(c.in), c.out, 1e-5) << c.in;
}

TEST(DataTransformerTest, TweenRotateUnwrapsTheSecondFrame)
{
    // The plain difference is taken first, then turns are added if its direction disagrees with
    // tweenRotate. From 170 to -170 is -340, which wraps to 20. From 90 to 0 with 1 is -90 + 360 =
    // 270, and with 2 it is -90 + 720 = 630. From 0 to 90 with 1 already rises, so nothing is
    // added.
    const struct {
        double from, to;
        int rotate;
        float expected;
    } cases[] = {
        {170, -170, 0, 20 * kDegree},          // the shortest turn
        {90, 0, 1, -90 * kDegree + 2 * kPi},   // one turn forward over a falling angle
        {90, 0, 2, -90 * kDegree + 4 * kPi},
        {0, 90, -1, 90 * kDegree - 2 * kPi},   // one turn backward over a rising angle
        {0, 90, -2, 90 * kDegree - 4 * kPi},
        {0, 90, 1, 90 * kDegree},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " r " << c.rotate);
        const auto data = twoFrames(c.from, c.to, c.rotate);
        // The first frame reads 0 even when it was written as 170 degrees, since it is the origin.
        // The second frame therefore holds the turn itself and not an absolute angle.
        EXPECT_NEAR(frame(*data, "b", 0).transform.skewX, 0, 1e-5);
        EXPECT_NEAR(frame(*data, "b", 1).transform.skewX, c.expected, 1e-4);
        EXPECT_NEAR(frame(*data, "b", 1).transform.skewY, c.expected, 1e-4);
    }
}

TEST(DataTransformerTest, FirstFrameIsTheOriginAndEveryBoneHasATimeline)
{
    const auto hero = parseSkeleton(heroSkeleton());
    const ArmatureData& armature = *hero->armatures[0];
    for (const AnimationData* animation : armature.animations) {
        // Bones that an animation does not move must have a timeline too, so that a lookup by bone
        // name succeeds for any bone of the armature.
        for (const BoneData* bone : armature.bones)
            EXPECT_NE(animation->getTimeline(bone->name), nullptr) << animation->name << " " << bone->name;
        for (const auto& entry : animation->timelines) {
            EXPECT_TRUE(entry.second->transformed);
            // A timeline can be without frames and then has no origin to check.
            if (entry.second->frames.empty())
                continue;
            const auto& first = *static_cast<TransformFrame*>(entry.second->frames[0]);
            const DBTransform& t = first.transform;
            EXPECT_NEAR(t.x, 0, 1e-4);
            EXPECT_NEAR(t.y, 0, 1e-4);
            EXPECT_NEAR(t.skewX, 0, 1e-5);
            EXPECT_NEAR(t.skewY, 0, 1e-5);
            // Scale is stored as a difference from the first frame like the other values, so the
            // origin holds 0 and not 1.
            EXPECT_EQ(t.scaleX, 0);
            EXPECT_EQ(t.scaleY, 0);
            EXPECT_EQ(first.pivot.x, 0);
            EXPECT_EQ(first.pivot.y, 0);
        }
    }
    // The arm moves from x 30 to 40 in armature space: 10 along its parent's x.
    EXPECT_NEAR(frame(*hero, "arm", 1).transform.x, 10, 1e-4);
    // Rest poses are relative to the parent.
    EXPECT_NEAR(armature.getBoneData("arm")->transform.x, 20, 1e-4);
    EXPECT_NEAR(armature.getBoneData("arm")->transform.y, 0, 1e-4);
}

TEST(DataTransformerTest, FramesFollowTheParentsAnimatedPose)
{
    // The parent turns by 90° between its frames; the child stays at the same
    // armature point, so relative to the parent it turns the other way.
    Xml parentTimeline = Xml("timeline").attr("name", "p").add(frameXml(12, 0, 0, 0)).add(frameXml(12, 0, 0, 90));
    // Both child frames are the same armature point, so whatever changes between them comes from
    // the parent.
    Xml childTimeline = Xml("timeline").attr("name", "c").add(frameXml(12, 10, 0)).add(frameXml(12, 10, 0));
    Xml armature = Xml("armature").attr("name", "a");
    armature.add(Xml("bone").attr("name", "p").add(transformXml(0, 0)));
    armature.add(Xml("bone").attr("name", "c").attr("parent", "p").add(transformXml(10, 0)));
    armature.add(Xml("animation").attr("name", "x").attr("duration", 24).add(parentTimeline).add(childTimeline));
    const auto data = parse(skeletonRoot().add(armature));
    const DBTransform& second = frame(*data, "c", 1).transform;
    // With the parent turned by 90 degrees, the point (10, 0) becomes (0, -10) in its space.
    // Taking off the first frame, (10, 0), leaves (-10, -10), and the angle is 0 - 90 degrees.
    EXPECT_NEAR(second.x, -10, 1e-4);
    EXPECT_NEAR(second.y, -10, 1e-4);
    EXPECT_NEAR(second.skewX, -kPi / 2, 1e-5);
}

TEST(DataTransformerTest, ASingularParentOnlyMovesItsChildren)
{
    Xml armature = Xml("armature").attr("name", "a");
    // Written by hand with x and y alone. This is what makes the parent singular here, so adding
    // scales would defeat the test.
    armature.add(Xml("bone").attr("name", "p").add(Xml("transform").attr("x", 5).attr("y", 7)));
    armature.add(Xml("bone").attr("name", "c").attr("parent", "p").add(transformXml(15, 9)));
    Xml timeline = Xml("timeline").attr("name", "c").add(frameXml(12, 15, 9)).add(frameXml(12, 25, 9));
    armature.add(Xml("animation").attr("name", "x").attr("duration", 24).add(timeline));
    const auto data = parse(skeletonRoot().add(armature));
    const BoneData& child = *data->armatures[0]->getBoneData("c");
    // With no inverse to apply, the parent's position is simply subtracted: 15 - 5 = 10 and 9 - 7
    // = 2.
    EXPECT_FLOAT_EQ(child.transform.x, 10);
    EXPECT_FLOAT_EQ(child.transform.y, 2);
    const DBTransform& second = frame(*data, "c", 1).transform;
    // Dividing by a zero determinant would show up here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(second.x) && std::isfinite(second.y));
    // The frames lie at 15 and 25, so the offset from the first is 10.
    EXPECT_FLOAT_EQ(second.x, 10);
}

// The offset from the parent is (0, 4). Turned back by 90 degrees it is (4, 0), and divided by the
// scale 2 it is (2, 0). The angle is π - π/2.
TEST(DataTransformerTest, ToParentSpaceMatchesTheMatrixInverse)
{
    DBTransform parent;
    parent.x = 3;
    parent.y = 4;
    parent.setRotation(kPi / 2);
    parent.scaleX = parent.scaleY = 2;
    DBTransform child;
    child.x = 3;
    child.y = 8;
    child.setRotation(kPi);
    TransformMath::toParentSpace(child, parent);
    EXPECT_NEAR(child.x, 2, 1e-5);
    EXPECT_NEAR(child.y, 0, 1e-5);
    EXPECT_NEAR(child.skewX, kPi / 2, 1e-5);
    // The parent's scale divides the position but not the child's own scale, which keeps its value
    // of 1.
    EXPECT_EQ(child.scaleX, 1);
}

} // namespace
} // namespace skeleton

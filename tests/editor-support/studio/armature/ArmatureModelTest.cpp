// The armature data model, the pose/matrix helpers and the easing curves.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTContourData.h"
#include "kite/editor-support/studio/armature/KTContourVertex2.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTMovementData.h"
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"
#include "kite/editor-support/studio/armature/KTTextureData.h"
#include "kite/editor-support/studio/armature/KTTransformHelp.h"
#include "kite/editor-support/studio/armature/KTTweenFunction.h"
#include "kite/editor-support/studio/armature/KTUtilMath.h"

#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kite::extension {
namespace {

using ArmatureModelTest = test::ObjectTest;

// These defaults are what a reader leaves behind for members a document omits, so changing one
// alters how such documents load.
TEST_F(ArmatureModelTest, NewObjectsStartAtTheirDefaults)
{
    KTFrameData frame;
    EXPECT_EQ(frame.duration, 1);
    EXPECT_TRUE(frame.tweenFrame);
    EXPECT_EQ(frame.blendFunc.src, 1u);
    EXPECT_EQ(frame.blendFunc.dst, 771u);
    EXPECT_EQ(frame.displayIndex, 0);
    // No parameters means a null array together with a count of 0; the copy tests below rely on
    // the same pair.
    EXPECT_EQ(frame.easingParams(), nullptr);
    EXPECT_EQ(frame.easingParamCount, 0);

    KTBaseData base;
    EXPECT_EQ(base.scaleX, 1);
    EXPECT_EQ(base.scaleY, 1);
    EXPECT_FALSE(base.hasColor);
    EXPECT_EQ(base.getColor().a, 255);
    // One sum for three channels: 765 stands for red, green and blue at 255 each.
    EXPECT_EQ(base.r + base.g + base.b, 3 * 255);

    KTTextureData texture;
    EXPECT_EQ(texture.pivotX, 0.5f);
    EXPECT_EQ(texture.pivotY, 0.5f);
    EXPECT_EQ(KTDisplayData().displayType, 3);
    EXPECT_EQ(KTSpriteDisplayData().displayType, 0);
    EXPECT_EQ(KTArmatureData().version, 0.1f);
    EXPECT_TRUE(KTMovementData().loop);
}

TEST_F(ArmatureModelTest, SubtractTakesTheShortWayRoundWithTheLimitFlag)
{
    // Half a turn, about 3.1416, is the limit. 4 is beyond it and becomes about -2.283, -4 becomes
    // about 2.283, and 3 stays as it is.
    const struct {
        float difference;
        float expected;
    } cases[] = {{4, 4 - 6.2831855f}, {-4, -4 + 6.2831855f}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difference);
        KTBaseData from, to, result;
        to.skewX = c.difference;
        to.skewY = c.difference;
        result.subtract(&from, &to, true);
        EXPECT_FLOAT_EQ(result.skewX, c.expected);
        EXPECT_FLOAT_EQ(result.skewY, c.expected);
    }
    // Without the flag the raw difference of 4 stays, long way round or not.
    KTBaseData from, to, result;
    to.skewX = 4;
    result.subtract(&from, &to, false);
    EXPECT_EQ(result.skewX, 4);
}

TEST_F(ArmatureModelTest, SubtractDifferencesColoursOnlyWhenOneNodeHasColour)
{
    KTBaseData from, to, result;
    to.x = 5;
    to.scaleX = 3;
    // A marker: zOrder is not part of the difference, so the 7 must survive the call.
    result.zOrder = 7;
    result.subtract(&from, &to, false);
    EXPECT_EQ(result.x, 5);
    // Scales are subtracted like positions, starting from the default 1: 3 - 1 = 2.
    EXPECT_EQ(result.scaleX, 2);
    EXPECT_EQ(result.zOrder, 7);
    EXPECT_FALSE(result.hasColor);
    // The channels of a new object are 255, so a sum of 0 shows that subtract wrote zeros and did
    // not merely skip them.
    EXPECT_EQ(result.a + result.r + result.g + result.b, 0);

    // The flag on one side is enough to have the channels subtracted; "to" still has none.
    from.hasColor = true;
    from.a = 200;
    to.a = 100;
    result.subtract(&from, &to, false);
    EXPECT_TRUE(result.hasColor);
    // Differences are signed, 100 - 200 = -100, so the channels must not be narrowed to bytes
    // here. getColor() does narrow them: -100 + 256 = 156.
    EXPECT_EQ(result.a, -100);
    EXPECT_EQ(result.getColor().a, 156); // the low 8 bits of -100

    // One full turn is added to skewX and taken from skewY. Both skews were equal before, so what
    // remains is exactly the turn, with opposite signs.
    to.tweenRotate = 1;
    result.subtract(&from, &to, false);
    EXPECT_FLOAT_EQ(result.skewX, 6.2831855f);
    EXPECT_FLOAT_EQ(result.skewY, -6.2831855f);
}

// A tween copies key frames into its segment frame over and over: copies of
// the same length write over the frame's own array, which must still end up
// holding the source's values and stay apart from it.
TEST_F(ArmatureModelTest, FrameCopyOfEqualLengthTakesTheNewParameters)
{
    // Two arrays of equal length and a longer one, with no value in common, so that leftovers of
    // an earlier copy would show up in the last entry.
    const float first[] = {0.1f, 0.2f, 0.3f};
    const float second[] = {0.7f, 0.8f, 0.9f};
    const float longer[] = {0.4f, 0.5f, 0.6f, 0.65f};
    KTFrameData a, b, c;
    a.setEasingParams(first, 3);
    b.setEasingParams(second, 3);
    c.setEasingParams(longer, 4);

    KTFrameData segment;
    struct Case {
        const KTFrameData* source;
        int count;
        float last;
    };
    // The order covers a first copy into an empty frame, one of equal length, one that grows to 4
    // and one that shrinks back to 3.
    for (const Case& step : {Case{&a, 3, 0.3f}, Case{&b, 3, 0.9f}, Case{&c, 4, 0.65f}, Case{&a, 3, 0.3f}}) {
        segment.copy(step.source);
        ASSERT_EQ(segment.easingParamCount, step.count);
        // The frame must own its array; sharing the pointer would let a later copy into the
        // segment overwrite a key frame.
        EXPECT_NE(segment.easingParams(), step.source->easingParams());
        EXPECT_EQ(segment.easingParams()[step.count - 1], step.last);
    }
    // Source and destination are the same memory here, so the array must not be released or
    // cleared before it has been read.
    segment.setEasingParams(segment.easingParams(), 3); // its own array: unchanged
    EXPECT_EQ(segment.easingParams()[0], 0.1f);
    EXPECT_EQ(a.easingParams()[0], 0.1f); // the sources are never written
    EXPECT_EQ(b.easingParams()[0], 0.7f);
}

TEST_F(ArmatureModelTest, FrameCopyTakesFrameFieldsOnlyFromFrames)
{
    KTFrameData source;
    source.x = 3;
    source.duration = 4;
    source.event = "hit";
    source.frameIndex = 9;
    const float params[] = {0.1f, 0.2f, 0.3f};
    source.setEasingParams(params, 3);

    KTFrameData copy;
    copy.copy(&source);
    EXPECT_EQ(copy.x, 3);
    EXPECT_EQ(copy.duration, 4);
    // frameIndex and event stay behind: they belong to the key frame's place in its track, not to
    // the pose being tweened.
    EXPECT_EQ(copy.frameIndex, 0);
    EXPECT_TRUE(copy.event.empty());
    ASSERT_EQ(copy.easingParamCount, 3);
    EXPECT_NE(copy.easingParams(), source.easingParams());
    EXPECT_EQ(copy.easingParams()[2], 0.3f);

    KTFrameData plain;
    copy.copy(&plain); // a frame without parameters clears them
    EXPECT_EQ(copy.easingParams(), nullptr);
    EXPECT_EQ(copy.easingParamCount, 0);

    // A source that is no frame gives just the base fields: y arrives, while the target's own
    // duration of 6 is kept.
    KTBaseData base;
    base.y = 8;
    KTFrameData target;
    target.duration = 6;
    target.copy(&base);
    EXPECT_EQ(target.y, 8);
    EXPECT_EQ(target.duration, 6);
}

TEST_F(ArmatureModelTest, ContainersKeepNamesAndOrder)
{
    KTAnimationData animation;
    // The same name twice: the lookup holds one movement, but movementNames gets an entry per
    // call, so the list can be longer than getMovementCount().
    for (int i = 0; i < 2; ++i) {
        auto* movement = new KTMovementData();
        movement->name = "run";
        animation.addMovement(movement);
        // Drops the creator's reference. The movement lives on through the animation's own, as the
        // lookup below shows.
        movement->release();
    }
    EXPECT_EQ(animation.getMovementCount(), 1);
    EXPECT_EQ(animation.movementNames, (std::vector<std::string>{"run", "run"}));
    EXPECT_NE(animation.getMovement("run"), nullptr);
    EXPECT_EQ(animation.getMovement("walk"), nullptr);

    KTSpriteDisplayData sprite;
    sprite.displayName = "arm.png";
    sprite.skin.x = 4;
    KTSpriteDisplayData other;
    // The copy takes the sprite's skin pose along with the name.
    other.copy(&sprite);
    EXPECT_EQ(other.displayName, "arm.png");
    EXPECT_EQ(other.skin.x, 4);

    KTContourData contour;
    contour.addVertex(KTPoint(1, 2));
    ASSERT_EQ(contour.vertices.count(), 1u);
    EXPECT_EQ(static_cast<KTContourVertex2*>(contour.vertices.objectAtIndex(0))->y, 2);
}

TEST_F(ArmatureModelTest, PosesConvertToMatricesAndBack)
{
    KTAffineTransform matrix;
    // The default pose has scale 1 and no skew, which gives the identity matrix.
    KTTransformHelp::nodeToMatrix(KTBaseData(), matrix);
    EXPECT_EQ(matrix.a, 1);
    EXPECT_EQ(matrix.b, 0);
    EXPECT_EQ(matrix.c, 0);
    EXPECT_EQ(matrix.d, 1);
    EXPECT_EQ(matrix.tx, 0);

    // Skews of equal size and opposite sign make a pure rotation, so the matrix is just the sine
    // and cosine of 0.5.
    KTBaseData rotation;
    rotation.skewX = 0.5f;
    rotation.skewY = -0.5f;
    KTTransformHelp::nodeToMatrix(rotation, matrix);
    EXPECT_FLOAT_EQ(matrix.a, std::cos(0.5f));
    EXPECT_FLOAT_EQ(matrix.b, -std::sin(0.5f));
    EXPECT_FLOAT_EQ(matrix.c, std::sin(0.5f));
    EXPECT_FLOAT_EQ(matrix.d, std::cos(0.5f));

    // Uneven skews and scales, so that a swapped axis or sign could not cancel out on the way
    // back.
    KTBaseData pose;
    pose.x = 12;
    pose.y = -7;
    pose.skewX = 0.3f;
    pose.skewY = -1.1f;
    pose.scaleX = 2;
    pose.scaleY = 0.5f;
    KTTransformHelp::nodeToMatrix(pose, matrix);
    KTBaseData back;
    // The matrix has no room for a z order; matrixToNode must leave the field as it finds it.
    back.zOrder = 3;
    KTTransformHelp::matrixToNode(matrix, back);
    EXPECT_NEAR(back.x, 12, 1e-5);
    EXPECT_NEAR(back.y, -7, 1e-5);
    EXPECT_NEAR(back.skewX, 0.3f, 1e-5);
    EXPECT_NEAR(back.skewY, -1.1f, 1e-5);
    EXPECT_NEAR(back.scaleX, 2, 1e-5);
    EXPECT_NEAR(back.scaleY, 0.5f, 1e-5);
    EXPECT_EQ(back.zOrder, 3);

    // nodeConcat adds field by field, 12 + 12 = 24, and nodeSub takes the same pose off again.
    // Neither touches zOrder here.
    KTTransformHelp::nodeConcat(back, pose);
    EXPECT_NEAR(back.x, 24, 1e-5);
    KTTransformHelp::nodeSub(back, pose);
    EXPECT_NEAR(back.x, 12, 1e-5);
    EXPECT_EQ(back.zOrder, 3);
    EXPECT_FALSE(back.hasColor);

    // A pose seen from an identical parent is neutral: offset 0, skew 0 and scale 1. The scale
    // comes out as a ratio, 2 / 2, where a difference would give 0.
    KTBaseData child;
    child.copy(&pose);
    KTTransformHelp::transformFromParent(child, pose);
    EXPECT_NEAR(child.x, 0, 1e-4);
    EXPECT_NEAR(child.skewX, 0, 1e-5);
    EXPECT_NEAR(child.scaleX, 1, 1e-5);
}

TEST_F(ArmatureModelTest, SpriteHitTestIncludesBothCorners)
{
    // A plain node will do. With its anchor at the corner it covers x from 5 to 15 and y from 5 to
    // 25.
    KTNode* sprite = KTNode::create();
    sprite->setContentSize(KTSize(10, 20));
    sprite->setAnchorPoint(KTPoint(0, 0));
    sprite->setPosition(KTPoint(5, 5));
    KTPoint local;
    EXPECT_TRUE(KTUtilMath::isSpriteContainPoint(sprite, KTPoint(5, 5), local));
    EXPECT_EQ(local.x, 0);
    EXPECT_TRUE(KTUtilMath::isSpriteContainPoint(sprite, KTPoint(15, 25), local));
    // Half a unit beyond the right edge: the local x is 10.5 against a width of 10.
    EXPECT_FALSE(KTUtilMath::isSpriteContainPoint(sprite, KTPoint(15.5f, 25), local));
}

TEST_F(ArmatureModelTest, EasingCurves)
{
    EXPECT_NEAR(KTTweenFunction::tweenTo(0.5f, 29), 0.765625f, 1e-6);
    // A type outside the known range behaves like type 3; exact equality at four times shows the
    // same curve is used.
    for (float t : {0.f, 0.2f, 0.5f, 0.9f})
        EXPECT_EQ(KTTweenFunction::tweenTo(t, 99), KTTweenFunction::tweenTo(t, 3));
    // The custom type without parameters returns the time unchanged.
    EXPECT_EQ(KTTweenFunction::tweenTo(0.3f, kTweenEasingCustom), 0.3f);
    // Four pairs, of which the second value counts: 0, 0, 1, 1. The cubic Bezier at 0.5 gives 3 *
    // 0.125 + 0.125 = 0.5. The 9s would push the result far off if they were read.
    const float custom[] = {9, 0, 9, 0, 9, 1, 9, 1};
    EXPECT_FLOAT_EQ(KTTweenFunction::tweenTo(0.5f, kTweenEasingCustom, custom, 8), 0.5f);
    EXPECT_EQ(KTTweenFunction::tweenTo(0.25f, kTweenEasingCustom, custom, 7), 0.25f); // too few: linear

    // Every fixed curve starts at 0 and ends at 1 exactly.
    for (int type = 0; type <= 30; ++type) {
        SCOPED_TRACE(type);
        EXPECT_NEAR(KTTweenFunction::tweenTo(0, type), 0, 1e-6);
        EXPECT_NEAR(KTTweenFunction::tweenTo(1, type), 1, 1e-6);
    }
    EXPECT_EQ(KTTweenFunction::tweenTo(0, 16), 0);
    EXPECT_EQ(KTTweenFunction::tweenTo(1, 16), 1);
    EXPECT_EQ(KTTweenFunction::tweenTo(0, 18), 0);
    EXPECT_EQ(KTTweenFunction::tweenTo(1, 18), 1);
    EXPECT_EQ(KTTweenFunction::tweenTo(1, 17), 1);

    // Elastic periods: entry 0 when there is one, 0.3 (in-out 0.45) for 0.
    const float zero[] = {0};
    const float period[] = {0.3f};
    const float inOutPeriod[] = {0.45f};
    EXPECT_EQ(KTTweenFunction::tweenTo(0.4f, 24, zero, 1), KTTweenFunction::tweenTo(0.4f, 24, inOutPeriod, 1));
    EXPECT_EQ(KTTweenFunction::tweenTo(0.4f, 22, zero, 1), KTTweenFunction::tweenTo(0.4f, 22));
    EXPECT_EQ(KTTweenFunction::tweenTo(0.4f, 23, period, 1), KTTweenFunction::tweenTo(0.4f, 23));
    // The count decides, not the pointer: with 0 entries the array is not consulted and the
    // default period applies.
    EXPECT_EQ(KTTweenFunction::tweenTo(0.4f, 23, period, 0), KTTweenFunction::tweenTo(0.4f, 23));
    EXPECT_NEAR(KTTweenFunction::tweenTo(0.5f, 4), 0.25f, 1e-6);
    EXPECT_NEAR(KTTweenFunction::tweenTo(0.5f, 9), 0.5f, 1e-6);
}

} // namespace
} // namespace kite::extension

// The XML form of armature files: unit conversions, colour transforms,
// blending, frame timing, parent-relative key frames and texture pivots.

#include "kite/editor-support/studio/armature/KTArmatureDisplayData.h"
#include "kite/editor-support/studio/armature/KTContourData.h"
#include "kite/editor-support/studio/armature/KTContourVertex2.h"

#include "ArmatureTestSupport.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using namespace extension;

// Loads one XML document per call through the real data manager, so the tests can check the parsed
// objects that its getters return by name. Documents go into the scratch folder, and the base
// fixture purges the manager after each test, so nothing loaded here carries over to the next one.
class ArmatureXmlTest : public ArmatureTest
{
protected:
    // Each call overwrites the same hero.xml. A test that loads twice must first remove the file's
    // info from the manager, or the second half would not start from a clean state.
    void load(const std::string& xml)
    {
        writeText("hero.xml", xml);
        manager()->addArmatureFileInfo("hero.xml");
    }
};

// Only the armatures element, so each test wraps it in its own skeleton root. The bone "arm" names
// "body" as its parent, which is what makes its key frames parent-relative in the tests below.
const char* const kArmatures = R"(<armatures><armature name="hero">
    <b name="body" z="3"><d name="body.png"/><d name="gun" isArmature="1"/></b>
    <b name="arm" parent="body"/></armature></armatures>)";

TEST_F(ArmatureXmlTest, FramesConvertUnitsColoursBlendingAndEasing)
{
    // The first frame sets nearly every attribute, the second has an empty colorTransform and the
    // third has only a duration, so explicit values and defaults are checked in one track.
    load(std::string("<skeleton version=\"1.9\">") + kArmatures + R"(<animations><animation name="hero">
        <mov name="run" dr="9" to="2" drTW="8" lp="0" twE="2">
          <b name="body" sc="2" dl="0.5">
            <f x="4" kite_x="99" y="10" kX="90" kY="90" dr="2" bd="8" twE="NaN" evt="hit" sd="s" sdE="e" mov="m"
               tweenFrame="false" z="5" dI="1" twR="2">
              <colorTransform aM="100" a="0" rM="50" r="0" gM="0" g="0"/></f>
            <f dr="3" bd="4" twE="2"><colorTransform/></f>
            <f dr="4"/>
          </b>
          <b name="arm" dl="0"/>
        </mov>
        <mov name="calm" twE="5"/></animation></animations></skeleton>)");
    // Lookups go by the name attributes, not by the file path; the armature and its animation are
    // both called "hero" but are fetched separately.
    KTArmatureData* armature = manager()->getArmatureData("hero");
    ASSERT_NE(armature, nullptr);
    KTBoneData* body = armature->getBoneData("body");
    EXPECT_EQ(body->zOrder, 3);
    ASSERT_EQ(body->displays.count(), 2u);
    EXPECT_EQ(static_cast<KTDisplayData*>(body->displays.objectAtIndex(0))->displayType, 0);
    EXPECT_NE(dynamic_cast<KTArmatureDisplayData*>(body->displays.objectAtIndex(1)), nullptr);
    EXPECT_EQ(armature->getBoneData("arm")->parentName, "body");

    KTAnimationData* animation = manager()->getAnimationData("hero");
    ASSERT_NE(animation, nullptr);
    KTMovementData* run = animation->getMovement("run");
    EXPECT_EQ(run->duration, 9);
    EXPECT_EQ(run->durationTo, 2);
    EXPECT_EQ(run->durationTween, 8);
    EXPECT_FALSE(run->loop);
    // An easing of 2 in the file is stored as 3, for movements and for frames alike, while the 5
    // of "calm" is kept as it is.
    EXPECT_EQ(run->tweenEasing, 3);
    EXPECT_EQ(run->scale, 1);
    EXPECT_EQ(animation->getMovement("calm")->tweenEasing, 5);
    // "calm" has no lp attribute, so looping is the default; "run" turns it off with lp="0".
    EXPECT_TRUE(animation->getMovement("calm")->loop);

    KTMovementBoneData* track = trackOf(animation, "run", "body");
    EXPECT_EQ(track->scale, 2);
    EXPECT_EQ(track->delay, -0.5f);
    EXPECT_EQ(trackOf(animation, "run", "arm")->delay, 0);
    EXPECT_EQ(track->duration, 9);
    // Three f elements give four frames. Starts are running sums of the durations 2, 3 and 4,
    // hence 0, 2 and 5, and a closing frame is added at the end, 9. It carries the last element's
    // duration, 4.
    ASSERT_EQ(track->frames.count(), 4u);
    const int indices[] = {0, 2, 5, 9};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(track->getFrameData(i)->frameIndex, indices[i]);
    EXPECT_EQ(track->getFrameData(3)->duration, 4);

    KTFrameData* first = track->getFrameData(0);
    // The document is version 1.9, so the plain x of 4 is used and kite_x="99" is ignored.
    EXPECT_EQ(first->x, 4);
    // The y axis is flipped on reading. Skews turn from degrees to radians, and skewY also changes
    // sign: 90 becomes +pi/2 for kX but -pi/2 for kY.
    EXPECT_EQ(first->y, -10);
    EXPECT_FLOAT_EQ(first->skewX, 1.5707963f);
    EXPECT_FLOAT_EQ(first->skewY, -1.5707963f);
    EXPECT_EQ(first->blendFunc.src, 770u);
    EXPECT_EQ(first->blendFunc.dst, 1u);
    // The text "NaN" in twE is read as an easing of 0.
    EXPECT_EQ(first->tweenEasing, 0);
    EXPECT_EQ(first->event, "hit");
    EXPECT_EQ(first->sound, "s");
    EXPECT_EQ(first->soundEffect, "e");
    EXPECT_EQ(first->movement, "m");
    EXPECT_FALSE(first->tweenFrame);
    EXPECT_EQ(first->zOrder, 5);
    EXPECT_EQ(first->displayIndex, 1);
    EXPECT_EQ(first->tweenRotate, 2);
    EXPECT_TRUE(first->hasColor);
    EXPECT_EQ(first->a, 254); // 100 × 2.55 lies just below 255
    // Multipliers are percentages scaled by 2.55 and truncated: 50 gives 127.5, stored as 127.
    // Blue has no attributes here and keeps the unscaled default of 100.
    EXPECT_EQ(first->r, 127);
    EXPECT_EQ(first->g, 0);
    EXPECT_EQ(first->b, 100);

    KTFrameData* second = track->getFrameData(1);
    EXPECT_EQ(second->blendFunc.src, 1u);
    EXPECT_EQ(second->blendFunc.dst, 771u);
    EXPECT_EQ(second->tweenEasing, 3);
    // An empty colorTransform leaves all four channels at their default: 4 x 100 = 400.
    EXPECT_EQ(second->a + second->r + second->g + second->b, 400);
    EXPECT_FALSE(track->getFrameData(2)->hasColor);
}

TEST_F(ArmatureXmlTest, RotationsAreUnwrappedFromTheEnd)
{
    // 171.887 degrees is about 3 radians, so the raw step between the keys is -3 - 3 = -6. Adding
    // a full turn leaves 6.2832 - 6 = 0.2832, the short way round.
    load(R"(<skeleton><animations><animation name="spin"><mov name="m"><b name="b">
        <f kX="171.887" dr="1"/><f kX="-171.887" dr="1"/></b></mov></animation></animations></skeleton>)");
    KTMovementBoneData* track = trackOf(manager()->getAnimationData("spin"), "m", "b");
    EXPECT_NEAR(track->getFrameData(1)->skewX - track->getFrameData(0)->skewX, 0.2832f, 1e-3);
}

TEST_F(ArmatureXmlTest, ToolVersionTwoReadsTheKitePositions)
{
    // Both sets of positions are present with different values, so the version alone decides which
    // one shows up in the results.
    const std::string body = R"(<animations><animation name="a"><mov name="m"><b name="b">
        <f x="1" kite_x="7" y="2" kite_y="8"/></b></mov></animation></animations>
        <TextureAtlas><SubTexture name="t" pX="10" kite_pX="20" pY="30" kite_pY="15" width="40" height="60"/></TextureAtlas>)";
    load("<skeleton version=\"2.0\">" + body + "</skeleton>");
    KTFrameData* frame = frameOf(manager()->getAnimationData("a"), "m", "b", 0);
    EXPECT_EQ(frame->x, 7);
    EXPECT_EQ(frame->y, -8);
    EXPECT_EQ(manager()->getTextureData("t")->pivotX, 0.5f);
    // The vertical pivot is measured from the other edge: (60 - 15) / 60 = 0.75, while the
    // horizontal one is simply 20 / 40 = 0.5.
    EXPECT_EQ(manager()->getTextureData("t")->pivotY, 0.75f);
    manager()->removeArmatureFileInfo("hero.xml");

    load("<skeleton version=\"1.9\">" + body + "</skeleton>");
    EXPECT_EQ(frameOf(manager()->getAnimationData("a"), "m", "b", 0)->x, 1);
    // With the plain attributes the pivots are 10 / 40 = 0.25 and (60 - 30) / 60 = 0.5.
    EXPECT_EQ(manager()->getTextureData("t")->pivotX, 0.25f);
    EXPECT_EQ(manager()->getTextureData("t")->pivotY, 0.5f);
}

TEST_F(ArmatureXmlTest, TextureFramesAndContours)
{
    load(R"(<skeleton><TextureAtlas>
        <SubTexture name="t" pX="10" pY="30" width="40" height="60"><con><con_vt x="1" y="2"/><con_vt x="3"/></con></SubTexture>
        <SubTexture name="flat" pX="10" pY="30" width="0" height="60"/>
        <SubTexture name="bare"/></TextureAtlas></skeleton>)");
    KTTextureData* texture = manager()->getTextureData("t");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pivotX, 0.25f);
    EXPECT_EQ(texture->pivotY, 0.5f);
    EXPECT_EQ(texture->width, 0); // the XML form keeps no size
    auto* contour = static_cast<KTContourData*>(texture->contours.objectAtIndex(0));
    // The second vertex has no y attribute but still counts.
    ASSERT_EQ(contour->vertices.count(), 2u);
    auto* vertex = static_cast<KTContourVertex2*>(contour->vertices.objectAtIndex(0));
    EXPECT_EQ(vertex->x, 1);
    EXPECT_EQ(vertex->y, -2);
    // No extent on an axis: the pivot stays centred there.
    EXPECT_EQ(manager()->getTextureData("flat")->pivotX, 0.5f);
    EXPECT_EQ(manager()->getTextureData("flat")->pivotY, 0.5f);
    EXPECT_EQ(manager()->getTextureData("bare")->pivotX, 0.5f);
}

TEST_F(ArmatureXmlTest, KeyFramesBecomeRelativeToTheParentFrameOfTheirTime)
{
    // "arm" comes before "body" in the document, so the conversion cannot depend on the parent's
    // track having been read first. Arm frames start at 0, 2 and 4, parent frames at 0 and 2.
    load(std::string("<skeleton>") + kArmatures + R"(<animations><animation name="hero"><mov name="m">
        <b name="arm">
          <f x="10" y="20" kX="30" kY="30" dr="2"/>
          <f x="15" y="5" dr="2"/>
          <f x="15" y="5" dr="1"/>
        </b>
        <b name="body">
          <f x="10" y="20" kX="30" kY="30" dr="2"/>
          <f x="5" y="5" dr="3"/>
        </b></mov></animation></animations></skeleton>)");
    KTAnimationData* animation = manager()->getAnimationData("hero");
    // Same pose as the parent's frame: the identity.
    KTFrameData* first = frameOf(animation, "m", "arm", 0);
    EXPECT_NEAR(first->x, 0, 1e-4);
    EXPECT_NEAR(first->y, 0, 1e-4);
    EXPECT_NEAR(first->skewX, 0, 1e-5);
    EXPECT_NEAR(first->skewY, 0, 1e-5);
    EXPECT_NEAR(first->scaleX, 1, 1e-5);
    // Frames at 2 and 4 both fall in the parent's second frame (2 to 5).
    EXPECT_NEAR(frameOf(animation, "m", "arm", 1)->x, 10, 1e-4);
    // The parent's second frame has no rotation, so the result is a plain difference: 15 - 5 = 10.
    EXPECT_NEAR(frameOf(animation, "m", "arm", 2)->x, 10, 1e-4);
    // The parent track itself is read as it stands.
    EXPECT_EQ(frameOf(animation, "m", "body", 1)->x, 5);
}

TEST_F(ArmatureXmlTest, AnimationOfAnArmatureInAnotherFileUsesItsParents)
{
    // The armature is loaded first, from its own file, because the animation document does not say
    // that "body" is the parent of "arm".
    writeText("bones.xml", std::string("<skeleton>") + kArmatures + "</skeleton>");
    manager()->addArmatureFileInfo("bones.xml");
    load(R"(<skeleton><animations><animation name="hero"><mov name="m">
        <b name="arm"><f x="12" dr="1"/></b><b name="body"><f x="10" dr="1"/></b>
        <b name="arm"><f x="99" dr="1"/></b></mov></animation></animations></skeleton>)");
    KTMovementBoneData* arm = trackOf(manager()->getAnimationData("hero"), "m", "arm");
    ASSERT_EQ(arm->frames.count(), 2u); // the second "arm" track is skipped
    // 12 - 10 = 2. Had the second "arm" track been used instead, x would be 99 - 10 = 89 with the
    // same frame count, so this check tells the two tracks apart.
    EXPECT_NEAR(arm->getFrameData(0)->x, 2, 1e-4);
}

} // namespace
} // namespace kite::test

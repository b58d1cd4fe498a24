// The skeleton and texture-atlas reader on documents written here: the
// version and frame-rate checks, unit conversions, frame timing, defaults
// and the saturation of out-of-range numbers.

#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/ArmatureData.h"
#include "kite/editor-support/skeleton/BoneData.h"
#include "kite/editor-support/skeleton/ColorTransform.h"
#include "kite/editor-support/skeleton/DisplayData.h"
#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/SkeletonXmlParser.h"
#include "kite/editor-support/skeleton/SkinData.h"
#include "kite/editor-support/skeleton/SlotData.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"
#include "kite/editor-support/skeleton/TransformFrame.h"
#include "kite/editor-support/skeleton/TransformTimeline.h"

#include "ParsedSkeleton.h"
#include "SkeletonFixtures.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace skeleton {
namespace {

using kite::test::Xml;
using kite::test::frameXml;
using kite::test::skeletonRoot;
using kite::test::transformXml;

// Builds small XML documents in memory, runs them through the parser and compares the fields of
// the resulting data objects. Skeletons, as text or as an Xml builder, go through the two parse
// overloads and atlases through parseAtlas with a scale. oneBone wraps a bone and an animation
// into a skeleton of one armature, and frameOf digs a bone's frame back out of the result. The
// cases share no state: each owns its data in a smart pointer, and the references and raw pointers
// taken from it are valid only while that pointer lives.
std::unique_ptr<SkeletonData> parse(const std::string& text)
{
    return kite::test::parseSkeleton(text);
}

// Turns the builder into text first, so both overloads exercise the same reading path.
std::unique_ptr<SkeletonData> parse(const Xml& root)
{
    return kite::test::parseSkeleton(root.str());
}

// The XML document is destroyed on return, so the atlas data must not point into it. The check is
// an EXPECT because gtest's fatal ASSERT only compiles in functions returning void.
std::unique_ptr<TextureAtlasData> parseAtlas(const std::string& text, float scale)
{
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    return std::unique_ptr<TextureAtlasData>(SkeletonXmlParser().parseTextureAtlasData(document.RootElement(), scale));
}

/// One armature "a" with a root bone "b" and the given animation.
Xml oneBone(Xml animation, Xml bone = Xml("bone").attr("name", "b").add(transformXml(0, 0)))
{
    // The root brings the version and the frame rate, so callers give only what they test. Both
    // arguments arrive by value and are moved in, which leaves the callers' own builders
    // untouched.
    return skeletonRoot().add(Xml("armature").attr("name", "a").add(std::move(bone)).add(std::move(animation)));
}

// Looks only in the first armature's first animation. The cast is unchecked and relies on bone
// timelines holding TransformFrame objects; an index past the end throws from at(). The frame
// stays owned by data.
TransformFrame* frameOf(const SkeletonData& data, const std::string& bone, size_t index)
{
    return static_cast<TransformFrame*>(data.armatures[0]->animations[0]->getTimeline(bone)->frames.at(index));
}

// Each case breaks one thing: the version cases carry a valid rate of 24 and the rate cases the
// accepted version 2.3, so the message tells which check refused. A missing version is refused
// like a wrong one, and a missing frame rate like 0.
TEST(SkeletonXmlParserTest, RefusesOtherVersionsAndFrameRatesBelowOne)
{
    struct Case {
        const char* root;
        const char* message;
    } cases[] = {
        {"<skeleton version=\"2.4.1\" frameRate=\"24\"/>", "Nonsupport version!"},
        {"<skeleton frameRate=\"24\"/>", "Nonsupport version!"},
        {"<skeleton version=\"2.3\" frameRate=\"0\"/>", "Invalid frame rate!"},
        {"<skeleton version=\"2.3\" frameRate=\"-24\"/>", "Invalid frame rate!"},
        {"<skeleton version=\"2.3\"/>", "Invalid frame rate!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        try {
            parse(std::string(c.root));
            // Reached only when parse returns normally. An exception of another type is not caught
            // here and fails the test through gtest.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Durations are written in frames and come out in seconds at 24 per second: the animation's 60
// give 2.5 s, and the timeline's frames start at 0, 10 / 24 = 0.4167 and 30 / 24 = 1.25.
TEST(SkeletonXmlParserTest, FramesCoverTheAnimationInSeconds)
{
    Xml animation = Xml("animation").attr("name", "run").attr("duration", 60).attr("scale", 1);
    animation.add(Xml("timeline")
                      .attr("name", "b")
                      .attr("scale", 2)
                      .attr("offset", 0.5)
                      .add(frameXml(10, 0, 0))
                      .add(frameXml(20, 0, 0))
                      .add(frameXml(40, 0, 0)));
    const auto data = parse(oneBone(animation));
    const AnimationData& run = *data->armatures[0]->animations[0];
    EXPECT_EQ(run.frameRate, 24u);
    EXPECT_FLOAT_EQ(run.duration, 2.5f);
    const TransformTimeline& timeline = *run.getTimeline("b");
    ASSERT_EQ(timeline.frames.size(), 3u);
    EXPECT_NEAR(timeline.frames[0]->position, 0, 1e-6);
    EXPECT_NEAR(timeline.frames[1]->position, 0.4167, 1e-4);
    EXPECT_NEAR(timeline.frames[2]->position, 1.25, 1e-6);
    // The three frames add up to 70, past the animation's 60, so the last is cut to end with the
    // animation: 2.5 - 1.25 = 1.25 s instead of 40 / 24 = 1.67 s.
    EXPECT_NEAR(timeline.frames[2]->duration, 1.25, 1e-6);
    EXPECT_FLOAT_EQ(timeline.duration, 2.5f);
    // Scale and offset are stored as given and do not change the positions and durations checked
    // above.
    EXPECT_FLOAT_EQ(timeline.scale, 2);
    EXPECT_FLOAT_EQ(timeline.offset, 0.5f);
}

TEST(SkeletonXmlParserTest, ConvertsDegreesPercentsAndFlags)
{
    Xml frame = frameXml(12, 0, 0).attr("hide", 1).attr("tweenEasing", "NaN").attr("event", "hit").attr("sound", "s");
    frame.add(Xml("colorTransform").attr("aM", 50).attr("rM", 100).attr("aO", 10));
    Xml animation = Xml("animation").attr("name", "run").attr("duration", 24).attr("fadeInTime", 0.3);
    animation.add(Xml("timeline").attr("name", "b").add(frame).add(frameXml(12, 0, 0).attr("hide", 2)));
    Xml bone = Xml("bone").attr("name", "b").attr("length", 7.5).add(
        Xml("transform").attr("skX", 90).attr("scX", 2).attr("scY", 3).attr("pX", 5));
    const auto data = parse(oneBone(animation, bone));

    const BoneData& b = *data->armatures[0]->bones[0];
    // 90 degrees become half of pi, in radians; skY is absent and reads 0.
    EXPECT_FLOAT_EQ(b.global.skewX, 3.1415927f / 2);
    EXPECT_FLOAT_EQ(b.global.skewY, 0);
    EXPECT_FLOAT_EQ(b.global.scaleX, 2);
    EXPECT_FLOAT_EQ(b.length, 7.5f);
    // The bone gives no scaleMode, so this is its default, unlike the absent numbers that read 0.
    EXPECT_EQ(b.scaleMode, 1);

    const AnimationData& run = *data->armatures[0]->animations[0];
    EXPECT_FLOAT_EQ(run.fadeInTime, 0.3f);
    EXPECT_EQ(run.tweenEasing, 0) << "a missing tweenEasing reads 0";
    EXPECT_FLOAT_EQ(run.scale, 0) << "a missing scale reads 0";
    const TransformFrame& first = *frameOf(*data, "b", 0);
    EXPECT_FALSE(first.visible);
    // The text "NaN" arrives as a real NaN, distinct from the 0 of the animation's missing easing.
    // A bone length of "nan" is treated differently and reads 0, as the saturation test shows.
    EXPECT_TRUE(std::isnan(first.tweenEasing));
    EXPECT_EQ(first.event, "hit");
    EXPECT_EQ(first.sound, "s");
    EXPECT_EQ(first.action, "");
    ASSERT_NE(first.colorTransform, nullptr);
    // Multipliers are percentages, so 50 becomes 0.5 and 100 becomes 1. The green one is absent
    // and reads 0, not a neutral 1. Offsets are taken over undivided.
    EXPECT_FLOAT_EQ(first.colorTransform->alphaMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(first.colorTransform->redMultiplier, 1);
    EXPECT_FLOAT_EQ(first.colorTransform->greenMultiplier, 0);
    EXPECT_FLOAT_EQ(first.colorTransform->alphaOffset, 10);
    const TransformFrame& second = *frameOf(*data, "b", 1);
    // A hide of 2 leaves the frame visible, so the flag is not simply "anything but 0".
    EXPECT_TRUE(second.visible);
    // Without a colorTransform element the pointer stays null, so users of a frame must check it.
    EXPECT_EQ(second.colorTransform, nullptr);
}

// An empty value counts as false, just like an absent attribute, so the presence of the attribute
// alone does not turn it on.
TEST(SkeletonXmlParserTest, FixedRotationIsTrueOnlyForAYesLikeValue)
{
    struct Case {
        const char* value;
        bool expected;
    } cases[] = {{"no", false}, {"yes", true}, {"", false}, {"0", false}, {"false", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto data = parse(oneBone(Xml("animation").attr("name", "x"),
                                        Xml("bone").attr("name", "b").attr("fixedRotation", c.value)));
        EXPECT_EQ(data->armatures[0]->bones[0]->fixedRotation, c.expected);
    }
    const auto absent = parse(oneBone(Xml("animation").attr("name", "x"), Xml("bone").attr("name", "b")));
    EXPECT_FALSE(absent->armatures[0]->bones[0]->fixedRotation);
}

// Converting a floating-point value that does not fit an int is undefined in C++, so a reader has
// to clamp before it narrows. The attributes overflow in both directions, some as plain digits and
// some with exponents.
TEST(SkeletonXmlParserTest, NumbersOutsideTheirFieldSaturate)
{
    Xml frame = Xml("frame").attr("duration", 12).attr("tweenRotate", "1e12").attr("displayIndex", "-1e12").attr(
        "z", "1e300");
    Xml animation = Xml("animation").attr("name", "x").attr("duration", 24).attr("loop", "999999999999");
    animation.add(Xml("timeline").attr("name", "b").add(frame));
    Xml bone = Xml("bone").attr("name", "b").attr("scaleMode", "-999999999999").attr("length", "nan");
    const auto data = parse(oneBone(animation, bone));
    const ArmatureData& armature = *data->armatures[0];
    EXPECT_EQ(armature.bones[0]->scaleMode, INT_MIN);
    EXPECT_EQ(armature.bones[0]->length, 0) << "an unreadable real reads 0";
    EXPECT_EQ(armature.animations[0]->loop, INT_MAX);
    const TransformFrame& f = *frameOf(*data, "b", 0);
    // A plain integer scan of "1e12" would stop at the e and give 1; INT_MAX shows that the
    // exponent counts.
    EXPECT_EQ(f.tweenRotate, INT_MAX);
    EXPECT_EQ(f.displayIndex, INT_MIN);
    // 1e300 is beyond the largest float, about 3.4e38. Only finiteness is checked, not the value
    // it ends up as.
    EXPECT_TRUE(std::isfinite(f.zOrder));
    // "%d" reads the integer part of a fractional text.
    const auto fractional = parse(oneBone(Xml("animation").attr("name", "x").attr("loop", "12.7")));
    EXPECT_EQ(fractional->armatures[0]->animations[0]->loop, 12);
}

TEST(SkeletonXmlParserTest, ReadsSkinsSlotsAndDisplays)
{
    const auto data = parse(kite::test::heroSkeleton());
    EXPECT_EQ(data->name, "hero");
    const ArmatureData& hero = *data->getArmatureData("hero");
    ASSERT_EQ(hero.skins.size(), 1u);
    // The index relies on the fixture listing the arm's slot second in its skin.
    const SlotData& arm = *hero.skins[0]->slots[1];
    EXPECT_EQ(arm.name, "arm");
    EXPECT_EQ(arm.parent, "arm");
    EXPECT_FLOAT_EQ(arm.zOrder, 1);
    EXPECT_EQ(arm.blendMode, "normal");
    ASSERT_EQ(arm.displays.size(), 1u);
    EXPECT_EQ(arm.displays[0]->type, "image");
    EXPECT_FLOAT_EQ(arm.displays[0]->pivot.x, 8);
    // The pivot table records (0, 0) for every display, whatever its transform.
    ASSERT_EQ(data->pivots.count("arm"), 1u);
    // The display above has a pivot x of 8 while the table says 0, so the table cannot stand in
    // for a display's own pivot.
    EXPECT_EQ(data->pivots.at("arm").x, 0);
    // Main frames carry the clip's events.
    const AnimationData& walk = *hero.animations[0];
    // These frames belong to the animation itself, apart from the bone timelines reached through
    // getTimeline.
    ASSERT_EQ(walk.frames.size(), 2u);
    EXPECT_EQ(walk.frames[1]->event, "step");
    EXPECT_FLOAT_EQ(walk.frames[1]->position, 0.5f);
}

TEST(SkeletonXmlParserTest, AtlasRegionsAreDividedByTheScale)
{
    const auto atlas = parseAtlas(
        kite::test::atlasXml("hero", "hero.png", {{"a", 101, 7, 51, 9}, {"b", 1, 2, 3, 4}, {"a", 2, 4, 6, 8}}), 2);
    EXPECT_EQ(atlas->name, "hero");
    EXPECT_EQ(atlas->imagePath, "hero.png");
    // Three sub-textures give two regions, because the repeated "a" takes a single entry.
    ASSERT_EQ(atlas->regions.size(), 2u);
    // Parsed alone, since the repeated name above hides the first region's values. The division
    // drops the fraction: 101 / 2 gives 50, 51 / 2 gives 25 and 7 / 2 gives 3.
    const auto first = parseAtlas(kite::test::atlasXml("x", "x.png", {{"a", 101, 7, 51, 9}}), 2);
    EXPECT_EQ(first->regions.at("a").x, 50);
    EXPECT_EQ(first->regions.at("a").width, 25);
    EXPECT_EQ(first->regions.at("a").y, 3);
    // A later sub-texture of the same name replaces the earlier one.
    EXPECT_EQ(atlas->regions.at("a").x, 1);
    // A scale of 0 saturates instead of dividing into infinity.
    const auto zero = parseAtlas(kite::test::atlasXml("x", "x.png", {{"a", 1, 0, 5, 5}}), 0);
    // 1 / 0 is infinity and clamps to INT_MAX, while 0 / 0 is NaN, which no clamp can order, and
    // becomes 0.
    EXPECT_EQ(zero->regions.at("a").x, INT_MAX);
    EXPECT_EQ(zero->regions.at("a").y, 0);
}

} // namespace
} // namespace skeleton

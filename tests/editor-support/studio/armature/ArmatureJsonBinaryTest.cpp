// The JSON form of armature files and its binary (.csb) twin, read from the
// same documents: keys, defaults, content scale, version-dependent frame
// timing, and the places where the binary walk differs.

#include "kite/editor-support/studio/armature/KTContourData.h"
#include "kite/editor-support/studio/armature/KTContourVertex2.h"
#include "kite/editor-support/studio/armature/KTParticleDisplayData.h"
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"

#include "ArmatureTestSupport.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using namespace extension;

/// An armature document. The armature, display and colour objects keep
/// their members in the order the binary form reads them by position.
std::string armatureDocument(const std::string& version, const std::string& head = "",
                             const std::string& tail = "")
{
    // An empty version drops "version" but puts "strVersion" in the same place, so the object
    // keeps its member count and "name" stays third, where the positional reading expects it. The
    // reader then falls back to data version 0.1.
    const std::string versionMember = version.empty() ? R"("strVersion": "")" : R"("version": )" + version;
    // The caller's text lands on either side of the three data arrays and must bring its own
    // comma: head ends with one, tail starts with one. Which side is chosen matters to the binary
    // walk, which takes the members in document order.
    return "{" + head + R"("armature_data": [{"classname": "armature", )" + versionMember + R"(, "name": "hero",
        "bone_data": [{"name": "body", "parent": "", "x": 10, "y": 20, "z": 2, "kX": 0.5, "kY": -0.25,
          "cX": 1.5, "cY": 2, "color": {"a": 10, "r": 20, "g": 30, "b": 40},
          "display_data": [
            {"name": "body.png", "displayType": 0, "skin_data": [{"x": 4, "y": 6, "cX": 2, "cY": 3, "kX": 0.1, "kY": 0.2}]},
            {"name": "weapon", "displayType": 1},
            {"name": "odd", "displayType": 5},
            {"plist": "fx/fire.plist", "displayType": 2}]},
          {"name": "arm", "parent": "body"}]}],
      "animation_data": [{"name": "hero", "mov_data": [{"name": "run", "dr": 5, "to": 2, "drTW": 4, "lp": false,
        "twE": 7, "sc": 2, "mov_bone_data": [{"name": "body", "dl": 0.5, "frame_data": [
          {"dr": 2, "fi": 1, "x": 2, "y": 4, "kX": 3, "twE": 4, "dI": 1, "bd_src": 770, "bd_dst": 1, "tweenFrame": false,
           "evt": "step", "twEP": [0.1, 0.2, 0.3]},
          {"dr": 3, "fi": 4, "x": 6, "kX": -3}]}]},
        {"name": "idle", "mov_bone_data": []}]}],
      "texture_data": [{"name": "body.png", "width": 40, "height": 60, "pX": 0.25, "pY": 0.75,
        "contour_data": [{"vertex": [{"x": 1, "y": 2}, {"x": 3, "y": 4}, {"x": 5, "y": 6}]}]}])" +
           tail + "}";
}

// The parameter picks the form: false loads the JSON text, true its binary twin. Each TEST_P body
// below runs once per form with the same expectations, so results that differ between the forms
// belong in the TEST_F tests further down.
class ArmatureJsonBinaryTest : public ArmatureTest, public ::testing::WithParamInterface<bool>
{
protected:
    /// Loads the document in the form under test.
    void load(const std::string& json)
    {
        // writeDocument returns the path of the form asked for. The temporary string lives to the
        // end of this statement, so the pointer from c_str() holds for the whole call.
        manager()->addArmatureFileInfo(writeDocument("hero.json", json, GetParam()).c_str());
    }
};

TEST_P(ArmatureJsonBinaryTest, ReadsEveryPartOfTheDocument)
{
    // Version 0.2 is old enough that colour objects are skipped, frames are timed by their
    // durations and skews are unwrapped. The expectations below rest on all three.
    load(armatureDocument("0.2"));
    KTArmatureData* armature = manager()->getArmatureData("hero");
    ASSERT_NE(armature, nullptr);
    EXPECT_FLOAT_EQ(armature->version, 0.2f);
    KTBoneData* body = armature->getBoneData("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->x, 10);
    EXPECT_EQ(body->y, 20);
    EXPECT_EQ(body->zOrder, 2);
    EXPECT_EQ(body->skewX, 0.5f);
    EXPECT_EQ(body->skewY, -0.25f);
    EXPECT_EQ(body->scaleX, 1.5f);
    EXPECT_FALSE(body->hasColor); // a "color" below version 1.1 is not read
    // The document says 10; the default 255 shows that the channels were left alone too, not just
    // the flag.
    EXPECT_EQ(body->a, 255);
    EXPECT_EQ(armature->getBoneData("arm")->parentName, "body");

    // Asserted, since the indexed reads below need all four entries. Displays keep the document's
    // order: types 0, 1, 5 and 2.
    ASSERT_EQ(body->displays.count(), 4u);
    auto* sprite = dynamic_cast<KTSpriteDisplayData*>(body->displays.objectAtIndex(0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->displayName, "body.png");
    EXPECT_EQ(sprite->skin.x, 4);
    EXPECT_EQ(sprite->skin.scaleY, 3);
    EXPECT_EQ(sprite->skin.skewY, 0.2f);
    auto* nested = static_cast<KTDisplayData*>(body->displays.objectAtIndex(1));
    EXPECT_EQ(nested->displayType, 1);
    EXPECT_EQ(nested->displayName, "weapon");
    // An unknown type still takes its slot, so the later display indices stay right. It becomes a
    // sprite display that keeps the number 5, but its name "odd" is not read.
    auto* odd = dynamic_cast<KTSpriteDisplayData*>(body->displays.objectAtIndex(2));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->displayType, 5);
    EXPECT_TRUE(odd->displayName.empty());
    auto* particle = dynamic_cast<KTParticleDisplayData*>(body->displays.objectAtIndex(3));
    ASSERT_NE(particle, nullptr);
    // A particle display has no "name" member; its "plist" path ends up in displayName.
    EXPECT_EQ(particle->displayName, "fx/fire.plist");

    KTAnimationData* animation = manager()->getAnimationData("hero");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"run", "idle"}));
    KTMovementData* run = animation->getMovement("run");
    EXPECT_EQ(run->duration, 5);
    EXPECT_EQ(run->durationTo, 2);
    EXPECT_EQ(run->durationTween, 4);
    EXPECT_FALSE(run->loop);
    EXPECT_EQ(run->tweenEasing, 7);
    EXPECT_EQ(run->scale, 2);
    // "idle" gives nothing but its name and an empty bone list, so these are the defaults for
    // missing "lp" and "sc".
    KTMovementData* idle = animation->getMovement("idle");
    EXPECT_TRUE(idle->loop);
    EXPECT_EQ(idle->scale, 1);

    // Version 0.2: frames by duration, unwrapped skews, a closing copy.
    KTMovementBoneData* track = trackOf(animation, "run", "body");
    EXPECT_EQ(track->delay, 0.5f);
    // The track's length is the sum of the "dr" values: 2 + 3 = 5.
    EXPECT_EQ(track->duration, 5);
    // The document has two key frames; the third is the closing copy, which holds the last pose up
    // to the end of the track.
    ASSERT_EQ(track->frames.count(), 3u);
    KTFrameData* first = track->getFrameData(0);
    // The "fi" values 1 and 4 are ignored at this version. Each index is the sum of the durations
    // before it: 0, then 2, then 2 + 3 = 5.
    EXPECT_EQ(first->frameIndex, 0);
    EXPECT_EQ(track->getFrameData(1)->frameIndex, 2);
    EXPECT_EQ(track->getFrameData(2)->frameIndex, 5);
    EXPECT_EQ(track->getFrameData(2)->x, 6);
    // The skews 3 and -3 lie 6 apart, more than half a turn. Unwrapping moves the earlier one back
    // by a full turn to about -3.283, which leaves a short way of about 0.283 to -3.
    EXPECT_FLOAT_EQ(first->skewX, 3 - 6.2831853f);
    EXPECT_EQ(first->x, 2);
    EXPECT_EQ(first->tweenEasing, 4);
    EXPECT_EQ(first->displayIndex, 1);
    EXPECT_EQ(first->blendFunc.src, 770u);
    EXPECT_EQ(first->blendFunc.dst, 1u);
    EXPECT_FALSE(first->tweenFrame);
    EXPECT_EQ(first->event, "step");
    ASSERT_EQ(first->easingParamCount, 3);
    EXPECT_EQ(first->easingParams()[1], 0.2f);
    // The second key frame names no blend function, so it has the default source 1 and does not
    // inherit 770 from the frame before it.
    EXPECT_EQ(track->getFrameData(1)->blendFunc.src, 1u);

    KTTextureData* texture = manager()->getTextureData("body.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 40);
    EXPECT_EQ(texture->pivotX, 0.25f);
    EXPECT_EQ(texture->pivotY, 0.75f);
    ASSERT_EQ(texture->contours.count(), 1u);
    auto* contour = static_cast<KTContourData*>(texture->contours.objectAtIndex(0));
    ASSERT_EQ(contour->vertices.count(), 3u);
    // Vertices are stored in reverse: the last one in the document, (5, 6), comes first and (1, 2)
    // comes last.
    EXPECT_EQ(static_cast<KTContourVertex2*>(contour->vertices.objectAtIndex(0))->x, 5); // C, B, A
    EXPECT_EQ(static_cast<KTContourVertex2*>(contour->vertices.objectAtIndex(2))->y, 2);
}

TEST_P(ArmatureJsonBinaryTest, FrameTimingFollowsTheDataVersion)
{
    // The rows show that the two switches sit at different versions: at 0.5 frames already go by
    // "fi" but skews are still unwrapped, and at 1.0 the unwrapping has stopped as well.
    const struct {
        const char* version;
        std::vector<int> frameIndices;
        float trackDuration;
        bool unwrapped;
    } cases[] = {
        {"0.5", {1, 4}, 0, true},
        {"", {0, 2, 5}, 5, true}, // no version: 0.1
        {"1.0", {1, 4}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        load(armatureDocument(c.version));
        KTMovementBoneData* track = trackOf(manager()->getAnimationData("hero"), "run", "body");
        // Three frames for the versionless case, two for the others: the closing copy belongs to
        // timing by duration and is not added when frames carry their own index.
        ASSERT_EQ(track->frames.count(), c.frameIndices.size());
        for (size_t i = 0; i < c.frameIndices.size(); ++i)
            EXPECT_EQ(track->getFrameData(static_cast<int>(i))->frameIndex, c.frameIndices[i]);
        // "dr": 2 counts when frames are timed by duration; otherwise the frame keeps its default
        // duration of 1. An empty version string marks the first kind here.
        EXPECT_EQ(track->getFrameData(0)->duration, c.version[0] == '\0' ? 2 : 1);
        EXPECT_EQ(track->duration, c.trackDuration);
        EXPECT_FLOAT_EQ(track->getFrameData(0)->skewX, c.unwrapped ? 3 - 6.2831853f : 3);
        // Removal goes by the name of the file that was loaded, which depends on the form. It
        // clears "hero" so that the next version starts from its own document.
        manager()->removeArmatureFileInfo(GetParam() ? "hero.csb" : "hero.json");
    }
}

TEST_P(ArmatureJsonBinaryTest, ContentScaleScalesPositionsOnly)
{
    // The scale goes in as head, ahead of the armatures, because the binary walk applies it just
    // to what it reads afterwards.
    load(armatureDocument("0.2", R"("content_scale": 0.5, )"));
    KTBoneData* body = manager()->getArmatureData("hero")->getBoneData("body");
    EXPECT_EQ(body->x, 5);
    EXPECT_EQ(body->y, 10);
    EXPECT_EQ(body->scaleX, 1.5f);
    // The skin's x is a position as well: 4 * 0.5 = 2. The bone's scale factor above stays at 1.5.
    EXPECT_EQ(static_cast<KTSpriteDisplayData*>(body->displays.objectAtIndex(0))->skin.x, 2);
    KTFrameData* frame = frameOf(manager()->getAnimationData("hero"), "run", "body", 0);
    EXPECT_EQ(frame->x, 1);
    EXPECT_EQ(frame->y, 2);
    KTTextureData* texture = manager()->getTextureData("body.png");
    EXPECT_EQ(texture->pivotX, 0.25f);
    // Contour points are not scaled, although they are coordinates: x is still the 5 from the
    // document.
    EXPECT_EQ(static_cast<KTContourVertex2*>(
                  static_cast<KTContourData*>(texture->contours.objectAtIndex(0))->vertices.objectAtIndex(0))
                  ->x,
              5);
}

TEST_P(ArmatureJsonBinaryTest, ColourObjectsCountFromVersionOnePointOne)
{
    // A document of its own with a version of exactly 1.1, the lowest one at which colours count.
    // The second bone shows that the flag follows the bone's own "color" member and not the
    // version alone.
    load(R"({"armature_data": [{"classname": "armature", "version": 1.1, "name": "hero", "bone_data": [
        {"name": "full", "color": {"a": 10, "r": 20, "g": 30, "b": 40}},
        {"name": "none"}]}]})");
    KTArmatureData* armature = manager()->getArmatureData("hero");
    KTBoneData* full = armature->getBoneData("full");
    EXPECT_TRUE(full->hasColor);
    EXPECT_EQ(full->a, 10);
    EXPECT_EQ(full->b, 40);
    EXPECT_FALSE(armature->getBoneData("none")->hasColor);
}

// Bool() yields false and true; the lambda turns them into the test name suffixes Json and Binary.
INSTANTIATE_TEST_SUITE_P(Forms, ArmatureJsonBinaryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Json"; });

/// Where the two forms part: the same document, different results.
TEST_F(ArmatureTest, BinaryFormDiffersWhereItWalksByPositionAndOrder)
{
    // Four spots make the forms part: a colour with three channels, a display whose type comes
    // before its name, a content scale after the armatures, and a texture without pivots. The "lp"
    // member is a control that both forms read alike.
    const std::string json = R"({"armature_data": [{"classname": "armature", "version": 1.1, "name": "hero",
        "bone_data": [{"name": "body", "color": {"a": 10, "r": 20, "g": 30},
          "display_data": [{"name": "a.png", "displayType": 0}, {"displayType": 0, "name": "lost.png"},
                           {"name": "b.png", "displayType": 0}]}]}],
      "content_scale": 0.5,
      "animation_data": [{"name": "hero", "mov_data": [{"name": "once", "lp": false}]}],
      "texture_data": [{"name": "t.png", "width": 4, "height": 4}]})";
    // The call leaves both forms on disk: the returned path is the binary one, and "hero.json" is
    // loaded first below.
    const std::string binaryPath = writeDocument("hero.json", json, true);

    manager()->addArmatureFileInfo("hero.json");
    KTBoneData* body = manager()->getArmatureData("hero")->getBoneData("body");
    EXPECT_EQ(body->displays.count(), 3u);
    EXPECT_TRUE(body->hasColor);
    EXPECT_EQ(body->a, 10);
    // JSON looks channels up by key, so a, r and g are taken and the missing b keeps its default
    // 255.
    EXPECT_EQ(body->b, 255);
    // A missing pivot reads as 0 from JSON, while the binary form below leaves the object's own
    // default of 0.5.
    EXPECT_EQ(manager()->getTextureData("t.png")->pivotX, 0);
    EXPECT_FALSE(manager()->getAnimationData("hero")->getMovement("once")->loop);
    // Both files define "hero" and "t.png", so the first set has to go before the binary one is
    // loaded and looked up under the same names.
    manager()->removeArmatureFileInfo("hero.json");

    manager()->addArmatureFileInfo(binaryPath.c_str());
    body = manager()->getArmatureData("hero")->getBoneData("body");
    ASSERT_EQ(body->displays.count(), 2u); // member 1 is "name": dropped
    // The dropped display leaves no gap: "b.png" moves from index 2 to 1, so display indices
    // differ between the two forms.
    EXPECT_EQ(static_cast<KTDisplayData*>(body->displays.objectAtIndex(1))->displayName, "b.png");
    EXPECT_TRUE(body->hasColor); // three members: the channels stay
    EXPECT_EQ(body->a, 255);
    EXPECT_EQ(manager()->getTextureData("t.png")->pivotX, 0.5f);
    EXPECT_FALSE(manager()->getAnimationData("hero")->getMovement("once")->loop);
}

TEST_F(ArmatureTest, ContentScaleAfterTheArmaturesLeavesThemUnscaledInTheBinaryForm)
{
    const std::string json = armatureDocument("0.2", "", R"(, "content_scale": 0.5)");
    const std::string binaryPath = writeDocument("hero.json", json, true);
    manager()->addArmatureFileInfo("hero.json");
    // JSON finds the scale by key wherever it stands: 10 * 0.5 = 5. The binary walk has already
    // read the bone by the time it meets the scale, hence 10 below.
    EXPECT_EQ(manager()->getArmatureData("hero")->getBoneData("body")->x, 5);
    manager()->removeArmatureFileInfo("hero.json");
    manager()->addArmatureFileInfo(binaryPath.c_str());
    EXPECT_EQ(manager()->getArmatureData("hero")->getBoneData("body")->x, 10);
}

} // namespace
} // namespace kite::test

// Armatures built by the factory from parsed skeletons: bones, slots and
// their displays, skipped slots, skins, and child armatures (also one shown
// inside itself, which must not recurse).

#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/BaseFactory.h"

#include "ParsedSkeleton.h"
#include "RuntimeFixtures.h"
#include "SkeletonFixtures.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using namespace test;

/// Builds armatures without the engine: plain display objects and recording
/// bridges.
class PlainFactory : public skeleton::BaseFactory
{
public:
    // Nothing is read from disk; skeletons enter through add().
    void loadSkeletonFile(const std::string&, const std::string&) override {}
    void loadTextureAtlasFile(const std::string&, const std::string&) override {}
    skeleton::Armature* createArmature() override { return new skeleton::Armature(new skeleton::Object()); }
    skeleton::Slot* createSlot() override { return new skeleton::Slot(new RecordingBridge()); }
    // Ignores all its arguments, so image displays can be built although no texture atlas was ever
    // added.
    skeleton::Object* createDisplay(skeleton::ITextureAtlas*, const std::string&, float, float) override
    {
        return new skeleton::Object();
    }

    // release() hands the parsed data to the factory, which owns it from then on.
    void add(const std::string& text, const std::string& name) { addSkeletonData(parseSkeleton(text).release(), name); }
};

// Makes a slot with a single image display that is not shifted against its bone. The "parent"
// attribute names the bone, which need not exist; one test relies on that.
Xml imageSlot(const std::string& name, const std::string& bone, const std::string& display = "img")
{
    return Xml("slot").attr("name", name).attr("parent", bone).add(
        Xml("display").attr("name", display).attr("type", "image").add(transformXml(0, 0)));
}

// Builds the hero fixture and checks that names, parents, drawing order, positions and clips
// survive the way from XML to a live armature.
TEST(SkeletonBuildTest, TheHeroGetsItsBonesSlotsAndClips)
{
    PlainFactory factory;
    factory.add(heroSkeleton(), "hero");
    // Failed look-ups give null instead of throwing: first an empty skeleton name, then an unknown
    // armature, then an unknown skin.
    EXPECT_EQ(factory.buildArmature("hero", "", ""), nullptr);
    EXPECT_EQ(factory.buildArmature("nobody", "", "hero"), nullptr);
    EXPECT_EQ(factory.buildArmature("hero", "", "hero", "", "no such skin"), nullptr);
    // The caller owns the armature that is built, hence the unique_ptr.
    std::unique_ptr<skeleton::Armature> armature(factory.buildArmature("hero", "", "hero"));
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->name, "hero");
    ASSERT_EQ(armature->getBoneList().size(), 2u);
    // Children come before their parents in the bone list, so "arm" is at the front although the
    // XML names "body" first.
    EXPECT_EQ(armature->getBoneList().front()->name, "arm");
    EXPECT_EQ(armature->getBone("arm")->getParent(), armature->getBone("body"));
    ASSERT_EQ(armature->getSlotList().size(), 2u);
    // Drawing order: "body" (z 0) below "arm" (z 1).
    EXPECT_EQ(armature->getSlotList().back()->name, "arm");
    skeleton::Slot* arm = armature->getSlot("arm");
    EXPECT_EQ(arm->getParent(), armature->getBone("arm"));
    EXPECT_TRUE(arm->isDisplayOnStage());
    // Bone positions in the XML are relative to the armature, not to the parent. "arm" is written
    // at (30, 20) under "body" at (10, 20) and ends up at (30, 20); adding the two would give (40,
    // 40).
    EXPECT_FLOAT_EQ(arm->global.x, 30);
    EXPECT_FLOAT_EQ(arm->global.y, 20);
    // Clips keep the order of the XML.
    EXPECT_EQ(armature->getAnimation()->getAnimationList(), (std::vector<std::string>{"walk", "idle"}));
    EXPECT_EQ(armature->getBoneByDisplay(arm->getDisplay()), armature->getBone("arm"));
}

// Puts two armatures into one skeleton. The outer one has a slot on a missing bone, a slot that
// shows the inner armature and a slot that shows the outer one itself. Both have a clip named
// "spin", so the child can follow when the parent plays it.
TEST(SkeletonBuildTest, SlotsOfMissingBonesAreSkippedAndChildArmaturesNest)
{
    Xml inner = Xml("armature").attr("name", "inner");
    inner.add(Xml("bone").attr("name", "b").add(transformXml(0, 0)));
    inner.add(Xml("skin").attr("name", "").add(imageSlot("s", "b")));
    inner.add(Xml("animation").attr("name", "spin").attr("duration", 12).add(
        Xml("timeline").attr("name", "b").add(frameXml(12, 0, 0))));
    Xml outer = Xml("armature").attr("name", "outer");
    outer.add(Xml("bone").attr("name", "b").add(transformXml(0, 0)));
    Xml skin = Xml("skin").attr("name", "");
    // No bone is called "missing", so this slot must be left out while the rest of the skin is
    // still built.
    skin.add(imageSlot("orphan", "missing"));
    skin.add(Xml("slot").attr("name", "child").attr("parent", "b").add(
        Xml("display").attr("name", "inner").attr("type", "armature").add(transformXml(0, 0))));
    // The display names the armature it belongs to. Building it without a check would start the
    // same build again without end.
    skin.add(Xml("slot").attr("name", "self").attr("parent", "b").add(
        Xml("display").attr("name", "outer").attr("type", "armature").add(transformXml(0, 0))));
    outer.add(skin);
    outer.add(Xml("animation").attr("name", "spin").attr("duration", 12).add(
        Xml("timeline").attr("name", "b").add(frameXml(12, 0, 0))));
    PlainFactory factory;
    factory.add(skeletonRoot("nest").add(inner).add(outer).str(), "nest");

    std::unique_ptr<skeleton::Armature> armature(factory.buildArmature("outer", "", "nest"));
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getSlot("orphan"), nullptr);
    skeleton::Armature* child = armature->getSlot("child")->getChildArmature();
    // Stops the test here when there is no child, since the lines below go through this pointer.
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->name, "inner");
    // Shown inside itself: no display instead of endless nesting.
    EXPECT_EQ(armature->getSlot("self")->getChildArmature(), nullptr);
    // The slot itself is kept, only without anything to show.
    EXPECT_FALSE(armature->getSlot("self")->isDisplayOnStage());
    // The child follows the parent's clip and steps with it.
    armature->getAnimation()->gotoAndPlay("spin", 0);
    // Only the parent was told to play; the child found the clip of the same name in its own list.
    EXPECT_EQ(child->getAnimation()->getLastAnimationName(), "spin");
    armature->advanceTime(0.1f);
    // The child was never advanced directly, so a time above zero must come from the parent's
    // step.
    EXPECT_GT(child->getAnimation()->getLastAnimationState()->currentTime, 0);
}

} // namespace
} // namespace kite

// The skeleton node: built from loaded data, drawn where its clip puts the
// bones, bone textures swapped, script handlers per event type, colour and
// opacity forwarded to the display node.

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTString.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/KTSkeleton.h"

#include "SkeletonGLTest.h"

namespace kite {
namespace {

using namespace test;
using skeleton::KTSkeleton;

class KTSkeletonTest : public SkeletonGLTest
{
protected:
    /// The hero loaded from "res/hero" and built; the atlas sampled nearest.
    KTSkeleton* hero()
    {
        writeHero("res/hero");
        skeleton::KTDBManager::getInstance()->loadDataByDir("res\\hero", "hero", "hero");
        KTTextureCache::sharedTextureCache()->textureForKey("res/hero/hero.png")->setAliasTexParameters();
        return KTSkeleton::createByName("hero", "", "hero");
    }

    /// A 16 x 16 region of the hero image (left edge u0) drawn with its
    /// bottom left corner at (x, y).
    static GLImage region(GLImage image, int x, int y, int u0)
    {
        const GLImage part = painted(x, y, 16, 16, [u0](int i, int j) { return heroTexel(u0 + i, j); });
        for (int row = y; row < y + 16; ++row)
            for (int column = x; column < x + 16; ++column)
                image.setPixel(column, row, part.pixel(column, row));
        return image;
    }
};

TEST_F(KTSkeletonTest, TheClipPlacesTheArmAndASwappedTextureShowsInItsPlace)
{
    KTSkeleton* node = hero();
    ASSERT_NE(node, nullptr);
    node->setPosition(KTPoint(0, 64));
    node->gotoAndPlay("walk", 0);
    node->update(0.25f);
    // The arm bone moves from (30, 20) to (40, 20) (y downwards), the pivot
    // at the region's centre; "walk" leaves the body bone alone, which hides
    // its slot.
    unsigned int draws = 0;
    const GLImage empty = painted(0, 0, 0, 0, heroTexel);
    EXPECT_TRUE(imagesNear(render(node, &draws), region(empty, 27, 36, 0), 1));
    EXPECT_EQ(draws, 1u);

    // A swapped texture takes the skeleton's recorded pivot, (0, 0): its top
    // left corner sits on the bone.
    node->setBoneTexture("arm", "body", "hero");
    node->setBoneTexture("nobody", "body", "hero");
    node->update(0.25f);
    EXPECT_TRUE(imagesNear(render(node), region(empty, 40, 28, 16), 1));
}

TEST_F(KTSkeletonTest, FactoriesAndLists)
{
    EXPECT_EQ(KTSkeleton::create(nullptr), nullptr);
    KTSkeleton* node = hero();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(KTSkeleton::createByName("hero"), nullptr);
    EXPECT_EQ(KTSkeleton::createByName("missing", "", "hero"), nullptr);
    KTArray* names = node->getAnimationList();
    ASSERT_EQ(names->count(), 2u);
    EXPECT_STREQ(static_cast<KTString*>(names->objectAtIndex(0))->getCString(), "walk");
    EXPECT_EQ(node->getArmature()->name, "hero");
    EXPECT_EQ(node->getDisplayNode()->getParent(), node);
    // An armature has one owner.
    EXPECT_EQ(KTSkeleton::create(node->getArmature()), nullptr);
}

TEST_F(KTSkeletonTest, ScriptHandlersOnePerType)
{
    KTSkeleton* node = hero();
    ASSERT_NE(node, nullptr);
    skeleton::Armature* armature = node->getArmature();
    armature->addEventListener("complete", [](skeleton::Event*) {}, "other");
    node->registerScriptHandler(7, "complete");
    node->registerScriptHandler(9, "complete");
    EXPECT_EQ(node->getScriptHandler("complete"), 9);
    EXPECT_TRUE(node->hasScriptHandler("complete"));
    node->registerScriptHandler(3, "start");
    node->unregisterScriptHandler("complete");
    EXPECT_FALSE(armature->hasEventListener("complete"));
    EXPECT_EQ(node->getScriptHandler("complete"), 0);
    node->unregisterAllScriptHandler();
    EXPECT_FALSE(node->hasScriptHandler("start"));
    EXPECT_FALSE(armature->hasEventListener("start"));
}

TEST_F(KTSkeletonTest, ColourAndOpacityGoToTheDisplayNode)
{
    KTSkeleton* node = hero();
    ASSERT_NE(node, nullptr);
    node->setOpacity(128);
    EXPECT_EQ(node->getDisplayNode()->getOpacity(), 128);
    EXPECT_TRUE(node->getDisplayNode()->isOpacityModifyRGB());
    EXPECT_TRUE(node->isOpacityModifyRGB());
    node->setColor({10, 20, 30});
    EXPECT_EQ(node->getDisplayNode()->getColor().g, 20);
    EXPECT_EQ(node->getColor().b, 30);
    EXPECT_TRUE(node->getDisplayNode()->isCascadeColorEnabled());
}

} // namespace
} // namespace kite

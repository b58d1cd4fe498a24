// Armatures drawn headless and read back: skins batched per texture, blend
// functions splitting the batch, the batch node sharing atlases between
// armatures, nested armatures continuing the outer batch, and the collider
// contours that follow a shown sprite display.

#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/studio/armature/KTBatchNode.h"
#include "kite/editor-support/studio/armature/KTColliderBody.h"
#include "kite/editor-support/studio/armature/KTContourData.h"
#include "kite/editor-support/studio/armature/KTContourVertex2.h"
#include "kite/editor-support/studio/armature/KTTextureData.h"

#include "ArmatureRuntimeSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kite::test {
namespace {

using namespace extension;

class ArmatureDrawTest : public ArmatureRuntimeTest
{
protected:
    /// "duo": a red skin 4 points left of the origin, a green one 4 points
    /// right of it, shown from the start.
    void defineDuo()
    {
        KTArmatureData* data = armatureData("duo");
        bone(data, "left", -4, 0, {"red.png"}, "", 0);
        bone(data, "right", 4, 0, {"green.png"}, "", 1);
        KTMovementData* stand = movement("duo", "stand", 1, 0, 1, true);
        track(stand, "left", {{0}});
        track(stand, "right", {{0}});
    }

    KTArmature* duoAt(float x, float y)
    {
        KTArmature* armature = KTArmature::create("duo");
        armature->setPosition(KTPoint(x, y));
        return armature;
    }

    /// Red then green, 8 x 8 each, side by side from (left, bottom).
    static void paintDuo(GLImage& image, int left, int bottom)
    {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                image.setPixel(left + x, bottom + y, x < 8 ? kRed : kGreen);
    }

    static GLImage blank() { return GLImage::filled(kFrameW, kFrameH, {0, 0, 0, 0}); }

    /// root draws in one call as the duo at (32, 32) does.
    void expectDuoInOneDraw(KTNode* root)
    {
        unsigned int draws = 0;
        const GLImage frame = render(root, &draws);
        EXPECT_EQ(draws, 1u);
        GLImage expected = blank();
        paintDuo(expected, 24, 28);
        EXPECT_TRUE(imagesNear(frame, expected));
    }
};

TEST_F(ArmatureDrawTest, SkinsOfOneTextureDrawInOneCallWhereTheirBonesPutThem)
{
    defineDuo();
    expectDuoInOneDraw(duoAt(32, 32));
}

TEST_F(ArmatureDrawTest, ABoneWithItsOwnBlendFunctionSplitsTheBatch)
{
    KTArmatureData* data = armatureData("trio");
    bone(data, "a", -12, 0, {"red.png"}, "", 0);
    bone(data, "b", 0, 0, {"green.png"}, "", 1);
    bone(data, "c", 12, 0, {"blue.png"}, "", 2);
    KTMovementData* stand = movement("trio", "stand", 1, 0, 1, true);
    for (const char* name : {"a", "b", "c"})
        track(stand, name, {{0}});
    KTArmature* armature = KTArmature::create("trio");
    armature->setPosition(KTPoint(32, 32));
    armature->getBone("b")->setBlendFunc({GL_SRC_ALPHA, GL_ONE});

    unsigned int draws = 0;
    const GLImage frame = render(armature, &draws);
    EXPECT_EQ(draws, 3u);
    GLImage expected = blank();
    const std::pair<int, RGBA> skins[] = {{16, kRed}, {28, kGreen}, {40, kBlue}};
    for (const auto& [left, colour] : skins)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                expected.setPixel(left + x, 28 + y, colour);
    EXPECT_TRUE(imagesNear(frame, expected));
}

// Sixteen bones in two rows of eight, with a plain sprite added among them:
// more children than the draw looks ahead over, bones and a node that is not
// one, each drawn where it belongs.
TEST_F(ArmatureDrawTest, ManyBonesAndAPlainNodeAmongThemAllDraw)
{
    KTArmatureData* data = armatureData("rows");
    KTMovementData* stand = movement("rows", "stand", 1, 0, 1, true);
    for (int i = 0; i < 16; ++i) {
        const std::string name = "b" + std::to_string(i);
        bone(data, name, float(i % 8 * 8 - 28), float(i / 8 * 8), {i % 2 ? "green.png" : "red.png"}, "", i);
        track(stand, name, {{0}});
    }
    KTArmature* armature = KTArmature::create("rows");
    armature->setPosition(KTPoint(32, 20));
    KTSprite* plain = KTSprite::createWithSpriteFrameName("blue.png");
    plain->setPosition(KTPoint(0, 24));
    armature->addChild(plain, 7);

    GLImage expected = blank();
    for (int i = 0; i < 16; ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                expected.setPixel(i % 8 * 8 + x, 16 + i / 8 * 8 + y, i % 2 ? kGreen : kRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            expected.setPixel(28 + x, 40 + y, kBlue);
    EXPECT_TRUE(imagesNear(render(armature), expected));
}

// A child whose visit takes the armature's last bones away: the draw stops
// at the armature's children as they are then.
TEST_F(ArmatureDrawTest, AChildThatRemovesBonesDuringTheDrawEndsItAtTheBonesLeft)
{
    struct Remover : KTNode {
        KTArmature* armature = nullptr;
        void visit() override
        {
            for (const char* name : {"b14", "b15"})
                armature->removeBone(armature->getBone(name), false);
        }
    };
    KTArmatureData* data = armatureData("shrinking");
    KTMovementData* stand = movement("shrinking", "stand", 1, 0, 1, true);
    for (int i = 0; i < 16; ++i) {
        const std::string name = "b" + std::to_string(i);
        bone(data, name, float(i % 8 * 8 - 28), float(i / 8 * 8), {"red.png"}, "", i);
        track(stand, name, {{0}});
    }
    KTArmature* armature = KTArmature::create("shrinking");
    armature->setPosition(KTPoint(32, 20));
    auto* remover = new Remover();
    remover->armature = armature;
    armature->addChild(remover, 3);
    remover->release();

    GLImage expected = blank();
    for (int i = 0; i < 14; ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                expected.setPixel(i % 8 * 8 + x, 16 + i / 8 * 8 + y, kRed);
    EXPECT_TRUE(imagesNear(render(armature), expected));
}

TEST_F(ArmatureDrawTest, ArmaturesUnderABatchNodeShareOneDrawUntilTheyLeaveIt)
{
    defineDuo();
    KTBatchNode* batch = KTBatchNode::create();
    KTArmature* top = duoAt(16, 40);
    KTArmature* bottom = duoAt(40, 16);
    batch->addChild(top);
    batch->addChild(bottom);
    step(top, 1, 0); // as the scheduler would
    step(bottom, 1, 0);

    GLImage expected = blank();
    paintDuo(expected, 8, 36);
    paintDuo(expected, 32, 12);
    // The first frame flushes once more: the batch node cannot know which
    // atlas an armature that never drew will use.
    unsigned int draws = 0;
    render(batch);
    GLImage frame = render(batch, &draws);
    EXPECT_EQ(draws, 1u);
    EXPECT_TRUE(imagesNear(frame, expected, 1, "batched"));

    KTNode* plain = KTNode::create();
    for (KTArmature* armature : {top, bottom}) {
        armature->retain();
        batch->removeChild(armature, true);
        EXPECT_EQ(armature->getBatchNode(), nullptr);
        plain->addChild(armature);
        armature->release();
        step(armature, 1, 0);
    }
    // Alone, consecutive armatures on one texture share the frame's batch.
    frame = render(plain, &draws);
    EXPECT_EQ(draws, 1u);
    EXPECT_TRUE(imagesNear(frame, expected, 1, "alone"));
}

TEST_F(ArmatureDrawTest, ANestedArmatureDrawsIntoTheOuterArmaturesBatch)
{
    KTArmatureData* horse = armatureData("horse");
    bone(horse, "back", 0, 0, {"green.png"});
    track(movement("horse", "stand", 1, 0, 1, true), "back", {{0}});
    KTArmatureData* rider = armatureData("rider");
    bone(rider, "body", -4, 0, {"red.png"}, "", 0);
    bone(rider, "mount", 4, 0, {"@horse"}, "", 1);
    KTMovementData* ride = movement("rider", "ride", 1, 0, 1, true);
    track(ride, "body", {{0}});
    track(ride, "mount", {{0}});

    KTArmature* armature = KTArmature::create("rider");
    ASSERT_NE(armature, nullptr);
    armature->setPosition(KTPoint(32, 32));
    KTArmature* nested = armature->getBone("mount")->getChildArmature();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getParentBone(), armature->getBone("mount"));
    expectDuoInOneDraw(armature);
}

TEST_F(ArmatureDrawTest, ContoursFollowTheShownDisplayOnly)
{
    auto* textureData = new KTTextureData();
    textureData->name = "red";
    auto* contour = new KTContourData();
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-4, -4}, {4, -4}, {4, 4}, {-4, 4}})
        contour->addVertex(KTPoint(x, y));
    textureData->addContourData(contour);
    contour->release();
    manager()->addTextureData("red", textureData);
    textureData->release();

    KTArmatureData* data = armatureData("target");
    bone(data, "plate", 10, 0, {"red.png"});
    KTArmature* armature = KTArmature::create("target");
    KTBone* plate = armature->getBone("plate");
    EXPECT_EQ(plate->getColliderBodyList(), nullptr); // nothing shown yet

    plate->changeDisplayWithIndex(0, false);
    KTArray* bodies = plate->getColliderBodyList();
    ASSERT_NE(bodies, nullptr);
    ASSERT_EQ(bodies->count(), 1u);
    KTArray* vertices = static_cast<KTColliderBody*>(bodies->objectAtIndex(0))->getCalculatedVertexList();
    auto vertexAt = [vertices](unsigned int i) {
        const auto* v = static_cast<KTContourVertex2*>(vertices->objectAtIndex(i));
        return std::make_pair(v->x, v->y);
    };
    using Points = std::vector<std::pair<float, float>>;
    auto allVertices = [&] {
        Points points;
        for (unsigned int i = 0; i < vertices->count(); ++i)
            points.push_back(vertexAt(i));
        return points;
    };
    EXPECT_EQ(allVertices(), Points(4, {0.0f, 0.0f}));

    // Moving the armature updates the shown display's outline in the
    // armature's parent space.
    armature->setPosition(KTPoint(20, 30));
    armature->nodeToParentTransform();
    armature->update(0);
    const Points placed{{26, 26}, {34, 26}, {34, 34}, {26, 34}};
    EXPECT_EQ(allVertices(), placed);

    // Hidden, the detector keeps its last outline.
    plate->changeDisplayWithIndex(-1, false);
    armature->setPosition(KTPoint(0, 0));
    armature->nodeToParentTransform();
    armature->update(0);
    EXPECT_EQ(allVertices(), placed);

    // The outline drawn in the frame as a closed polygon.
    plate->changeDisplayWithIndex(0, false);
    armature->setPosition(KTPoint(20, 30));
    armature->nodeToParentTransform();
    armature->update(0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    armature->drawContour();
    const GLImage frame = gl().readPixels();
    for (const auto& [x, y] : Points{{30, 25}, {25, 30}, {33, 30}, {30, 33}})
        EXPECT_NE(frame.pixel(int(x), int(y))[3], 0) << x << "," << y;
    EXPECT_EQ(frame.pixel(30, 30)[3], 0);
}

} // namespace
} // namespace kite::test

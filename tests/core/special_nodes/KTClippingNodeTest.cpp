// The stencil clipping node read back: shapes, inversion, a missing stencil,
// nesting up to the surface's 8 stencil bits, the alpha threshold, and the
// ready-made mask with a hole.

#include "kite/core/gl/KTDrawNode.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/special_nodes/KTClippingNode.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include "core/gl/ViewGLTest.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::RGBA;

using test::kClear;
constexpr RGBA kRedPixel = {255, 0, 0, 255};

// Gives the tests a stencil, a clipped node and the picture to expect. The content is plain red on
// a clear frame, so one look at a pixel tells whether clipping let it through. A test draws with
// frameOf() and compares the result with redSquare() or with single pixels.
class KTClippingNodeTest : public test::ViewGLTest
{
protected:
    /// A layer filling the square [low, high] x [low, high].
    static KTLayerColor* square(float low, float high)
    {
        // The white does not appear in an expected frame: a stencil matters by where it draws, not
        // by its colour.
        KTLayerColor* shape = KTLayerColor::create(ktColor4B{255, 255, 255, 255}, high - low, high - low);
        shape->setPosition(KTPoint(low, low));
        return shape;
    }

    /// A clipping node over a full-window red layer.
    static KTClippingNode* clippedRed(KTNode* stencil)
    {
        KTClippingNode* clip = KTClippingNode::create(stencil);
        // Created without a size, the layer fills the window, so any clear pixel in the result is
        // due to the clipping.
        clip->addChild(KTLayerColor::create(ktColor4B{255, 0, 0, 255}));
        return clip;
    }

    /// The frame with red inside [low, high) x [low, high) and clear elsewhere.
    static test::GLImage redSquare(int low, int high)
    {
        // The upper bound is exclusive, so (16, 48) covers pixels 16 to 47, (0, 0) stays entirely
        // clear and (0, 64) is red all over.
        test::GLImage image = test::GLImage::filled(test::kFrameW, test::kFrameH, kClear);
        for (int y = low; y < high; ++y)
            for (int x = low; x < high; ++x)
                image.setPixel(x, y, kRedPixel);
        return image;
    }
};

TEST_F(KTClippingNodeTest, ContentShowsOnlyWhereTheStencilDrew)
{
    KTClippingNode* clip = clippedRed(square(16, 48));
    EXPECT_TRUE(test::imagesNear(frameOf([&] { clip->visit(); }), redSquare(16, 48), 1));
    // The layer is static and so shared by all clipping nodes. If a visit failed to restore it,
    // the next node drawn would start at the wrong stencil bit.
    EXPECT_EQ(KTClippingNode::getStencilLayer(), -1) << "the layer is back after the frame";
}

TEST_F(KTClippingNodeTest, InvertedContentShowsWhereTheStencilDidNotDraw)
{
    KTClippingNode* clip = clippedRed(square(16, 48));
    clip->setInverted(true);
    const test::GLImage inverted = frameOf([&] { clip->visit(); });
    EXPECT_TRUE(test::pixelNear(inverted, 32, 32, kClear));
    EXPECT_TRUE(test::pixelNear(inverted, 8, 8, kRedPixel));
    EXPECT_TRUE(test::pixelNear(inverted, 60, 30, kRedPixel));
    // Left enabled, the test would go on affecting whatever is drawn after this node.
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << "the stencil test is off again";
}

TEST_F(KTClippingNodeTest, WithoutAVisibleStencilNothingOrEverythingIsDrawn)
{
    KTLayerColor* hidden = square(16, 48);
    hidden->setVisible(false);
    // The casts give both entries the same type, which the braced list needs to deduce its element
    // type. A missing and a hidden stencil must behave alike: nothing drawn normally, everything
    // when inverted.
    for (KTNode* stencil : {static_cast<KTNode*>(nullptr), static_cast<KTNode*>(hidden)}) {
        SCOPED_TRACE(stencil == nullptr ? "no stencil" : "invisible stencil");
        KTClippingNode* clip = clippedRed(stencil);
        EXPECT_TRUE(test::imagesNear(frameOf([&] { clip->visit(); }), redSquare(0, 0)));
        clip->setInverted(true);
        EXPECT_TRUE(test::imagesNear(frameOf([&] { clip->visit(); }), redSquare(0, 64)));
    }
}

TEST_F(KTClippingNodeTest, EightNestedNodesClipAndANinthDrawsUnclipped)
{
    KTNode* root = KTNode::create();
    KTNode* parent = root;
    for (int level = 1; level <= 8; ++level) {
        // Each level shrinks the square by 2 on every side, so level 8 spans 16 to 48. It lies
        // inside all the others and alone decides the visible area.
        KTClippingNode* clip = KTClippingNode::create(square(float(2 * level), float(64 - 2 * level)));
        parent->addChild(clip);
        parent = clip;
    }
    // Every bit is in use: the ninth's own small stencil does not clip.
    KTClippingNode* ninth = clippedRed(square(30, 34));
    // If the ninth stencil did clip, only the 4 x 4 square from 30 to 34 would be red instead of
    // the parents' whole area.
    parent->addChild(ninth);
    EXPECT_TRUE(test::imagesNear(frameOf([&] { root->visit(); }), redSquare(16, 48), 1));
    EXPECT_EQ(KTClippingNode::getStencilLayer(), -1);

    // On its own, the same node clips to its stencil.
    KTClippingNode* alone = clippedRed(square(30, 34));
    // This shows that the nesting depth caused the difference, not the node or its stencil.
    EXPECT_TRUE(test::imagesNear(frameOf([&] { alone->visit(); }), redSquare(30, 34), 1));
}

TEST_F(KTClippingNodeTest, AnAlphaThresholdKeepsOnlyTexelsAboveIt)
{
    // Left half alpha 64, right half opaque.
    KTTexture2D* tex = texture(test::makePixels(32, 32, [](int x, int) {
        return x < 16 ? RGBA{255, 255, 255, 64} : RGBA{255, 255, 255, 255};
    }));
    // Alpha 64 is about 0.25, below 0.5, so that threshold drops the left half and red starts at
    // 32. At 1.0 even opaque texels are not above the threshold, yet both halves count: this value
    // means alpha is not tested.
    for (auto [threshold, low] : {std::pair{1.0f, 16}, std::pair{0.5f, 32}}) {
        SCOPED_TRACE(threshold);
        KTSprite* stencil = KTSprite::createWithTexture(tex);
        // The 32 x 32 sprite is centred here, so it covers 16 to 48 and its two halves meet at 32.
        stencil->setPosition(KTPoint(32, 32));
        KTClippingNode* clip = clippedRed(stencil);
        clip->setAlphaThreshold(threshold);
        const test::GLImage frame = frameOf([&] { clip->visit(); });
        test::GLImage expected = test::GLImage::filled(test::kFrameW, test::kFrameH, kClear);
        for (int y = 16; y < 48; ++y)
            for (int x = low; x < 48; ++x)
                expected.setPixel(x, y, kRedPixel);
        EXPECT_TRUE(test::imagesNear(frame, expected, 1));
    }
}

TEST_F(KTClippingNodeTest, TheReadyMadeMaskShowsTheColourAroundAClearHole)
{
    // Both masks exist before either is drawn, so a hole shared between them would show up in the
    // first frame or the second.
    KTClippingNode* first = KTClippingNode::createWithParams(KTRect(16, 16, 32, 32), ktColor4B{0, 0, 255, 255});
    KTClippingNode* second = KTClippingNode::createWithParams(KTRect(0, 0, 8, 8), ktColor4B{0, 0, 255, 255});
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isInverted());
    const test::GLImage frame = frameOf([&] { first->visit(); });
    // Two points inside the hole, then two outside; x 52 lies just past the hole's right edge at
    // 48.
    EXPECT_TRUE(test::pixelNear(frame, 32, 32, kClear));
    EXPECT_TRUE(test::pixelNear(frame, 20, 40, kClear));
    EXPECT_TRUE(test::pixelNear(frame, 8, 8, {0, 0, 255, 255}));
    EXPECT_TRUE(test::pixelNear(frame, 52, 32, {0, 0, 255, 255}));
    const test::GLImage other = frameOf([&] { second->visit(); });
    EXPECT_TRUE(test::pixelNear(other, 4, 4, kClear));
    EXPECT_TRUE(test::pixelNear(other, 32, 32, {0, 0, 255, 255})) << "each mask has its own hole";
}

TEST_F(KTClippingNodeTest, TheStencilEntersAndExitsWithTheNode)
{
    KTNode* stencil = KTNode::create();
    KTClippingNode* clip = KTClippingNode::create(stencil);
    clip->onEnter();
    // Because the stencil has no parent, the usual walk over children does not reach it; the
    // clipping node has to pass enter and exit on itself.
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_EQ(stencil->getParent(), nullptr) << "never a child";
    clip->onExit();
    EXPECT_FALSE(stencil->isRunning());
    clip->setStencil(nullptr);
    EXPECT_EQ(clip->getStencil(), nullptr);
}

TEST_F(KTClippingNodeTest, AStencilThatLeadsBackToTheNodeIsNotFollowedRound)
{
    KTClippingNode* clip = clippedRed(nullptr);
    clip->setStencil(clip);
    EXPECT_EQ(clip->getStencil(), nullptr) << "its own stencil: refused";

    // An ancestor as stencil: entering, drawing and leaving each end.
    KTNode* root = KTNode::create();
    root->addChild(clip);
    // This closes a loop: root leads to its child clip, whose stencil leads back to root. Followed
    // blindly, each of the walks below would recurse without end.
    clip->setStencil(root);
    root->onEnter();
    EXPECT_TRUE(clip->isRunning());
    // The picture is not examined; what counts is that the visit returns and leaves the stencil
    // layer restored.
    frameOf([&] { root->visit(); });
    EXPECT_EQ(KTClippingNode::getStencilLayer(), -1);
    root->onExit();
    EXPECT_FALSE(clip->isRunning());
    clip->setStencil(nullptr);  // the two held each other
}

} // namespace
} // namespace kite

// The rectangular clipping node read back: its region, switched off, and
// nested regions, which clip to their intersection and give the outer one
// its scissor back.

#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/special_nodes/KTClippingRegionNode.h"

#include "core/gl/ViewGLTest.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::RGBA;

using test::kClear;

class KTClippingRegionNodeTest : public test::ViewGLTest
{
protected:
    static KTLayerColor* layer(const ktColor4B& colour) { return KTLayerColor::create(colour); }

    /// Clear, with colour inside [x0, x1) x [y0, y1).
    static test::GLImage box(test::GLImage image, int x0, int y0, int x1, int y1, RGBA colour)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                image.setPixel(x, y, colour);
        return image;
    }
    static test::GLImage clear() { return test::GLImage::filled(test::kFrameW, test::kFrameH, kClear); }
};

TEST_F(KTClippingRegionNodeTest, ContentShowsOnlyInsideTheRegion)
{
    KTClippingRegionNode* region = KTClippingRegionNode::create(KTRect(16, 8, 32, 20));
    EXPECT_TRUE(region->getContentSize().equals(KTSize(32, 20)));
    region->addChild(layer({255, 0, 0, 255}));
    EXPECT_TRUE(test::imagesNear(frameOf([&] { region->visit(); }), box(clear(), 16, 8, 48, 28, {255, 0, 0, 255})));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    region->setClippingEnabled(false);
    EXPECT_TRUE(test::imagesNear(frameOf([&] { region->visit(); }), box(clear(), 0, 0, 64, 64, {255, 0, 0, 255})));
}

TEST_F(KTClippingRegionNodeTest, NestedRegionsIntersectAndTheOuterOneClipsItsLaterChildren)
{
    KTClippingRegionNode* outer = KTClippingRegionNode::create(KTRect(8, 8, 32, 32));
    KTClippingRegionNode* inner = KTClippingRegionNode::create(KTRect(24, 24, 32, 32));
    inner->addChild(layer({255, 0, 0, 255}));
    outer->addChild(inner);
    // Drawn after the inner region: still inside the outer one.
    KTLayerColor* later = KTLayerColor::create(ktColor4B{0, 0, 255, 255}, 64, 4);
    later->setPosition(KTPoint(0, 10));
    outer->addChild(later);

    test::GLImage expected = box(clear(), 24, 24, 40, 40, {255, 0, 0, 255});
    expected = box(expected, 8, 10, 40, 14, {0, 0, 255, 255});
    EXPECT_TRUE(test::imagesNear(frameOf([&] { outer->visit(); }), expected));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

} // namespace
} // namespace kite

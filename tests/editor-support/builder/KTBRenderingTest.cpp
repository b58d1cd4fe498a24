// A document drawn headless: a sprite placed from the top left over a
// colour layer shows where the placement rule puts it.

#include "editor-support/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::node;

using KTBRenderingTest = test::BuilderTest;

TEST_F(KTBRenderingTest, ASpritePlacedFromTheTopLeftDrawsThereOverItsLayer)
{
    const test::RGBA red = {255, 0, 0, 255};
    const test::RGBA green = {0, 255, 0, 255};
    plainFile("green.png", 8, 8, green);
    test::KtbiNode layer = node("KTLayerColor", {test::size("contentSize", 100, 100, 1), test::color3("color", 255, 0, 0),
                                                 test::byteValue("opacity", 255)});
    layer.children = {node("KTSprite", {test::spriteFrame("displayFrame", "", "green.png"),
                                        test::point("anchorPoint", 0, 0), test::position("position", 10, 20, 1)})};
    KTNode* root = read(test::document(layer), nullptr, KTSize(test::kFrameW, test::kFrameH));
    ASSERT_NE(root, nullptr) << logged;
    scene->addChild(root);
    const test::GLImage frame = frameOf([&] { scene->visit(); });
    // 64 - 20 = 44: the sprite covers x 10-17 and y 44-51.
    EXPECT_TRUE(test::pixelNear(frame, 10, 44, green));
    EXPECT_TRUE(test::pixelNear(frame, 17, 51, green));
    EXPECT_TRUE(test::pixelNear(frame, 14, 24, red)) << "where the bottom-left rule would have put it";
    EXPECT_TRUE(test::pixelNear(frame, 18, 48, red));
    EXPECT_TRUE(test::pixelNear(frame, 14, 52, red));
    EXPECT_TRUE(test::pixelNear(frame, 1, 1, red));
    EXPECT_TRUE(test::pixelNear(frame, 62, 62, red));
}

} // namespace
} // namespace kite

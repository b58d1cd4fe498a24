// The button and the leaf-widget image rules: fit scales, the press look
// without a pressed image (read back in nine-slice mode), the ignore-size
// memory across nine-slice mode, title and cloning.

#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/Button.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/TouchGroup.h"

#include "gui/GuiTestSupport.h"

namespace kite {
namespace {

using namespace ui;

// Adds a button that can be pressed at a known point; tests that only read sizes, titles or scales
// create a loose button instead.
class ButtonTest : public test::GuiTest
{
protected:
    /// A button of a 20 x 10 white image at (32, 32) in a touch group.
    Button* buttonInGroup()
    {
        // The button joins through addWidget on a touch group, and the press and release calls of
        // the tests reach it there.
        TouchGroup* group = TouchGroup::create();
        scene->addChild(group);
        Button* button = Button::create();
        button->loadTextureNormal(plainFile("white.png", 20, 10, {255, 255, 255, 255}).c_str());
        button->setPosition(KTPoint(32, 32));
        group->addWidget(button);
        return button;
    }
};

TEST_F(ButtonTest, UnderIgnoreSizeTheWidgetTakesTheNormalImagesSize)
{
    Button* button = Button::create();
    EXPECT_TRUE(button->isTouchEnabled());
    button->loadTextureNormal(plainFile("n.png", 20, 10, {1, 2, 3, 255}).c_str());
    EXPECT_TRUE(button->getSize().equals(KTSize(20, 10)));
    // Neither an empty nor a null name may unload the image or reset the size taken from it.
    button->loadTextureNormal("");
    button->loadTextureNormal(nullptr);
    EXPECT_TRUE(button->getContentSize().equals(KTSize(20, 10))) << "empty names change nothing";
    // Once ignore-size is off, the set size rules and the image is stretched to fit: 40 / 20 = 2
    // across and 30 / 10 = 3 down.
    button->ignoreContentAdaptWithSize(false);
    button->setSize(KTSize(40, 30));
    EXPECT_FLOAT_EQ(button->getVirtualRenderer()->getScaleX(), 2);
    EXPECT_FLOAT_EQ(button->getVirtualRenderer()->getScaleY(), 3);
}

TEST_F(ButtonTest, APressWithoutAPressedImageZoomsTheNormalImageInSpriteMode)
{
    Button* button = buttonInGroup();
    button->ignoreContentAdaptWithSize(false);
    // Twice the 20 x 10 image on both axes, so the fit scale is 2 before the press.
    button->setSize(KTSize(40, 20));
    KTNode* image = button->getVirtualRenderer();
    ASSERT_NE(image, nullptr);
    press(32, 32);
    EXPECT_EQ(button->getBrightStyle(), BRIGHT_HIGHLIGHT);
    // The press adds 0.1 to the fit scale instead of multiplying it, so 2 becomes 2.1 and not 2.2.
    EXPECT_FLOAT_EQ(image->getScaleX(), 2.1f) << "fit scale 2 plus 0.1";
    EXPECT_FLOAT_EQ(image->getScaleY(), 2.1f);
    release(32, 32);
    // Release has to return to the fit scale of 2, not to 1, or the image would no longer fill the
    // button.
    EXPECT_FLOAT_EQ(image->getScaleX(), 2);
}

TEST_F(ButtonTest, APressWithoutAPressedImageTintsTheNormalImageInNineSliceMode)
{
    Button* button = buttonInGroup();
    button->setScale9Enabled(true);
    button->setSize(KTSize(30, 30));
    // This frame proves that the image starts pure white, so the grey read later can come only
    // from the press.
    const test::GLImage before = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(before, 32, 32, {255, 255, 255, 255}));
    press(32, 32);
    const test::GLImage pressed = frameOf([&] { scene->visit(); });
    // White falls from 255 to 166, about 65 percent, on each colour channel while alpha stays
    // full; the 2 allows for rounding.
    EXPECT_TRUE(test::pixelNear(pressed, 32, 32, {166, 166, 166, 255}, 2));
    // The 30 x 30 image centred on (32, 32) covers 17 to 47, so (20, 20) lies inside it, but it
    // would lie outside the unstretched 20 x 10 image.
    EXPECT_TRUE(test::pixelNear(pressed, 20, 20, {166, 166, 166, 255}, 2)) << "the whole 30 x 30 image";
    release(32, 32);
    const test::GLImage after = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(after, 32, 32, {255, 255, 255, 255}));
}

TEST_F(ButtonTest, NineSliceModeRefusesIgnoreSizeAndRestoresTheEarlierChoice)
{
    Button* button = Button::create();
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    button->setScale9Enabled(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    // The request is ignored rather than stored for later, and the value restored below is the one
    // from before the mode was switched on.
    button->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize()) << "refused in nine-slice mode";
    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize()) << "the choice before nine-slice mode";
    // Leaving the mode also swaps the renderer back, so a renderer pointer fetched earlier should
    // not be kept across the switch.
    EXPECT_EQ(dynamic_cast<extension::KTScale9Sprite*>(button->getVirtualRenderer()), nullptr) << "sprites again";
}

TEST_F(ButtonTest, TheTitleColourIsReportedAndCloned)
{
    Button* button = Button::create();
    EXPECT_EQ(button->getTitleColor().r, 255);
    button->setTitleText("Go");
    button->setTitleColor(ktColor3B{10, 20, 30});
    button->setTitleFontSize(17);
    button->loadTextureNormal(plainFile("n.png", 20, 10, {1, 2, 3, 255}).c_str());
    button->setPressedActionEnabled(true);
    auto* copy = dynamic_cast<Button*>(button->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getTitleText(), "Go");
    EXPECT_EQ(copy->getTitleColor().g, 20);
    EXPECT_FLOAT_EQ(copy->getTitleFontSize(), 17);
    // The copy takes its size from the cloned normal image, as nothing sets a size on it directly.
    EXPECT_TRUE(copy->getSize().equals(KTSize(20, 10)));
}

TEST_F(ButtonTest, AFlipInNineSliceModeReplacesTheFitScaleOnThatAxis)
{
    Button* button = Button::create();
    button->setScale9Enabled(true);
    button->loadTextureNormal(plainFile("n.png", 20, 10, {1, 2, 3, 255}).c_str());
    button->setFlipX(true);
    // The flip is carried by the sign of the renderer's horizontal scale, so clearing it must give
    // exactly 1 again.
    EXPECT_FLOAT_EQ(button->getVirtualRenderer()->getScaleX(), -1);
    button->setFlipX(false);
    EXPECT_FLOAT_EQ(button->getVirtualRenderer()->getScaleX(), 1);
}

} // namespace
} // namespace kite

// The leaf widgets beside the button: check box taps, slider touches and
// percents, loading-bar percents, image views and labels.

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTArray.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/Label.h"
#include "kite/gui/LabelAtlas.h"
#include "kite/gui/LabelBMFont.h"
#include "kite/gui/LoadingBar.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TouchGroup.h"

#include "gui/GuiTestSupport.h"

namespace kite {
namespace {

using namespace ui;

// Tests that touch a widget put it in a touch group in the scene, send presses, moves and releases
// in frame points, and read the log the widget's listeners write to. Tests of drawing add the
// widget to the scene and read a frame back, and the rest call setters and getters without any
// scene. Sizes come from small generated image files, so with a widget centred at (32, 32) the
// edges can be worked out by hand.
class LeafWidgetTest : public test::GuiTest
{
protected:
    // Makes a new group on every call and puts it in the scene, so touches sent to the scene can
    // reach the widgets added to it.
    TouchGroup* group()
    {
        TouchGroup* g = TouchGroup::create();
        scene->addChild(g);
        return g;
    }
};

TEST_F(LeafWidgetTest, ACheckBoxTapEndingOnTheBoxReportsTheTouchFirstThenTheState)
{
    CheckBox* box = CheckBox::create();
    EXPECT_FALSE(box->getSelectedState());
    // The background image gives the box its 20 x 20 size, which at (32, 32) is the touch area
    // from 22 to 42.
    box->loadTextureBackGround(plainFile("box.png", 20, 20, {9, 9, 9, 255}).c_str());
    box->setPosition(KTPoint(32, 32));
    box->setTag(3);
    box->addTouchEventListener(log, toucheventselector(test::EventLog::touched));
    box->addEventListenerCheckBox(log, checkboxselectedeventselector(test::EventLog::checked));
    group()->addWidget(box);
    press(32, 32);
    release(33, 33);
    // Each line holds the kind of event, the tag 3 and the event value. The touch's end, 2, is
    // logged before the state change.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"touch 3 0", "touch 3 2", "check 3 0"}));
    EXPECT_TRUE(box->getSelectedState());
    log->lines.clear();
    press(32, 32);
    // Leaves the box. The move is still reported, but the release out here toggles nothing and the
    // box stays selected from the tap before.
    move(60, 60);
    release(60, 60);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"touch 3 0", "touch 3 1"})) << "neither ended nor cancelled";
    EXPECT_TRUE(box->getSelectedState());
    box->setSelectedState(false);
    EXPECT_EQ(log->lines.size(), 2u) << "setting the state raises nothing";
}

TEST_F(LeafWidgetTest, ASelectedDisabledBoxShowsTheDisabledCross)
{
    CheckBox* box = CheckBox::create();
    box->setSelectedState(true);
    box->setBright(false);
    // The qualified call gives the raw nodes, that is, the box's five images. The indexes below
    // depend on the order in which the box adds them.
    KTArray* images = box->KTNode::getChildren();
    ASSERT_EQ(images->count(), 5u);
    auto visible = [&](unsigned int i) { return static_cast<KTNode*>(images->objectAtIndex(i))->isVisible(); };
    EXPECT_FALSE(visible(2)) << "the cross";
    EXPECT_TRUE(visible(4)) << "the disabled cross";
    box->setBright(true);
    EXPECT_TRUE(visible(2));
}

TEST_F(LeafWidgetTest, SliderPercentsClampAndFollowTheTouch)
{
    Slider* slider = Slider::create();
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(-5);
    EXPECT_EQ(slider->getPercent(), 0);
    slider->loadBarTexture(plainFile("bar.png", 40, 10, {50, 50, 50, 255}).c_str());
    slider->loadProgressBarTexture(plainFile("progress.png", 40, 10, {0, 200, 0, 255}).c_str());
    slider->setPosition(KTPoint(32, 32));
    slider->setTag(5);
    slider->addEventListenerSlider(log, sliderpercentchangedselector(test::EventLog::slid));
    group()->addWidget(slider);
    const struct {
        float x;
        int percent;
    } touches[] = {{12, 0}, {32, 50}, {52, 100}, {25.56f, 33}};
    for (const auto& t : touches) {
        SCOPED_TRACE(t.x);
        press(t.x, 32);
        EXPECT_EQ(slider->getPercent(), t.percent);
        release(t.x, 32);
    }
    press(32, 32);
    move(100, 32);
    EXPECT_EQ(slider->getPercent(), 100) << "beyond the end clamps";
    // The same place again changes no percent but still reports. Four presses from the table, then
    // this press and its two moves make seven lines; releases add none.
    move(100, 32);
    release(100, 32);
    EXPECT_EQ(log->lines.size(), 4u + 3u) << "every began and every move reports, changed or not";
}

TEST_F(LeafWidgetTest, ASliderWithoutATrackKeepsItsPercent)
{
    Slider* slider = Slider::create();
    slider->setPercent(30);
    slider->ignoreContentAdaptWithSize(false);
    // A track of zero width gives no length to turn a touch into a share of, so the touches below
    // must leave the percent at 30.
    slider->setSize(KTSize(0, 10));
    slider->setPosition(KTPoint(32, 32));
    group()->addWidget(slider);
    press(32, 32);
    move(33, 32);
    release(33, 32);
    EXPECT_EQ(slider->getPercent(), 30);
}

TEST_F(LeafWidgetTest, LoadingBarPercentsOutsideTheRangeOrBeforeATextureAreIgnored)
{
    LoadingBar* bar = LoadingBar::create();
    bar->setPercent(40);
    EXPECT_EQ(bar->getPercent(), 100) << "no texture yet";
    bar->loadTexture(plainFile("bar.png", 40, 10, {0, 0, 200, 255}).c_str());
    // Values out of range are dropped here, unlike the slider, which clamps them. The percent
    // stays at the 100 it starts with.
    for (int ignored : {101, -1})
        bar->setPercent(ignored);
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(25);
    EXPECT_EQ(bar->getPercent(), 25);
    bar->setPosition(KTPoint(32, 32));
    scene->addChild(bar);
    const test::GLImage frame = frameOf([&] { scene->visit(); });
    // The bar runs from 12 to 52, so a quarter is 10 wide: 12 to 22 from the left and, after the
    // change of direction below, 42 to 52 on the right.
    EXPECT_TRUE(test::pixelNear(frame, 14, 32, {0, 0, 200, 255})) << "the first quarter from the left";
    EXPECT_TRUE(test::pixelNear(frame, 30, 32, {0, 0, 0, 0}));
    // No known direction has this value. It is stored and returned as given, without moving the
    // bar.
    bar->setDirection(7);
    EXPECT_EQ(bar->getDirection(), 7) << "stored, nothing moved";
    bar->setDirection(LoadingBarTypeRight);
    const test::GLImage right = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(right, 50, 32, {0, 0, 200, 255})) << "the last quarter";
    EXPECT_TRUE(test::pixelNear(right, 14, 32, {0, 0, 0, 0}));
}

TEST_F(LeafWidgetTest, AnImageViewTakesTheImageSizeAndATextureRectChangesOnlyTheDrawing)
{
    ImageView* image = ImageView::create();
    image->loadTexture(plainFile("img.png", 24, 12, {7, 7, 7, 255}).c_str());
    EXPECT_TRUE(image->getSize().equals(KTSize(24, 12)));
    // The rect picks the part of the image that is drawn, and the widget keeps the size of the
    // whole image.
    image->setTextureRect(KTRect(0, 0, 6, 6));
    EXPECT_TRUE(image->getSize().equals(KTSize(24, 12)));
    EXPECT_TRUE(image->getContentSize().equals(KTSize(24, 12)));
    image->setScale9Enabled(true);
    image->setFlipY(true);
    // With nine-slice on, the flip shows up as a negative scale on the renderer.
    EXPECT_FLOAT_EQ(image->getVirtualRenderer()->getScaleY(), -1);
}

TEST_F(LeafWidgetTest, LabelsReportTheirOwnFontAndCountBytes)
{
    Label* label = Label::create();
    EXPECT_EQ(label->getFontName(), "Thonburi");
    EXPECT_EQ(label->getFontSize(), 10);
    label->setText("\xe4\xb8\xad\xe6\x96\x87");
    // The string is UTF-8 and the length counts its six bytes, not its characters.
    EXPECT_EQ(label->getStringLength(), 6);
    label->setTouchScaleChangeEnabled(true);
    label->setFocused(true);
    // With the touch scale on, focus enlarges the renderer from 1 to 1.5, and losing focus must
    // bring it back to exactly 1.
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), 1.5f);
    label->setFocused(false);
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), 1);
    auto* copy = dynamic_cast<Label*>(label->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getFontName(), "Thonburi");
    EXPECT_EQ(copy->getFontSize(), 12) << "the renderer's actual size";

    LabelBMFont* bm = LabelBMFont::create();
    // No font file is loaded yet; the text is kept all the same and can be read back.
    bm->setText("kept");
    EXPECT_STREQ(bm->getStringValue(), "kept");
    LabelAtlas* atlas = LabelAtlas::create();
    EXPECT_STREQ(atlas->getStringValue(), "");
    scene->addChild(atlas);
    frameOf([&] { scene->visit(); }); // draws nothing without a map, and does not fail
}

TEST_F(LeafWidgetTest, ALabelKeepsTheTextAreaItWasGiven)
{
    Label* label = Label::create();
    label->setText("hi");
    label->setTextAreaSize(KTSize(100, 40));
    EXPECT_TRUE(label->getTextAreaSize().equals(KTSize(100, 40)));
    // The text renderer's box is the area (with the rasteriser's margin).
    const KTSize box = label->getVirtualRenderer()->getContentSize();
    EXPECT_NEAR(box.width, 100, 4);
    EXPECT_NEAR(box.height, 40, 4);
    EXPECT_TRUE(label->getSize().equals(box)) << "under ignore-size the widget takes the box";

    label->ignoreContentAdaptWithSize(false);
    label->setSize(KTSize(50, 80));
    EXPECT_TRUE(label->getTextAreaSize().equals(KTSize(100, 40))) << "the widget size scales the area";
    // The box is about 100 x 40, so a widget of 50 x 80 draws it at about half the width and twice
    // the height. The text is laid out in the same area as before.
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleX(), 50 / box.width);
    EXPECT_FLOAT_EQ(label->getVirtualRenderer()->getScaleY(), 80 / box.height);

    auto* copy = dynamic_cast<Label*>(label->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getTextAreaSize().equals(KTSize(100, 40)));

    // Giving up the area: the renderer's box is the widget again.
    label->setTextAreaSize(KTSizeZero);
    // With no area of its own the label answers with the widget's size. Once ignore-size is on
    // again there is no size to give either, and the answer is zero.
    EXPECT_TRUE(label->getTextAreaSize().equals(KTSize(50, 80)));
    label->ignoreContentAdaptWithSize(true);
    EXPECT_TRUE(label->getTextAreaSize().equals(KTSizeZero));
}

} // namespace
} // namespace kite

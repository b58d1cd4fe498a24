// The layout container: linear and relative placement (also against
// missing or cyclic references), lazy layout passes, background layers,
// and stencil and scissor clipping read back.

#include "kite/core/nodes/KTLayerColor.h"
#include "kite/gui/Layout.h"
#include "kite/gui/LinearLayoutParameter.h"
#include "kite/gui/RelativeLayoutParameter.h"
#include "kite/gui/UIHelper.h"

#include "gui/GuiTestSupport.h"

namespace kite {
namespace {

using namespace ui;
using test::RGBA;

using test::kClear;
using test::kRed;

/// A widget of a fixed size.
Widget* box(float w, float h, KTPoint anchor = KTPointZero)
{
    Widget* widget = Widget::create();
    // Ignore-size has to be off for the size below to count; otherwise the widget takes the size
    // of its own content. With the default anchor at zero, getPosition is the lower left corner,
    // and the expected positions in these tests rely on that.
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(KTSize(w, h));
    widget->setAnchorPoint(anchor);
    return widget;
}

// The type is set before the caller adds children. The tests fetch a widget's layout parameter
// right after addChild, so the layout must already know which kind to give it.
Layout* layoutOf(LayoutType type, float w, float h)
{
    Layout* layout = Layout::create();
    layout->setSize(KTSize(w, h));
    layout->setLayoutType(type);
    return layout;
}

// Needs a widget that already has a relative parameter, either from being added to a relative
// layout or set by hand. The cast is not checked and callers use the result directly.
RelativeLayoutParameter* relative(Widget* w)
{
    return static_cast<RelativeLayoutParameter*>(w->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
}

/// A solid layout of colour over its whole size at (x, y).
Layout* solid(float x, float y, float w, float h, ktColor3B colour)
{
    Layout* layout = Layout::create();
    layout->setSize(KTSize(w, h));
    layout->setPosition(KTPoint(x, y));
    layout->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    layout->setBackGroundColor(colour);
    return layout;
}

using LayoutTest = test::GuiTest;

TEST_F(LayoutTest, LinearVerticalStacksFromTheTop)
{
    Layout* layout = layoutOf(LAYOUT_LINEAR_VERTICAL, 100, 100);
    Widget* a = box(10, 10);
    Widget* b = box(10, 20);
    Widget* c = box(10, 30);
    for (Widget* w : {a, b, c})
        layout->addChild(w);
    layout->doLayout();
    // Each child starts where the one above ended, counted down from the height: 100 - 10 = 90, 90
    // - 20 = 70, 70 - 30 = 40.
    EXPECT_FLOAT_EQ(a->getPosition().y, 90);
    EXPECT_FLOAT_EQ(b->getPosition().y, 70);
    EXPECT_FLOAT_EQ(c->getPosition().y, 40);

    // Changing a child's parameter does not mark the layout as dirty, so the next doLayout does
    // nothing and b stays at x = 0. After requestDoLayout the right gravity gives 100 - 10 = 90.
    static_cast<LinearLayoutParameter*>(b->getLayoutParameter(LAYOUT_PARAMETER_LINEAR))
        ->setGravity(LINEAR_GRAVITY_RIGHT);
    layout->doLayout();
    EXPECT_FLOAT_EQ(b->getPosition().x, 0) << "nothing runs while the layout is clean";
    layout->requestDoLayout();
    layout->doLayout();
    EXPECT_FLOAT_EQ(b->getPosition().x, 90);
}

TEST_F(LayoutTest, LinearHorizontalAddsMarginsAndSkipsChildrenWithoutAParameter)
{
    Layout* layout = layoutOf(LAYOUT_LINEAR_HORIZONTAL, 200, 50);
    Widget* a = box(20, 10);
    Widget* b = box(30, 10);
    layout->addChild(a);
    layout->addChild(b);
    // A plain node is no widget and has no layout parameter. The pass must step over it without
    // giving it a place.
    KTNode* plain = KTNode::create();
    layout->addChild(plain);
    static_cast<LinearLayoutParameter*>(a->getLayoutParameter(LAYOUT_PARAMETER_LINEAR))->setMargin(Margin(1, 2, 3, 4));
    static_cast<LinearLayoutParameter*>(b->getLayoutParameter(LAYOUT_PARAMETER_LINEAR))->setMargin(Margin(5, 0, 0, 0));
    layout->doLayout();
    // Margins are left, top, right, bottom. The left margin gives x = 1, and y is the height less
    // top margin and widget: 50 - 2 - 10 = 38. The bottom margin of 4 plays no part.
    EXPECT_TRUE(a->getPosition().equals(KTPoint(1, 38)));
    // x adds up a's left margin, width and right margin and then b's own left margin, 29 in all.
    // With no top margin y is 50 - 10 = 40.
    EXPECT_TRUE(b->getPosition().equals(KTPoint(1 + 20 + 3 + 5, 40)));
}

TEST_F(LayoutTest, RelativePlacementFollowsSiblingsListedLater)
{
    Layout* layout = layoutOf(LAYOUT_RELATIVE, 100, 100);
    Widget* below = box(10, 10);
    Widget* anchor = box(20, 20);
    // Added before the widget it refers to, so it cannot be placed when its turn first comes. It
    // has to wait until the anchor has its position.
    layout->addChild(below);
    layout->addChild(anchor);
    relative(anchor)->setRelativeName("anchor");
    relative(anchor)->setAlign(RELATIVE_CENTER_IN_PARENT);
    relative(anchor)->setMargin(Margin(50, 50, 50, 50));
    relative(below)->setAlign(RELATIVE_LOCATION_BELOW_LEFTALIGN);
    relative(below)->setRelativeToWidgetName("anchor");
    relative(below)->setMargin(Margin(1, 2, 0, 0));
    layout->doLayout();
    // (100 - 20) / 2 = 40 on both axes; the margins of 50 change nothing.
    EXPECT_TRUE(anchor->getPosition().equals(KTPoint(40, 40))) << "centre in parent ignores margins";
    // Left edges line up, so x is 40 plus the left margin 1. y goes down from the anchor's lower
    // edge by the widget's height 10 and the top margin 2, to 28.
    EXPECT_TRUE(below->getPosition().equals(KTPoint(41, 40 - 10 - 2)));
}

TEST_F(LayoutTest, RelativeAgainstAnUnknownNameOrInACycleEndsAtTheOriginPlusMargins)
{
    Layout* layout = layoutOf(LAYOUT_RELATIVE, 100, 100);
    Widget* lost = box(10, 10);
    Widget* a = box(10, 10);
    Widget* b = box(10, 10);
    for (Widget* w : {lost, a, b})
        layout->addChild(w);
    relative(lost)->setAlign(RELATIVE_LOCATION_ABOVE_LEFTALIGN);
    relative(lost)->setRelativeToWidgetName("nobody");
    relative(lost)->setMargin(Margin(3, 0, 0, 4));
    relative(a)->setRelativeName("a");
    // a waits for b and b for a, so neither can be placed first. The pass still has to end and
    // give both a position.
    relative(a)->setRelativeToWidgetName("b");
    relative(a)->setAlign(RELATIVE_LOCATION_RIGHT_OF_CENTER);
    relative(a)->setMargin(Margin(6, 0, 0, 0));
    relative(b)->setRelativeName("b");
    relative(b)->setRelativeToWidgetName("a");
    relative(b)->setAlign(RELATIVE_LOCATION_BELOW_CENTER);
    layout->doLayout();
    // No widget has the name, so the origin stands in for it: left margin 3 and bottom margin 4.
    EXPECT_TRUE(lost->getPosition().equals(KTPoint(3, 4)));
    EXPECT_TRUE(a->getPosition().equals(KTPoint(6, 0))) << "a cycle ends with the origin plus margins";
    EXPECT_TRUE(b->getPosition().equals(KTPointZero));
}

TEST_F(LayoutTest, ChangingTheColourTypeReplacesTheLayerOnlyOnAChange)
{
    Layout* layout = layoutOf(LAYOUT_ABSOLUTE, 30, 30);
    layout->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    // The qualified call counts the raw child nodes, which include the background layer. The
    // counts after it show one layer added at most: the same type adds none, the gradient swaps
    // one for one, and no colour takes it away.
    const unsigned int nodes = layout->KTNode::getChildrenCount();
    layout->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    EXPECT_EQ(layout->KTNode::getChildrenCount(), nodes);
    layout->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    EXPECT_EQ(layout->KTNode::getChildrenCount(), nodes) << "the colour layer made way for the gradient";
    layout->setBackGroundColorType(LAYOUT_COLOR_NONE);
    EXPECT_EQ(layout->KTNode::getChildrenCount(), nodes - 1);
}

TEST_F(LayoutTest, EightNestedStencilLayoutsClipAndTheNinthDrawsUnclipped)
{
    Layout* outer = Layout::create();
    outer->setSize(KTSize(64, 64));
    Layout* parent = outer;
    // Each level moves in by 2 and is 4 smaller than its parent, so level 8 starts at 8 * 2 = 16
    // and is 64 - 32 = 32 wide. The plain outer layout does not clip and uses none of the stencil
    // levels.
    for (int level = 1; level <= 8; ++level) {
        Layout* clip = Layout::create();
        clip->setSize(KTSize(64 - 4.0f * level, 64 - 4.0f * level));
        clip->setPosition(KTPoint(2, 2));
        clip->setClippingEnabled(true);
        parent->addChild(clip);
        parent = clip;
    }
    // The eighth clips to (16, 16)-(48, 48) in the frame; the ninth, small,
    // has no bit left and does not clip its full-frame red child.
    Layout* ninth = Layout::create();
    ninth->setSize(KTSize(4, 4));
    ninth->setClippingEnabled(true);
    ninth->addChild(solid(-40, -40, 200, 200, ktColor3B{255, 0, 0}));
    parent->addChild(ninth);
    scene->addChild(outer);
    const test::GLImage frame = frameOf([&] { scene->visit(); });
    // The ninth's own box runs from 16 to 20 only. Red at 20 and at 46 therefore shows that it
    // does not clip, while the clear pixels at 14 and 50 show that the eight around it still do.
    EXPECT_TRUE(test::pixelNear(frame, 20, 20, kRed));
    EXPECT_TRUE(test::pixelNear(frame, 46, 46, kRed));
    EXPECT_TRUE(test::pixelNear(frame, 14, 30, kClear));
    EXPECT_TRUE(test::pixelNear(frame, 50, 30, kClear));
}

TEST_F(LayoutTest, NestedScissorLayoutsClipToTheIntersectionAndGiveTheOuterBoxBack)
{
    Layout* outer = Layout::create();
    outer->setSize(KTSize(40, 40));
    outer->setPosition(KTPoint(0, 0));
    outer->setClippingEnabled(true);
    outer->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    Layout* inner = Layout::create();
    inner->setSize(KTSize(40, 40));
    inner->setPosition(KTPoint(20, 20));
    inner->setClippingEnabled(true);
    inner->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    // In frame points this runs from 0 to 100, so it covers both boxes and its visible edges come
    // from clipping alone.
    inner->addChild(solid(-20, -20, 100, 100, ktColor3B{255, 0, 0}));
    outer->addChild(inner);
    // Drawn after the inner layout: clipped by the outer box only.
    Layout* later = solid(0, 0, 10, 10, ktColor3B{0, 0, 255});
    // The higher z order draws it after the inner layout, at a time when the outer box must be in
    // force again.
    later->setZOrder(5);
    outer->addChild(later);
    scene->addChild(outer);
    const test::GLImage frame = frameOf([&] { scene->visit(); });
    // The outer box is 0 to 40 and the inner 20 to 60, which leaves 20 to 40 on each axis.
    EXPECT_TRUE(test::pixelNear(frame, 30, 30, kRed));
    EXPECT_TRUE(test::pixelNear(frame, 10, 30, kClear)) << "outside the inner box";
    EXPECT_TRUE(test::pixelNear(frame, 45, 30, kClear)) << "outside the outer box";
    // This pixel is outside the inner box, so the blue would be missing if the inner box or the
    // intersection were still set.
    EXPECT_TRUE(test::pixelNear(frame, 5, 5, {0, 0, 255, 255}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(LayoutTest, AMovedScissorLayoutClipsAtItsNewPlace)
{
    Layout* clip = Layout::create();
    clip->setSize(KTSize(20, 20));
    clip->setClippingEnabled(true);
    clip->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    clip->addChild(solid(0, 0, 64, 64, ktColor3B{255, 0, 0}));
    scene->addChild(clip);
    // The first frame is drawn for its effect and its pixels are dropped. It makes the layout work
    // out a scissor box at the old place, which must not be used again after the move.
    frameOf([&] { scene->visit(); });
    clip->setPosition(KTPoint(30, 30));
    const test::GLImage frame = frameOf([&] { scene->visit(); });
    // The box now runs from 30 to 50, so 40 is inside and 10, inside the old box, must be clear.
    EXPECT_TRUE(test::pixelNear(frame, 40, 40, kRed));
    EXPECT_TRUE(test::pixelNear(frame, 10, 10, kClear));
}

TEST_F(LayoutTest, ANineSliceBackgroundFillsTheLayout)
{
    Layout* layout = Layout::create();
    layout->setSize(KTSize(60, 60));
    layout->setBackGroundImageScale9Enabled(true);
    layout->setBackGroundImage(nineColourFile().c_str());
    // With nine-slice on, the size reported is the stretched one, that of the layout, and not the
    // image file's.
    EXPECT_TRUE(layout->getBackGroundImageTextureSize().equals(KTSize(60, 60)));
    scene->addChild(layout);
    const test::GLImage frame = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(frame, 30, 30, test::kNineColours[4], 2));
    // The frame's y runs upwards, so (2, 57) is the upper left corner and shows colour 0, while
    // the centre shows colour 4.
    EXPECT_TRUE(test::pixelNear(frame, 2, 57, test::kNineColours[0], 2));
    layout->removeBackGroundImage();
    EXPECT_TRUE(layout->getBackGroundImageTextureSize().equals(KTSizeZero));
}

TEST_F(LayoutTest, LookupsSearchDepthFirstAndRelativeNamesOnlyAmongChildren)
{
    Layout* root = layoutOf(LAYOUT_RELATIVE, 10, 10);
    Widget* a = box(1, 1);
    Widget* b = box(1, 1);
    Widget* deep = box(1, 1);
    a->addChild(deep);
    root->addChild(a);
    root->addChild(b);
    deep->setName("x");
    b->setName("x");
    // Both deep and b are named "x". The search goes down into a before it turns to a's sibling b,
    // so it finds deep.
    EXPECT_EQ(UIHelper::seekWidgetByName(root, "x"), deep);
    // A widget that was never renamed is called "default". Widget a has that name as well, but the
    // root is checked before its children.
    EXPECT_EQ(UIHelper::seekWidgetByName(root, "default"), root);
    EXPECT_EQ(UIHelper::seekWidgetByName(nullptr, "x"), nullptr);
    b->setTag(4);
    deep->setActionTag(8);
    EXPECT_EQ(UIHelper::seekWidgetByTag(root, 4), b);
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 8), deep);
    relative(b)->setRelativeName("rb");
    // deep was added to a plain widget, which gives it no relative parameter, so it needs one
    // before relative() can be used on it.
    deep->setLayoutParameter(RelativeLayoutParameter::create());
    relative(deep)->setRelativeName("rd");
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(root, "rb"), b);
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(root, "rd"), nullptr) << "grandchildren are not looked at";
}

TEST_F(LayoutTest, ClonedParametersKeepTheirFieldsButNotThePlacedFlag)
{
    RelativeLayoutParameter* p = RelativeLayoutParameter::create();
    p->setAlign(RELATIVE_LOCATION_ABOVE_CENTER);
    p->setRelativeName("n");
    p->setRelativeToWidgetName("t");
    p->setMargin(Margin(1, 2, 3, 4));
    p->setPlaced(true);
    auto* copy = static_cast<RelativeLayoutParameter*>(p->clone());
    EXPECT_EQ(copy->getAlign(), RELATIVE_LOCATION_ABOVE_CENTER);
    EXPECT_STREQ(copy->getRelativeName(), "n");
    EXPECT_STREQ(copy->getRelativeToWidgetName(), "t");
    EXPECT_TRUE(copy->getMargin().equals(Margin(1, 2, 3, 4)));
    // The placed flag belongs to a layout pass, not to the settings, so a copy starts as not yet
    // placed.
    EXPECT_FALSE(copy->isPlaced());
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->copyProperties(p);
    EXPECT_TRUE(linear->getMargin().equals(Margin(1, 2, 3, 4))) << "another class gives only its margin";
}

} // namespace
} // namespace kite

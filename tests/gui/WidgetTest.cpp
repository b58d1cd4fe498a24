// The widget base: state hooks, size and position against the parent,
// hit tests, children and plain nodes, cloning, and the script-object
// dictionary.

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/gui/Layout.h"
#include "kite/gui/LinearLayoutParameter.h"
#include "kite/gui/RelativeLayoutParameter.h"
#include "kite/gui/Widget.h"

#include "gui/GuiTestSupport.h"

namespace kite {
namespace {

using namespace ui;

/// Counts the press-state hooks.
class HookWidget : public Widget
{
public:
    // init runs on the finished object, so the hook it triggers reaches the override below, and
    // normal is already 1 when create returns.
    static HookWidget* create()
    {
        auto* w = new HookWidget();
        return ktAutoreleasedIf(w, w->init());
    }
    int normal = 0, pressed = 0, disabled = 0;

protected:
    void onPressStateChangedToNormal() override { ++normal; }
    void onPressStateChangedToPressed() override { ++pressed; }
    void onPressStateChangedToDisabled() override { ++disabled; }
};

class WidgetTest : public test::GuiTest
{
protected:
    // The layout gets its size before it joins the scene, so a child added to it afterwards finds
    // a sized, running parent. The percent values in the tests below depend on both.
    Layout* parentOf(float w, float h)
    {
        Layout* layout = Layout::create();
        layout->setSize(KTSize(w, h));
        scene->addChild(layout);
        return layout;
    }
};

// The counters add up over the whole test. normal goes 1 from init, 2 when focus is lost, then 3
// and 4 from the two setBright(true) calls. pressed stays at 1 because the second setFocused(true)
// changes nothing.
TEST_F(WidgetTest, HooksRunOnlyOnChangesExceptForBright)
{
    HookWidget* w = HookWidget::create();
    EXPECT_EQ(w->normal, 1) << "init shows the normal look";
    w->setFocused(true);
    w->setFocused(true);
    EXPECT_EQ(w->pressed, 1);
    EXPECT_EQ(w->getBrightStyle(), BRIGHT_HIGHLIGHT);
    w->setFocused(false);
    EXPECT_EQ(w->normal, 2);
    w->setBright(true);
    w->setBright(true);
    EXPECT_EQ(w->normal, 4) << "setBright calls its hook every time";
    // This call makes the first disabled count, and the focus on the next line makes the second.
    // pressed does not move, since brightness is looked at before focus.
    w->setBright(false);
    w->setFocused(true);
    EXPECT_EQ(w->disabled, 2) << "not bright: focus shows the disabled look";
    w->setBrightStyle(7);
    EXPECT_EQ(w->getBrightStyle(), 7) << "other values are only stored";
}

// In absolute mode the size and position are the source and the percents are derived from them. In
// percent mode it is the other way round. The test goes through both directions and ends with a
// parent that has no width.
TEST_F(WidgetTest, SizeAndPositionFollowTheParentWhileRunning)
{
    Layout* parent = parentOf(200, 100);
    Widget* w = Widget::create();
    // Content adaptation is switched off first so that the size given by hand is the one in use.
    w->ignoreContentAdaptWithSize(false);
    w->setSize(KTSize(50, 50));
    EXPECT_TRUE(w->getSizePercent().equals(KTPointZero)) << "not running: no percent";
    parent->addChild(w);
    // 50 of 200 is 0.25 and 50 of 100 is 0.5. The percents are worked out as the widget enters the
    // running parent, with no further setSize call.
    EXPECT_TRUE(w->getSizePercent().equals(KTPoint(0.25f, 0.5f)));
    w->setPosition(KTPoint(100, 25));
    EXPECT_TRUE(w->getPositionPercent().equals(KTPoint(0.5f, 0.25f)));

    w->setSizeType(SIZE_PERCENT);
    w->setPositionType(POSITION_PERCENT);
    w->setSizePercent(KTPoint(0.5f, 0.5f));
    EXPECT_TRUE(w->getSize().equals(KTSize(100, 50)));
    // Only the parent is touched here, yet the child follows: half of 400 by 40 is 200 by 20, and
    // the position percents 0.5 and 0.25 kept from above give 200 and 10.
    parent->setSize(KTSize(400, 40));
    EXPECT_TRUE(w->getSize().equals(KTSize(200, 20))) << "a size change flows down";
    EXPECT_TRUE(w->getPosition().equals(KTPoint(200, 10)));
    // The position marks the middle of the widget, so the left edge is 200 - 200 / 2 = 100 and the
    // top edge is 10 + 20 / 2 = 20.
    EXPECT_FLOAT_EQ(w->getLeftInParent(), 100);
    EXPECT_FLOAT_EQ(w->getTopInParent(), 20);

    parent->setSize(KTSize(0, 40));
    // Both types go back to absolute so that the update derives percents from the size and
    // position. In percent mode the stored percents would be the input and the division by a zero
    // width would not be reached.
    w->setSizeType(SIZE_ABSOLUTE);
    w->setPositionType(POSITION_ABSOLUTE);
    w->updateSizeAndPosition();
    EXPECT_FLOAT_EQ(w->getSizePercent().x, 0) << "a zero parent size gives 0 on that axis";
    // The position percent is zero on both axes, although the parent still has a height of 40. One
    // empty axis is enough to clear the pair.
    EXPECT_TRUE(w->getPositionPercent().equals(KTPointZero));
}

// A percent needs a parent to be measured against, so before entering it is only stored. On
// entering the 60 by 30 parent, 0.5 and 1 become 30 by 30 and replace the old 10 by 10.
TEST_F(WidgetTest, APercentSetBeforeEnteringTakesEffectOnEnter)
{
    Widget* w = Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setSize(KTSize(10, 10));
    w->setSizeType(SIZE_PERCENT);
    w->setSizePercent(KTPoint(0.5f, 1));
    EXPECT_TRUE(w->getCustomSize().equals(KTSize(10, 10))) << "not running: the old custom size stays";
    Layout* parent = parentOf(60, 30);
    parent->addChild(w);
    EXPECT_TRUE(w->getSize().equals(KTSize(30, 30)));
}

// The 20 by 10 box is centred on (30, 30), so it spans 20 to 40 across and 25 to 35 up. Two
// opposite corners count as hits, and half a point past the right edge does not.
TEST_F(WidgetTest, HitTestsCountTheEdgesAndAZeroSizeOnlyItsPosition)
{
    Widget* w = Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setSize(KTSize(20, 10));
    w->setPosition(KTPoint(30, 30));
    scene->addChild(w);
    EXPECT_TRUE(w->hitTest(KTPoint(20, 25)));
    EXPECT_TRUE(w->hitTest(KTPoint(40, 35)));
    EXPECT_FALSE(w->hitTest(KTPoint(40.5f, 35)));
    // This widget keeps its zero size, so the box shrinks to the single point (5, 5).
    Widget* dot = Widget::create();
    dot->setPosition(KTPoint(5, 5));
    scene->addChild(dot);
    EXPECT_TRUE(dot->hitTest(KTPoint(5, 5)));
    EXPECT_FALSE(dot->hitTest(KTPoint(5, 5.5f)));
}

// A widget keeps two lists: children, which removeAllChildren empties, and nodes, which have their
// own add, lookup and remove calls. Nodes in the second list still have the widget as their
// parent.
TEST_F(WidgetTest, ChildrenNodesAndLookupsSkipWhatIsNotAWidget)
{
    Widget* root = Widget::create();
    Widget* a = Widget::create();
    a->setName("a");
    a->setTag(3);
    KTNode* plain = KTNode::create();
    // The plain node shares tag 3 with the widget and is added first, so a lookup that did not
    // check the type would return it.
    plain->setTag(3);
    root->addChild(plain);
    root->addChild(a);
    // Adding null leaves the list as it was, which is why the count below is 2.
    root->addChild(nullptr);
    EXPECT_EQ(root->getChildrenCount(), 2u) << "the list takes any node";
    EXPECT_EQ(root->getChildByTag(3), a) << "lookups skip the plain node";
    EXPECT_EQ(root->getChildByName("a"), a);
    EXPECT_EQ(root->getChildByName(nullptr), nullptr);
    a->setName(nullptr);
    EXPECT_STREQ(a->getName(), "a") << "a null name is refused";

    KTNode* extra = KTNode::create();
    extra->setTag(9);
    root->addNode(extra);
    EXPECT_EQ(root->getNodeByTag(9), extra);
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(extra->getParent(), root) << "plain nodes stay";
    root->removeNodeByTag(9);
    EXPECT_EQ(root->getNodes()->count(), 0u);
    EXPECT_EQ(extra->getParent(), nullptr);
}

// The flag has to travel two levels, from the layout through child to grandchild. The grandchild
// joins child before child joins the layout, so the whole subtree is in place when the flag
// changes.
TEST_F(WidgetTest, DisablingAContainerDisablesItsSubtreeAndStopsDrawing)
{
    Layout* parent = parentOf(64, 64);
    // The solid background gives the layout something to draw. Without it the frame would be empty
    // in both states and the pixel checks would show no difference.
    parent->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    Widget* child = Widget::create();
    Widget* grandchild = Widget::create();
    child->addChild(grandchild);
    parent->addChild(child);
    parent->setEnabled(false);
    EXPECT_FALSE(grandchild->isEnabled());
    const test::GLImage frame = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(frame, 32, 32, {0, 0, 0, 0}));
    // Enabling the layout again brings the drawing back. The centre pixel is white because no
    // background colour was set.
    parent->setEnabled(true);
    const test::GLImage drawn = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(drawn, 32, 32, {255, 255, 255, 255}));
}

// The clone must match in values but share no objects, so names, tags and sizes are compared for
// equality and pointers for difference.
TEST_F(WidgetTest, ACloneIsAnEqualTreeOfNewObjects)
{
    Layout* layout = Layout::create();
    layout->setSize(KTSize(50, 40));
    layout->setName("root");
    // The layout type is set before the child is added, because the relative parameter fetched
    // below comes from the layout being relative.
    layout->setLayoutType(LAYOUT_RELATIVE);
    Widget* child = Widget::create();
    child->setName("child");
    child->setTag(7);
    layout->addChild(child);
    auto* parameter = static_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
    ASSERT_NE(parameter, nullptr) << "a relative layout gives its children a parameter";
    parameter->setAlign(RELATIVE_CENTER_IN_PARENT);
    parameter->setRelativeName("c");

    // The call goes through the base interface, so the dynamic_cast also shows that the copy has
    // the layout's class and is not a plain widget.
    auto* copy = dynamic_cast<Layout*>(layout->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getName(), "root");
    EXPECT_TRUE(copy->getSize().equals(KTSize(50, 40)));
    EXPECT_EQ(copy->getLayoutType(), LAYOUT_RELATIVE);
    Widget* childCopy = copy->getChildByName("child");
    ASSERT_NE(childCopy, nullptr);
    EXPECT_NE(childCopy, child);
    EXPECT_EQ(childCopy->getTag(), 7);
    auto* copied = static_cast<RelativeLayoutParameter*>(childCopy->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, parameter);
    EXPECT_EQ(copied->getAlign(), RELATIVE_CENTER_IN_PARENT);
    EXPECT_STREQ(copied->getRelativeName(), "c");
}

// Parameters are stored by their type: the second linear one replaces the first, null leaves it in
// place, and asking for a type that was not set gives null.
TEST_F(WidgetTest, LayoutParametersAreKeptOnePerTypeAndNullIsIgnored)
{
    Widget* w = Widget::create();
    LinearLayoutParameter* first = LinearLayoutParameter::create();
    LinearLayoutParameter* second = LinearLayoutParameter::create();
    w->setLayoutParameter(first);
    w->setLayoutParameter(second);
    w->setLayoutParameter(nullptr);
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), second);
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE), nullptr);
    EXPECT_EQ(second->getGravity(), LINEAR_GRAVITY_NONE);
}

TEST_F(WidgetTest, TheScriptObjectDictionaryLivesAsLongAsTheWidget)
{
    // The widget is made with new so that the test holds its one reference and the release below
    // destroys it at once. An autoreleased widget would still be alive at the last check.
    auto* w = new Widget();
    ASSERT_TRUE(w->init());
    KTDictionary* dict = KTDictionary::create();
    // Counts are compared with this starting value, so the test does not depend on what create
    // leaves on the dictionary.
    const unsigned int before = dict->retainCount();
    w->setScriptObjectDict(dict);
    EXPECT_EQ(dict->retainCount(), before + 1);
    w->release();
    EXPECT_EQ(dict->retainCount(), before);
}

} // namespace
} // namespace kite

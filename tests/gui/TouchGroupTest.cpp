// Touches injected through the GL view into a scene with a touch group:
// which widget takes a touch, the events and looks of a press that moves
// out, clipping, and clearing the group.

#include "kite/gui/Layout.h"
#include "kite/gui/TouchGroup.h"
#include "kite/gui/Widget.h"

#include "gui/GuiTestSupport.h"

namespace kite {
namespace {

using namespace ui;

// Puts a touch group into the running scene, so that injected touches pass through it to the
// widgets a test adds. Results are read from the shared log, whose lines hold the widget's tag and
// the event: 0 began, 1 moved, 2 ended, 3 cancelled.
class TouchGroupTest : public test::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it must be checked
        // here before the scene is used.
        if (HasFatalFailure())
            return;
        group = TouchGroup::create();
        ASSERT_NE(group, nullptr);
        scene->addChild(group);
    }

    /// A touch-enabled widget of size w x h centred at (x, y), reporting to the log.
    Widget* target(int tag, float x, float y, float w = 20, float h = 20)
    {
        // The widget is not in any tree yet; the caller has to add it before touches can reach it.
        Widget* widget = Widget::create();
        widget->ignoreContentAdaptWithSize(false);
        widget->setSize(KTSize(w, h));
        widget->setPosition(KTPoint(x, y));
        widget->setTag(tag);
        widget->setTouchEnabled(true);
        widget->addTouchEventListener(log, toucheventselector(test::EventLog::touched));
        return widget;
    }

    TouchGroup* group = nullptr;
};

TEST_F(TouchGroupTest, OfTwoOverlappingSiblingsTheLaterOneGetsTheTouch)
{
    group->addWidget(target(1, 30, 30));
    group->addWidget(target(2, 35, 35));
    // The widgets cover 20 to 40 and 25 to 45 on both axes, so (33, 33) lies in both.
    press(33, 33);
    release(33, 33);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"touch 2 0", "touch 2 2"}));
}

TEST_F(TouchGroupTest, DisabledOrUntouchableWidgetsAreTransparentButInvisibleOnesAreNot)
{
    group->addWidget(target(1, 30, 30));
    Widget* top = target(2, 30, 30);
    group->addWidget(top);
    top->setEnabled(false);
    press(30, 30);
    release(30, 30);
    // Each round restores the flag of the round before, so just one property differs from a normal
    // widget at a time.
    top->setEnabled(true);
    top->setTouchEnabled(false);
    press(30, 30);
    release(30, 30);
    top->setTouchEnabled(true);
    top->setVisible(false);
    press(30, 30);
    release(30, 30);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"touch 1 0", "touch 1 2", "touch 1 0", "touch 1 2", "touch 2 0",
                                                    "touch 2 2"}));
}

TEST_F(TouchGroupTest, APressThatMovesOutIsCancelledAndTheLookReturnsOnLeaving)
{
    Widget* w = target(1, 30, 30);
    group->addWidget(w);
    press(30, 30);
    EXPECT_EQ(w->getBrightStyle(), BRIGHT_HIGHLIGHT);
    move(32, 32);
    EXPECT_EQ(w->getBrightStyle(), BRIGHT_HIGHLIGHT);
    // The widget covers 20 to 40, so this point is outside. The move is still reported as event 1,
    // and the release then gives 3 instead of 2.
    move(60, 60);
    EXPECT_EQ(w->getBrightStyle(), BRIGHT_NORMAL) << "normal again on leaving";
    release(60, 60);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"touch 1 0", "touch 1 1", "touch 1 1", "touch 1 3"}));
}

TEST_F(TouchGroupTest, AContainerIsNotSelectedButItsChildIs)
{
    Layout* panel = Layout::create();
    panel->setSize(KTSize(64, 64));
    panel->setTouchEnabled(true);
    panel->setTag(9);
    panel->addTouchEventListener(log, toucheventselector(test::EventLog::touched));
    panel->addChild(target(1, 30, 30));
    group->addWidget(panel);
    press(30, 30);
    release(30, 30);
    // Inside the panel's 64 x 64 area but outside the child's 20 to 40, so the panel itself takes
    // this touch.
    press(5, 5);
    release(5, 5);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"touch 1 0", "touch 1 2", "touch 9 0", "touch 9 2"}));
}

TEST_F(TouchGroupTest, AWidgetInAClippingLayoutIsNotHitOutsideTheLayout)
{
    Layout* clip = Layout::create();
    clip->setSize(KTSize(20, 20));
    clip->setPosition(KTPoint(20, 20));
    clip->setClippingEnabled(true);
    // In the scene the child covers 10 to 50 and the layout 20 to 40. The point (45, 45) is
    // therefore on the child but clipped away, while (25, 25) is within both.
    clip->addChild(target(1, 10, 10, 40, 40));
    group->addWidget(clip);
    press(45, 45);
    release(45, 45);
    EXPECT_TRUE(log->lines.empty());
    press(25, 25);
    release(25, 25);
    EXPECT_EQ(log->lines.size(), 2u);
}

TEST_F(TouchGroupTest, ClearKeepsTheRootAndLookupsSearchTheTree)
{
    Widget* w = target(4, 30, 30);
    w->setName("w");
    group->addWidget(w);
    EXPECT_EQ(group->getWidgetByTag(4), w);
    EXPECT_EQ(group->getWidgetByName("w"), w);
    // The widget pointer is only compared before this call and not used after it, as clearing
    // takes the widget out of the tree.
    group->clear();
    EXPECT_EQ(group->getWidgetByName("w"), nullptr);
    ASSERT_NE(group->getRootWidget(), nullptr);
    group->addWidget(target(5, 30, 30));
    press(30, 30);
    release(30, 30);
    EXPECT_EQ(log->lines.size(), 2u);
}

TEST_F(TouchGroupTest, AListenerThatRemovesItsWidgetDoesNotBreakTheTouch)
{
    /// Takes the sender out of the tree on every event.
    struct Remover : KTObject {
        void touched(KTObject* sender, TouchEventType) { static_cast<Widget*>(sender)->removeFromParent(); }
    };
    auto* remover = new Remover();
    Widget* w = target(1, 30, 30);
    w->addTouchEventListener(remover, toucheventselector(Remover::touched));
    group->addWidget(w);
    // The widget leaves the tree during this first event, so the move and the release arrive for a
    // touch whose widget has no parent any more.
    press(30, 30);
    move(31, 31);
    release(31, 31);
    EXPECT_EQ(group->getWidgetByTag(1), nullptr);
    // Balances the new above, and comes after the last touch because the listener must outlive
    // every event sent to it.
    remover->release();
}

} // namespace
} // namespace kite

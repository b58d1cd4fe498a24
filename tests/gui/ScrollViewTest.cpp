// The scroll view driven by touches through the GL view and by stepped
// frames: a drag that starts on a button, the edges with and without
// bounce, inertia, the animated scrolls and jumps, the content's size and
// where its children are seen from outside.

#include "kite/core/objects/KTArray.h"
#include "kite/gui/ScrollView.h"
#include "kite/gui/UIHelper.h"

#include "gui/SteppedGuiTest.h"

#include <functional>

namespace kite {
namespace {

using namespace ui;

// Drives a scroll view by presses, moves and stepped frames, and judges it by the position of its
// inner container and by the logged events. view() builds a view that shows the top of its
// content, so a content 100 high in a view 40 high starts at y -60 and reaches its bottom at y 0.
// Tests that loop over cases clear the group first, and the log too where its lines are compared.
// Time passes just as frames() is called, which lets a test stop right before and right after an
// animation ends.
class ScrollViewTest : public test::SteppedGuiTest
{
protected:
    /// A view of w x h at (x, y) showing the top of a content of the given size.
    ScrollView* view(const KTSize& content, float x = 10, float y = 10, float w = 40, float h = 40)
    {
        ScrollView* v = ScrollView::create();
        v->setSize(KTSize(w, h));
        v->setPosition(KTPoint(x, y));
        // The view's size must be set first: the content is held to at least that size and its top
        // is lined up with the view's top.
        v->setInnerContainerSize(content);
        v->setTag(7);
        v->addEventListenerScrollView(log, scrollvieweventselector(test::EventLog::scrolled));
        group->addWidget(v);
        return v;
    }

    // The container's y is its lower edge seen from the view, so it rises as the content scrolls
    // towards its bottom.
    static KTPoint contentAt(ScrollView* v) { return v->getInnerContainer()->getPosition(); }
};

TEST_F(ScrollViewTest, ADragOnAButtonScrollsOnlyPastFivePointsAndThenCancelsTheButton)
{
    struct Case {
        float distance;
        float contentY;
        const char* release;
    };
    // A move of 3 leaves the content at -60 and the button gets its release. A move of 6 scrolls
    // by the full 6 to -54 and the button gets a cancel.
    for (const Case& c : {Case{3, -60, "touch 1 2"}, Case{6, -54, "touch 1 3"}}) {
        group->clear();
        log->lines.clear();
        ScrollView* v = view(KTSize(40, 100));
        // Takes the view's listener off, so that the log holds the button's lines alone.
        v->addEventListenerScrollView(nullptr, nullptr);
        // Content (20, 90) is view (20, 30), world (30, 40).
        v->addChild(button(1, 20, 90));
        drag(KTPoint(30, 40), KTPoint(30, 40 + c.distance));
        EXPECT_FLOAT_EQ(contentAt(v).y, c.contentY) << c.distance;
        EXPECT_EQ(log->lines, (std::vector<std::string>{"touch 1 0", "touch 1 1", c.release})) << c.distance;
    }
}

TEST_F(ScrollViewTest, WithoutBounceTheEdgesHoldTheContentAndReportEveryMove)
{
    struct Case {
        float contentHeight;
        float step;
        std::vector<std::string> perMove;
        float contentY;
    };
    // Event 4 comes with each move. A downward drag at the top edge adds event 0 and an upward one
    // at the bottom edge adds event 1. In the second case nothing is held, and three moves of 5
    // take the content from -60 to -45. A content of 40 has no room, so it stays at 0.
    const Case cases[] = {
        {100, -5, {"scroll 7 4", "scroll 7 0"}, -60},
        {100, 5, {"scroll 7 4"}, -45},
        {40, 5, {"scroll 7 4", "scroll 7 1"}, 0},
        {40, -5, {"scroll 7 4", "scroll 7 0"}, 0},
    };
    for (const Case& c : cases) {
        group->clear();
        log->lines.clear();
        ScrollView* v = view(KTSize(40, c.contentHeight));
        press(30, 30);
        std::vector<std::string> expected;
        for (int i = 1; i <= 3; ++i) {
            move(30, 30 + c.step * i);
            // The edge events are expected again for every move, not just the first time an edge
            // is met.
            expected.insert(expected.end(), c.perMove.begin(), c.perMove.end());
        }
        // The release is at the last move's point and must add neither movement nor a log line.
        release(30, 30 + c.step * 3);
        EXPECT_EQ(log->lines, expected) << c.contentHeight << " " << c.step;
        EXPECT_FLOAT_EQ(contentAt(v).y, c.contentY) << c.contentHeight << " " << c.step;
    }
}

TEST_F(ScrollViewTest, WithBounceTheContentFollowsToAThirdPastTheTopAndSpringsBackIn02Seconds)
{
    ScrollView* v = view(KTSize(60, 120), 0, 0, 60, 60);
    v->setBounceEnabled(true);
    press(30, 50);
    move(30, 40);
    // The top starts at 60, the view's height, and follows the finger's 10 points down.
    EXPECT_FLOAT_EQ(v->getInnerContainer()->getTopInParent(), 50);
    move(30, 30);
    move(30, 20);
    // The last move would bring the top to 30, but 60 / 3 = 20 is the furthest it may go past the
    // edge, so it stays at 40.
    EXPECT_FLOAT_EQ(v->getInnerContainer()->getTopInParent(), 40) << "a third of 60 past the top at most";
    release(30, 20);
    // Drops the events of the drag, so that the end of the spring back can be seen alone.
    log->lines.clear();
    // 20 points at 100 points per second: 6 frames of 1/32 s fall short.
    frames(6);
    // 6 / 32 s at 100 points per second is 18.75, and 40 + 18.75 = 58.75.
    EXPECT_FLOAT_EQ(v->getInnerContainer()->getTopInParent(), 58.75f);
    EXPECT_TRUE(log->lines.empty());
    frames(1);
    // The seventh frame would add 3.125 and pass the edge, so the content is stopped exactly at
    // 60.
    EXPECT_FLOAT_EQ(v->getInnerContainer()->getTopInParent(), 60);
    EXPECT_EQ(log->lines, std::vector<std::string>{"scroll 7 5"});
    frames(3);
    EXPECT_FLOAT_EQ(v->getInnerContainer()->getTopInParent(), 60);
}

TEST_F(ScrollViewTest, InertiaNeedsAPressLongerThan16MillisecondsAndTheFastestFlingEndsWithin500Points)
{
    struct Case {
        double pressSeconds;
        float travel; // after the release
    };
    // A press of exactly 0.016 s gives no fling. In 0.02 s the 30 points make 1500 points per
    // second, but the travel still ends at 500.
    for (const Case& c : {Case{0.016, 0}, Case{0.02, 500}}) {
        group->clear();
        ScrollView* v = view(KTSize(40, 1000));
        press(30, 20);
        // This one frame is the whole length of the press; the move and the release take no time
        // of their own.
        frames(1, c.pressSeconds);
        move(30, 50);
        release(30, 50);
        const float released = contentAt(v).y;
        // The content starts at 40 - 1000 = -960 and follows the finger by 30. That leaves 930 to
        // the bottom edge, so the fling of 500 ends by itself and not at the edge.
        EXPECT_FLOAT_EQ(released, -930);
        frames(16);
        if (c.travel > 0) {
            EXPECT_LT(contentAt(v).y - released, c.travel) << "still moving half way";
        }
        frames(16);
        EXPECT_NEAR(contentAt(v).y - released, c.travel, 0.05) << c.pressSeconds;
        frames(4);
        EXPECT_NEAR(contentAt(v).y - released, c.travel, 0.05) << "at rest after 1 s";
    }
}

TEST_F(ScrollViewTest, ScrollToTopArrivesAfterItsTimeDeceleratingOrAtConstantSpeed)
{
    for (bool attenuated : {true, false}) {
        group->clear();
        ScrollView* v = view(KTSize(40, 100));
        // Starting at the bottom gives the scroll the full 60 points to travel.
        v->jumpToBottom();
        ASSERT_FLOAT_EQ(contentAt(v).y, 0);
        v->scrollToTop(1.0f, attenuated);
        std::vector<float> steps;
        float y = contentAt(v).y;
        for (int i = 0; i < 32; ++i) {
            frames(1);
            // y falls on the way to the top, so old minus new is a positive step.
            steps.push_back(y - contentAt(v).y);
            y = contentAt(v).y;
        }
        for (size_t i = 1; i < steps.size(); ++i) {
            // The frames are equally long, so a slowing scroll shows as steps that shrink. At
            // constant speed a step is 60 / 32 = 1.875.
            if (attenuated)
                EXPECT_LT(steps[i], steps[i - 1]) << "frame " << i;
            else
                EXPECT_FLOAT_EQ(steps[i], 1.875f) << "frame " << i;
        }
        EXPECT_NEAR(contentAt(v).y, -60, 1e-3) << attenuated;
        // An arrived scroll must have stopped; more frames may not carry it further.
        frames(3);
        EXPECT_NEAR(contentAt(v).y, -60, 1e-3) << "stays at the top";
    }
}

TEST_F(ScrollViewTest, JumpsPlaceTheContentAtOnce)
{
    struct Case {
        int direction;
        std::function<void(ScrollView*)> jump;
        KTPoint expected;
    };
    // The content is 60 larger than the view both ways, so x runs from 0 to -60 and y from -60 at
    // the top to 0 at the bottom. 25 percent is -60 + 15 = -45, and -50 percent is taken as 0. A
    // horizontal jump leaves y at -60.
    const Case cases[] = {
        {SCROLLVIEW_DIR_VERTICAL, [](ScrollView* v) { v->jumpToPercentVertical(0); }, KTPoint(0, -60)},
        {SCROLLVIEW_DIR_VERTICAL, [](ScrollView* v) { v->jumpToPercentVertical(100); }, KTPoint(0, 0)},
        {SCROLLVIEW_DIR_VERTICAL, [](ScrollView* v) { v->jumpToPercentVertical(25); }, KTPoint(0, -45)},
        {SCROLLVIEW_DIR_VERTICAL, [](ScrollView* v) { v->jumpToPercentVertical(-50); }, KTPoint(0, -60)},
        {SCROLLVIEW_DIR_VERTICAL, [](ScrollView* v) { v->jumpToBottom(); }, KTPoint(0, 0)},
        {SCROLLVIEW_DIR_HORIZONTAL, [](ScrollView* v) { v->jumpToPercentHorizontal(100); }, KTPoint(-60, -60)},
        {SCROLLVIEW_DIR_HORIZONTAL, [](ScrollView* v) { v->jumpToRight(); }, KTPoint(-60, -60)},
        {SCROLLVIEW_DIR_BOTH, [](ScrollView* v) { v->jumpToBottomRight(); }, KTPoint(-60, 0)},
        {SCROLLVIEW_DIR_BOTH, [](ScrollView* v) { v->jumpToPercentBothDirection(KTPoint(50, 50)); }, KTPoint(-30, -30)},
    };
    for (const Case& c : cases) {
        group->clear();
        ScrollView* v = view(KTSize(100, 100));
        v->setDirection(c.direction);
        c.jump(v);
        // No frame is stepped after the jump, so the position has to be right at once.
        EXPECT_TRUE(contentAt(v).equals(c.expected))
            << &c - cases << ": " << contentAt(v).x << ", " << contentAt(v).y;
    }
}

TEST_F(ScrollViewTest, CornerOperationsNeedTheDirectionBoth)
{
    const std::function<void(ScrollView*)> corners[] = {
        [](ScrollView* v) { v->scrollToTopLeft(0.1f, false); },
        [](ScrollView* v) { v->scrollToTopRight(0.1f, false); },
        [](ScrollView* v) { v->scrollToBottomLeft(0.1f, true); },
        [](ScrollView* v) { v->scrollToBottomRight(0.1f, true); },
        [](ScrollView* v) { v->scrollToPercentBothDirection(KTPoint(100, 100), 0.1f, false); },
        [](ScrollView* v) { v->jumpToTopLeft(); },
        [](ScrollView* v) { v->jumpToTopRight(); },
        [](ScrollView* v) { v->jumpToBottomLeft(); },
        [](ScrollView* v) { v->jumpToBottomRight(); },
        [](ScrollView* v) { v->jumpToPercentBothDirection(KTPoint(100, 100)); },
    };
    // One view serves all the cases, so an operation that moved it would also fail the ones after
    // it.
    ScrollView* v = view(KTSize(100, 100));
    for (int direction : {SCROLLVIEW_DIR_VERTICAL, SCROLLVIEW_DIR_HORIZONTAL, SCROLLVIEW_DIR_NONE}) {
        v->setDirection(direction);
        for (const auto& corner : corners) {
            corner(v);
            // 5 frames are about 0.16 s, enough for a scroll of 0.1 s to have finished if it had
            // started.
            frames(5);
            EXPECT_TRUE(contentAt(v).equals(KTPoint(0, -60))) << direction << ": " << &corner - corners;
        }
    }
    // The same kind of call with the direction BOTH does move the content, so the stillness above
    // comes from the direction.
    v->setDirection(SCROLLVIEW_DIR_BOTH);
    v->scrollToBottomRight(0.1f, false);
    frames(5);
    EXPECT_TRUE(contentAt(v).equals(KTPoint(-60, 0)));
}

TEST_F(ScrollViewTest, TheContentIsNeverSmallerThanTheViewAndKeepsItsTopInView)
{
    struct Case {
        KTSize asked;
        KTSize size;
        float y;
    };
    // The two axes are held separately: 20 x 100 becomes 40 x 100, and 100 x 0 becomes 100 x 40. y
    // is 40 minus the resulting height.
    const Case cases[] = {
        {KTSize(10, 10), KTSize(40, 40), 0},
        {KTSize(20, 100), KTSize(40, 100), -60},
        {KTSize(100, 0), KTSize(100, 40), 0},
    };
    for (const Case& c : cases) {
        group->clear();
        // Starts with a content 70 high, at y -30, so the resize has to move it in each case.
        ScrollView* v = view(KTSize(40, 70));
        v->setInnerContainerSize(c.asked);
        EXPECT_TRUE(v->getInnerContainerSize().equals(c.size)) << c.asked.width << " x " << c.asked.height;
        EXPECT_FLOAT_EQ(contentAt(v).y, c.y) << c.asked.width << " x " << c.asked.height;
        EXPECT_FLOAT_EQ(v->getInnerContainer()->getTopInParent(), 40);
    }
}

TEST_F(ScrollViewTest, TheContentsWidgetsAreSeenDirectlyUnderTheView)
{
    ScrollView* v = view(KTSize(40, 100));
    Widget* child = button(3, 20, 20);
    child->setName("child");
    v->addChild(child);
    // The child really belongs to the inner container; the view's own accessors look through to
    // it.
    ASSERT_EQ(child->getParent(), v->getInnerContainer());
    EXPECT_EQ(v->getChildrenCount(), 1u);
    EXPECT_EQ(v->getChildren()->objectAtIndex(0), child);
    EXPECT_EQ(v->getChildByTag(3), child);
    EXPECT_EQ(v->getChildByName("child"), child);
    EXPECT_EQ(UIHelper::seekWidgetByName(v, "child"), child);
    EXPECT_EQ(group->getWidgetByTag(3), child);
    EXPECT_EQ(UIHelper::seekWidgetByTag(v, 1), nullptr) << "the inner container is not among them";

    v->setEnabled(false);
    // Switching the view off reaches the container and, through it, the widgets inside.
    EXPECT_FALSE(v->getInnerContainer()->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    v->setEnabled(true);

    v->removeChildByTag(3, true);
    // Removing by way of the view takes the widget out of the container as well, so both counts
    // drop.
    EXPECT_EQ(v->getChildrenCount(), 0u);
    EXPECT_EQ(v->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, AClonedViewHasTheContentAndTheSettings)
{
    ScrollView* v = view(KTSize(40, 100));
    v->setDirection(SCROLLVIEW_DIR_BOTH);
    v->setBounceEnabled(true);
    v->setInertiaScrollEnabled(false);
    v->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    v->addChild(button(3, 20, 20));
    auto* copy = dynamic_cast<ScrollView*>(v->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDirection(), SCROLLVIEW_DIR_BOTH);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_FALSE(copy->isInertiaScrollEnabled());
    EXPECT_EQ(copy->getLayoutType(), LAYOUT_LINEAR_VERTICAL);
    EXPECT_TRUE(copy->getInnerContainerSize().equals(KTSize(40, 100)));
    // One child seen from outside and one in the container: the content is copied once, and the
    // copy's own container is not counted.
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_EQ(copy->getInnerContainer()->getChildrenCount(), 1u);
    EXPECT_NE(copy->getChildByTag(3), nullptr);
}

} // namespace
} // namespace kite

// The page view: turning by a swipe and back, the end pages, a drag that
// starts on a button inside a page, and the page operations.

#include "kite/core/objects/KTArray.h"
#include "kite/gui/PageView.h"

#include "gui/SteppedGuiTest.h"

#include <cmath>

namespace kite {
namespace {

using namespace ui;

// Drives a page view of 40 x 40 by touches and stepped frames, and reads back page positions, the
// current index and the logged turning events. Pages lie side by side, 40 apart, with the current
// one at x 0 when at rest, so xsOf() shows both their order and the scroll state. Tests that start
// on another page call settleOn() first, which also empties the log so that later events can be
// counted.
class PageViewTest : public test::SteppedGuiTest
{
protected:
    /// A 40 x 40 view at the origin with `count` pages tagged 0, 1, ...
    PageView* pages(int count = 3)
    {
        PageView* v = PageView::create();
        v->setSize(KTSize(40, 40));
        v->setTag(5);
        for (int i = 0; i < count; ++i)
            v->addPage(page(i));
        group->addWidget(v);
        return v;
    }

    // Has no size of its own; the view gives a page its size when it is added.
    static Layout* page(int tag)
    {
        Layout* p = Layout::create();
        p->setTag(tag);
        return p;
    }

    static std::vector<float> xsOf(PageView* v)
    {
        std::vector<float> xs;
        for (unsigned int i = 0; i < v->getPages()->count(); ++i)
            xs.push_back(v->getPage(static_cast<int>(i))->getPosition().x);
        return xs;
    }

    /// Turns to the page and lets the turn finish, then clears the log.
    void settleOn(PageView* v, int index)
    {
        v->scrollToPage(index);
        // 8 frames of 1/32 s are 0.25 s, longer than the 0.2 s that a turn takes.
        frames(8);
        log->lines.clear();
    }
};

TEST_F(PageViewTest, AReleasePastHalfTheWidthTurnsToTheNeighbourAndOneTurningEventFollowsAfter02Seconds)
{
    struct Case {
        float drag;
        int page;
    };
    // Half the width is 20. From page 1, a drag of -25 turns on to page 2, -15 falls short and
    // goes back to page 1, and 25 turns to page 0.
    for (const Case& c : {Case{-25, 2}, Case{-15, 1}, Case{25, 0}}) {
        group->clear();
        PageView* v = pages();
        v->addEventListenerPageView(log, pagevieweventselector(test::EventLog::turned));
        settleOn(v, 1);
        // The start is chosen so that the drag ends inside the view: 30 - 25 = 5 and 10 + 25 = 35.
        const float from = c.drag < 0 ? 30 : 10;
        drag(KTPoint(from, 20), KTPoint(from + c.drag, 20));
        EXPECT_EQ(v->getCurPageIndex(), c.page) << "the index changes when the turn starts";
        // 6 frames are 0.1875 s, just short of 0.2 s; the seventh passes it and brings the event.
        frames(6);
        EXPECT_TRUE(log->lines.empty()) << c.drag;
        frames(1);
        // The event also comes when the page springs back to where it was, so it does not mean
        // that the index has changed.
        EXPECT_EQ(log->lines, std::vector<std::string>{"page 5 0"}) << c.drag;
        EXPECT_NEAR(v->getPage(c.page)->getPosition().x, 0, 1e-3) << c.drag;
        // Further frames must not repeat the event.
        frames(3);
        EXPECT_EQ(log->lines.size(), 1u) << c.drag;
    }
}

TEST_F(PageViewTest, TheEndPagesStopADragAtTheViewsEdges)
{
    PageView* v = pages();
    drag(KTPoint(10, 20), KTPoint(30, 20));
    EXPECT_FLOAT_EQ(v->getPage(0)->getPosition().x, 0) << "the first page cannot leave the left edge";
    settleOn(v, 2);
    drag(KTPoint(30, 20), KTPoint(10, 20));
    EXPECT_NEAR(v->getPage(2)->getRightInParent(), 40, 1e-3) << "the last page cannot leave the right edge";
}

TEST_F(PageViewTest, ADragOnAButtonInAPageMovesThePagesOnlyPastFivePoints)
{
    struct Case {
        float distance;
        float firstPageX;
        const char* release;
    };
    // Once past five points the pages take the whole distance, so 6 gives -6 and not -1. The
    // button then gets a cancel in place of its release.
    for (const Case& c : {Case{4, 0, "touch 1 2"}, Case{6, -6, "touch 1 3"}}) {
        group->clear();
        log->lines.clear();
        PageView* v = pages();
        v->getPage(0)->addChild(button(1, 20, 20));
        drag(KTPoint(20, 20), KTPoint(20 - c.distance, 20));
        // No frame is stepped after the drag, so the page has not yet been moved back.
        EXPECT_FLOAT_EQ(v->getPage(0)->getPosition().x, c.firstPageX) << c.distance;
        EXPECT_EQ(log->lines, (std::vector<std::string>{"touch 1 0", "touch 1 1", c.release})) << c.distance;
    }
}

TEST_F(PageViewTest, PagesAreAddedInsertedAndRemovedInTheirPlaces)
{
    PageView* v = pages(2);
    v->addPage(v->getPage(0));
    v->addPage(nullptr);
    EXPECT_EQ(v->getPages()->count(), 2u) << "a page is added once";
    EXPECT_TRUE(v->getPage(1)->getSize().equals(KTSize(40, 40))) << "pages take the view's size";

    // The index stays 0 after an insert at the front, so the new page is the one in view and the
    // older ones move right by 40.
    v->insertPage(page(9), 0);
    EXPECT_EQ(v->getCurPageIndex(), 0);
    EXPECT_EQ(v->getPage(0)->getTag(), 9);
    EXPECT_EQ(xsOf(v), (std::vector<float>{0, 40, 80}));
    // A negative index is passed over, while 10 is past the end and appends, which makes four
    // pages.
    v->insertPage(page(8), -1);
    v->insertPage(page(7), 10);
    EXPECT_EQ(v->getPage(3)->getTag(), 7);
    EXPECT_EQ(xsOf(v), (std::vector<float>{0, 40, 80, 120}));

    settleOn(v, 3);
    v->removePageAtIndex(3);
    EXPECT_EQ(v->getCurPageIndex(), 2) << "the new last page becomes the current one";
    // Before the removal the pages stood at -120, -80, -40 and 0. The rest shift right by one
    // width so that page 2 is in view.
    EXPECT_EQ(xsOf(v), (std::vector<float>{-80, -40, 0}));
    v->removePageAtIndex(7);
    EXPECT_EQ(v->getPages()->count(), 3u);

    Widget* w = button(3, 10, 10);
    // Index 5 does not exist. With false the widget is left without a parent; with true one page
    // is appended, at index 3, rather than enough pages to reach index 5.
    v->addWidgetToPage(w, 5, false);
    EXPECT_EQ(w->getParent(), nullptr);
    v->addWidgetToPage(w, 5, true);
    EXPECT_EQ(v->getPages()->count(), 4u);
    EXPECT_EQ(w->getParent(), v->getPage(3));

    v->removeAllPages();
    EXPECT_EQ(v->getPages()->count(), 0u);
    EXPECT_EQ(v->getCurPageIndex(), 0);
    // No expectation follows: the touch and the frames just have to get through with no page to
    // move.
    drag(KTPoint(20, 20), KTPoint(5, 20));
    frames(2);
}

TEST_F(PageViewTest, AClonedViewHasItsPages)
{
    PageView* v = pages(2);
    auto* copy = dynamic_cast<PageView*>(v->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getPages()->count(), 2u);
    EXPECT_EQ(copy->getPage(1)->getTag(), 1);
    EXPECT_NE(copy->getPage(1), v->getPage(1));
    EXPECT_EQ(xsOf(copy), (std::vector<float>{0, 40}));
}

TEST_F(PageViewTest, ACancelWithoutATouchSettlesOnTheCurrentPage)
{
    PageView* v = pages(2);
    // No press came before and the touch is null, so the view has to settle from its own state
    // alone.
    v->onTouchCancelled(nullptr, nullptr);
    frames(30);
    EXPECT_EQ(v->getCurPageIndex(), 0);
    EXPECT_EQ(xsOf(v), (std::vector<float>{0, 40}));
}

} // namespace
} // namespace kite

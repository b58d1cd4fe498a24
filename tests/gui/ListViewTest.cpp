// The list view: how its items are stacked and the content sized at the
// next draw, which item a touch was on, and the item operations at and
// past the ends of the list.

#include "kite/core/objects/KTArray.h"
#include "kite/gui/LinearLayoutParameter.h"
#include "kite/gui/ListView.h"

#include "gui/SteppedGuiTest.h"

namespace kite {
namespace {

using namespace ui;

// Checks how a list view places its items, which item it reports for a touch, and how its item
// array changes. A test builds a list with list(), fills it with sized and tagged widgets, and
// steps a frame before it reads positions, content size or z orders, since the layout is done at
// the draw. Item operations are compared as tag sequences through tagsOf(), with no frame in
// between. Touches go in through drag(), and their results are read from the shared log and the
// content's position.
class ListViewTest : public test::SteppedGuiTest
{
protected:
    // Tag 9 is the number that the touch test expects in the list's log lines. The list becomes a
    // child of group, so group->clear() takes it away between cases.
    ListView* list(float w, float h)
    {
        ListView* l = ListView::create();
        l->setSize(KTSize(w, h));
        l->setTag(9);
        group->addWidget(l);
        return l;
    }

    static Widget* item(int tag, float w, float h)
    {
        Widget* widget = Widget::create();
        // Ignore-size goes off so that the size set next counts and the layout can stack by it.
        widget->ignoreContentAdaptWithSize(false);
        widget->setSize(KTSize(w, h));
        widget->setTag(tag);
        return widget;
    }

    static std::vector<int> tagsOf(ListView* l)
    {
        std::vector<int> tags;
        for (unsigned int i = 0; i < l->getItems()->count(); ++i)
            tags.push_back(l->getItem(static_cast<int>(i))->getTag());
        return tags;
    }

    /// The log's lines that start with prefix.
    std::vector<std::string> linesOf(const std::string& prefix) const
    {
        // A line shorter than the prefix compares unequal, so it needs no length check.
        std::vector<std::string> lines;
        for (const std::string& line : log->lines) {
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheirMarginAndSizeTheContent)
{
    ListView* l = list(40, 100);
    frames(1);
    EXPECT_TRUE(l->getInnerContainerSize().equals(KTSize(40, 100))) << "an empty list shows the view's size";
    l->setItemsMargin(10);
    l->pushBackCustomItem(item(1, 20, 40));
    l->pushBackCustomItem(item(2, 20, 60));
    l->pushBackCustomItem(item(3, 20, 80));
    frames(1);
    EXPECT_TRUE(l->getInnerContainerSize().equals(KTSize(40, 200)));
    // The content height is 40 + 60 + 80 plus two margins of 10, so 200. Tops run down from there:
    // 200, then 200 - 40 - 10 = 150, then 150 - 60 - 10 = 80. The first item has no margin above
    // it.
    const float tops[] = {200, 150, 80};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(l->getItem(i)->getTopInParent(), tops[i]) << i;
        EXPECT_FLOAT_EQ(l->getItem(i)->getPosition().x, 20) << "centred by default";
    }
    // A content top at 100, the view's height, leaves the other 100 points hanging below the view.
    EXPECT_FLOAT_EQ(l->getInnerContainer()->getTopInParent(), 100) << "the first item is in view";

    l->removeAllItems();
    frames(1);
    EXPECT_TRUE(l->getInnerContainerSize().equals(KTSize(40, 100)));
    EXPECT_EQ(l->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ListViewTest, AHorizontalListPutsTheMarginOnTheLeftAndMapsItsGravity)
{
    ListView* l = list(40, 30);
    l->setDirection(SCROLLVIEW_DIR_HORIZONTAL);
    l->setItemsMargin(5);
    l->setGravity(LISTVIEW_GRAVITY_BOTTOM);
    l->pushBackCustomItem(item(1, 10, 10));
    l->pushBackCustomItem(item(2, 20, 20));
    frames(1);
    EXPECT_EQ(l->getLayoutType(), LAYOUT_LINEAR_HORIZONTAL);
    auto* second = dynamic_cast<LinearLayoutParameter*>(l->getItem(1)->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    ASSERT_NE(second, nullptr);
    // The margin sits on the second item; the first one starts at x 0.
    EXPECT_FLOAT_EQ(second->getMargin().left, 5);
    EXPECT_EQ(second->getGravity(), LINEAR_GRAVITY_BOTTOM);
    EXPECT_FLOAT_EQ(l->getItem(0)->getLeftInParent(), 0);
    // 10 for the first item plus the margin of 5. With the second item's 20 the items reach 35,
    // less than the view's 40, so the content is held at 40.
    EXPECT_FLOAT_EQ(l->getItem(1)->getLeftInParent(), 15);
    EXPECT_FLOAT_EQ(l->getItem(1)->getBottomInParent(), 0);
    EXPECT_TRUE(l->getInnerContainerSize().equals(KTSize(40, 30))) << "35 wide content fills the view";
}

TEST_F(ListViewTest, ATouchOnAButtonInAnItemReportsThatItemAndAMoveOfMoreThanFivePointsScrolls)
{
    struct Case {
        float distance;
        float contentY;
        const char* release;
    };
    // The content is 90 high in a view of 60, so it starts at y -30. A drag of 0 leaves it there
    // and the button gets its normal release; a drag of 10 moves it to -20 and the button gets a
    // cancel.
    for (const Case& c : {Case{0, -30, "touch 1 2"}, Case{10, -20, "touch 1 3"}}) {
        group->clear();
        log->lines.clear();
        ListView* l = list(64, 60);
        l->addEventListenerListView(log, listvieweventselector(test::EventLog::listed));
        for (int i = 0; i < 3; ++i) {
            Layout* row = Layout::create();
            row->setSize(KTSize(64, 30));
            row->setTag(20 + i);
            if (i == 1)
                row->addChild(button(1, 32, 15));
            l->pushBackCustomItem(row);
        }
        frames(1);
        // The second row shows at view y 0 to 30: its button at (32, 15).
        drag(KTPoint(32, 15), KTPoint(32, 15 + c.distance));
        // The list reports the start and the end of the touch in both cases, even when the drag
        // has scrolled and cancelled the button.
        EXPECT_EQ(linesOf("list"), (std::vector<std::string>{"list 9 0", "list 9 1"})) << c.distance;
        EXPECT_EQ(l->getCurSelectedIndex(), 1);
        EXPECT_EQ(linesOf("touch").back(), c.release) << c.distance;
        EXPECT_FLOAT_EQ(l->getInnerContainer()->getPosition().y, c.contentY) << c.distance;
    }
}

TEST_F(ListViewTest, ItemOperationsAtAndPastTheEnds)
{
    ListView* l = list(40, 100);
    l->insertDefaultItem(0);
    EXPECT_EQ(l->getItems()->count(), 0u) << "no model, no default item";
    l->pushBackCustomItem(item(1, 10, 10));
    // Index 7 is past the end, so the item is appended, giving 1, 2. Index 0 then puts 3 in front,
    // while the negative index and the null items change nothing.
    l->insertCustomItem(item(2, 10, 10), 7);
    l->insertCustomItem(item(3, 10, 10), 0);
    l->insertCustomItem(item(4, 10, 10), -1);
    l->insertCustomItem(nullptr, 0);
    l->pushBackCustomItem(nullptr);
    EXPECT_EQ(tagsOf(l), (std::vector<int>{3, 1, 2}));

    l->setItemModel(item(5, 10, 10));
    // With a model set, 99 appends a clone, -2 does nothing and the push appends a second clone.
    l->insertDefaultItem(99);
    l->insertDefaultItem(-2);
    l->pushBackDefaultItem();
    EXPECT_EQ(tagsOf(l), (std::vector<int>{3, 1, 2, 5, 5}));
    EXPECT_NE(l->getItem(3), l->getItem(4)) << "each default item is a clone of its own";

    EXPECT_EQ(l->getItem(-1), nullptr);
    EXPECT_EQ(l->getItem(5), nullptr);
    EXPECT_EQ(l->getIndex(nullptr), -1);
    // The model itself is not an item, as the list holds clones of it.
    EXPECT_EQ(l->getIndex(l->getItemModel()), -1);

    // Removing index 0 leaves 1, 2, 5, 5; index 10 is passed over; removing the last leaves 1, 2,
    // 5.
    l->removeItem(0);
    l->removeItem(10);
    l->removeLastItem();
    EXPECT_EQ(tagsOf(l), (std::vector<int>{1, 2, 5}));
    l->removeChild(l->getItem(0));
    EXPECT_EQ(tagsOf(l), (std::vector<int>{2, 5})) << "a removed child leaves the items too";
    EXPECT_EQ(l->getInnerContainer()->getChildrenCount(), 2u);

    // A list has one stacking direction, so BOTH is refused and the vertical layout stays.
    l->setDirection(SCROLLVIEW_DIR_BOTH);
    EXPECT_EQ(l->getDirection(), SCROLLVIEW_DIR_VERTICAL);
    EXPECT_EQ(l->getLayoutType(), LAYOUT_LINEAR_VERTICAL);
    frames(1);
    // After the removals the z orders match the indices again, once a frame has been drawn.
    EXPECT_EQ(l->getItem(0)->getZOrder(), 0);
    EXPECT_EQ(l->getItem(1)->getZOrder(), 1);
}

TEST_F(ListViewTest, AClonedListHasItsItemsModelMarginAndGravity)
{
    ListView* l = list(40, 100);
    l->setItemModel(item(5, 10, 10));
    l->setItemsMargin(4);
    l->setGravity(LISTVIEW_GRAVITY_RIGHT);
    l->pushBackDefaultItem();
    l->pushBackCustomItem(item(6, 10, 10));
    auto* copy = dynamic_cast<ListView*>(l->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tagsOf(copy), (std::vector<int>{5, 6}));
    EXPECT_NE(copy->getItem(0), l->getItem(0));
    // The items are cloned but the model is shared: both lists hold the same pointer.
    EXPECT_EQ(copy->getItemModel(), l->getItemModel());
    EXPECT_FLOAT_EQ(copy->getItemsMargin(), 4);
    EXPECT_EQ(copy->getGravity(), LISTVIEW_GRAVITY_RIGHT);
    EXPECT_EQ(copy->getInnerContainer()->getChildrenCount(), 2u);
}

} // namespace
} // namespace kite

// The scroll and table views from scripts: the data-source answers (size as
// height then width, counts truncated, anything else no rows), the class
// constants, the adapters in the user object (one data source after two
// setDataSource calls, none left pointing at a released holder, a user
// object of another kind refused), the scroll view's handler arguments, and
// a tap on a row through the GL view.

#include "DirectorBindingTest.h"

#include "kite/core/director/KTEGLViewProtocol.h"

namespace kite::test {

class TableViewBindingTest : public DirectorBindingTest
{
protected:
    /// One touch of id 1 at a view point (origin top left, y down).
    void touch(void (KTEGLViewProtocol::*phase)(int, int[], float[], float[]), float x, float y)
    {
        int ids[] = {1};
        float xs[] = {x};
        float ys[] = {y};
        (view.*phase)(1, ids, xs, ys);
    }

    /// A table of `count` rows (the count as a Lua expression) whose size
    /// handler returns `size` (a Lua expression list); cells are new.
    void makeTable(const std::string& count, const std::string& size = "40, 100")
    {
        run("t = KTTableView:create(KTSize(100, 400)) heard = {}\n"
            "t:registerScriptHandler(function(tv, i) return " + size + " end, KTTableView.kTableCellSizeForIndex)\n"
            "t:registerScriptHandler(function(tv, i) local c = KTTableViewCell:new() return c end,"
            " KTTableView.kTableCellSizeAtIndex)\n"
            "t:registerScriptHandler(function(tv) return " + count + " end, KTTableView.kNumberOfCellsInTableView)\n"
            "t:reloadData()");
    }
};

TEST_F(TableViewBindingTest, DataSourceAnswersBecomeRowsAndSizes)
{
    const Expectation cases[] = {
        {"3.9", "3"},
        {"'many'", "0"},
        {"-3", "0"},
        {"nil", "0"},
        {"0/0", "0"},
    };
    for (const Expectation& c : cases) {
        makeTable(c.expression);
        EXPECT_EQ(c.expected, eval("t:getContainer():getChildrenCount()")) << c.expression;
    }
    // (height, width): 80 high and 40 wide, so a vertical table's rows are 80 apart.
    makeTable("3", "80, 40");
    EXPECT_EQ("80", eval("t:cellAtIndex(1):getPositionY()"));
    EXPECT_EQ("240", eval("t:getContentSize().height"));
    run("t:setDirection(kKTScrollViewDirectionHorizontal) t:reloadData()");
    EXPECT_EQ("40", eval("t:cellAtIndex(1):getPositionX()"));
    makeTable("3", "80");
    EXPECT_EQ("0", eval("t:getContentSize().height")) << "one number is the zero size";
}

TEST_F(TableViewBindingTest, ConstantsLiveInTheClassesOnly)
{
    const Expectation cases[] = {
        {"KTTableView.kTableCellTouched", "2"},
        {"kTableCellTouched", "nil"},
        {"KTTableView.kNumberOfCellsInTableView", "8"},
        {"KTScrollView.kScrollViewStop", "2"},
        {"kKTScrollViewDirectionBoth", "2"},
        {"kKTTableViewFillTopDown", "0"},
        {"tolua.type(KTTableViewCell:new())", "KTTableViewCell"},
        {"KTTableViewCell:new():getIdx()", "4294967295"},
        {"tolua.type(KTTableView:create(KTSize(10, 10), KTNode:create()))", "KTTableView"},
        {"tolua.type(KTScrollView:create())", "KTScrollView"},
        {"KTScrollView:create():getViewSize().width", "200"},
        {"local v = KTScrollView:create(KTSize(50, 60)) v:setContentSize(KTSize(70, 80)); "
         "v:getContentSize().height .. ',' .. v:getViewSize().height",
         "80,60"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(TableViewBindingTest, AdaptersLiveInTheUserObject)
{
    makeTable("2");
    // The handlers made the delegate adapter beside create's data source.
    EXPECT_EQ("2", eval("t:getUserObject():count()"));
    run("t:setDataSource() t:setDataSource() t:setDelegate(1, 'x', nil)");
    EXPECT_EQ("2", eval("t:getUserObject():count()")) << "one data source, one delegate";
    EXPECT_EQ("true", eval("t:getUserObject():objectForKey('TableViewDataSource') ~= nil"));
    EXPECT_EQ("true", eval("t:getUserObject():objectForKey('TableViewDelegate') ~= nil"));
    run("t:registerScriptHandler(function() end, KTTableView.kTableCellTouched)");
    EXPECT_EQ("2", eval("t:getUserObject():count()"));
    // The holder goes: the table forgets its adapters and has no rows.
    run("t:setUserObject(nil) collectgarbage() t:reloadData() t:setContentOffset(KTPoint(0, -5))");
    EXPECT_EQ("0", eval("t:getContainer():getChildrenCount()"));

    run("u = KTTableView:create(KTSize(10, 10)) u:setUserObject(KTNode:create())");
    EXPECT_EQ("setDataSource: the table view's user object is not a KTDictionary", errorOf("u:setDataSource()"));
    EXPECT_EQ("registerScriptHandler: the table view's user object is not a KTDictionary",
              errorOf("u:registerScriptHandler(function() end, 2)"));
    EXPECT_EQ("error in function 'registerScriptHandler'.\n     argument #2 is 'number'; '[not function]' expected.\n",
              errorOf("u:registerScriptHandler(1, 2)"));
    EXPECT_EQ("error in function 'create'.\n     argument #2 is 'nil'; 'value' expected.\n",
              errorOf("KTTableView:create(nil)"));
}

TEST_F(TableViewBindingTest, ScrollViewHandlersGetOneEmptyString)
{
    run("v = KTScrollView:create(KTSize(100, 100)) calls = {}\n"
        "v:registerScriptHandler(function(...) calls[#calls + 1] = 'a' .. select('#', ...) .. '[' .. ... .. ']' end,"
        " KTScrollView.kScrollViewScroll)\n"
        "v:setContentOffset(KTPoint(0, 3))\n"
        "v:registerScriptHandler(function() calls[#calls + 1] = 'b' end, KTScrollView.kScrollViewScroll)\n"
        "v:setContentOffset(KTPoint(0, 4))");
    EXPECT_EQ("a1[] b", eval("table.concat(calls, ' ')"));
    run("v:setUserObject(KTNode:create()) collectgarbage() v:setContentOffset(KTPoint(0, 5))");
    EXPECT_EQ("a1[] b", eval("table.concat(calls, ' ')")) << "the released adapter is no longer called";
}

TEST_F(TableViewBindingTest, TapOnARowHighlightsThenUnhighlightsAndTouches)
{
    makeTable("5", "40, 100");
    run("for _, k in ipairs({2, 3, 4}) do\n"
        "  t:registerScriptHandler(function(tv, cell) heard[#heard + 1] = k .. ':' .. cell:getIdx() end, k)\n"
        "end\n"
        "local scene = KTScene:create() scene:addChild(t) KTDirector:sharedDirector():runWithScene(scene)");
    frames(1);
    // Bottom-up rows of 40: (50, 20) from the bottom is row 0; the view is 320 high.
    touch(&KTEGLViewProtocol::handleTouchesBegin, 50, 300);
    EXPECT_EQ("3:0", eval("table.concat(heard, ' ')"));
    touch(&KTEGLViewProtocol::handleTouchesEnd, 50, 300);
    EXPECT_EQ("3:0 4:0 2:0", eval("table.concat(heard, ' ')"));
}

} // namespace kite::test

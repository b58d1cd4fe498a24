// The script proxies of table views: one LuaEventHandler answering a
// LuaTableView's questions by event name (the result rule: nothing counts
// as 1, an error as 0), the touch events of a tap and a drag through the GL
// view, the scroll indicator's layout, and LuaCallFuncInterval's calls.

#include "DirectorBindingTest.h"

#include "kite/core/director/KTEGLViewProtocol.h"

namespace kite::test {

// Drives a table view through its Lua handler and checks what comes back. `makeTable` leaves the
// globals `events`, `h` and `tv` in the Lua state; a test then acts on `tv` from a script or
// through `touch`, and reads the result back with `eval`. Tests that need touches or running
// actions first put their node into a scene and advance some frames. The handler looks up `events`
// by its global name on every call, so a test may swap in an empty table at any moment to drop
// what was logged before.
class LuaTableViewBindingTest : public DirectorBindingTest
{
protected:
    /// One touch of id 1 at a view point (origin top left, y down).
    void touch(void (KTEGLViewProtocol::*phase)(int, int[], float[], float[]), float x, float y)
    {
        // The phase is a member pointer, so one helper serves begin, move and end. The id stays 1
        // throughout, which makes successive calls one finger's gesture.
        int ids[] = {1};
        float xs[] = {x};
        float ys[] = {y};
        (view.*phase)(1, ids, xs, ys);
    }

    /// A table `tv` of 100 x 200 whose handler logs every event name into
    /// `events` and answers `rows` rows of 40 (the count as a Lua expression).
    void makeTable(const std::string& rows)
    {
        // `rows` is pasted in as Lua source, so `error('no')` raises inside the handler when the
        // count is asked for. The three questions return before the logging line, so `events`
        // holds only the notifications.
        run("events = {}\n"
            "h = LuaEventHandler:create(function(name, tv, a, b)\n"
            "  if name == 'numberOfCells' then return " + rows + " end\n"
            "  if name == 'cellSize' then return KTSize(100, 40) end\n"
            "  if name == 'cellAtIndex' then return b or KTTableViewCell:new() end\n"
            "  events[#events + 1] = name\n"
            "end)\n"
            "tv = LuaTableView:createWithHandler(h, KTSize(100, 200))");
    }
};

TEST_F(LuaTableViewBindingTest, CountsFollowTheResultRule)
{
    // The container's child count stands for the row count: even the largest answer, 3 rows of 40,
    // needs 120 of the 200 points, so no row is left out for being off screen. 3.7 is cut to 3 and
    // -3 becomes 0.
    const Expectation cases[] = {
        {"nil", "1"},
        {"-3", "0"},
        {"3.7", "3"},
        {"true", "1"},
        {"error('no')", "0"},
    };
    for (const Expectation& c : cases) {
        makeTable(c.expression);
        EXPECT_EQ(c.expected, eval("tv:getContainer():getChildrenCount()")) << c.expression;
    }
    EXPECT_EQ("LuaTableView", eval("tolua.type(tv)"));
    EXPECT_EQ("nil", eval("LuaTableView:createWithHandler(nil, KTSize(1, 1))"));
    // `h` is still the handler of the loop's last case. Leaving out the size gives a view of width
    // 0.
    EXPECT_EQ("0", eval("LuaTableView:createWithHandler(h):getViewSize().width"));
    EXPECT_EQ("1", eval("kLuaEventKeyBack"));
    EXPECT_EQ("8", eval("kLuaEventAppEnterForeground"));
}

TEST_F(LuaTableViewBindingTest, CellAtIndexAnswers)
{
    // nil leaves the row empty; any other non-cell answer uses the reused cell.
    run("h = LuaEventHandler:create(function(name, tv, i, reused)\n"
        "  if name == 'numberOfCells' then return 2 end\n"
        "  if name == 'cellSize' then return KTSize(100, 40) end\n"
        "  if name == 'cellAtIndex' then if i == 0 then return nil end return 5 end\n"
        "end)\n"
        "tv = LuaTableView:createWithHandler(h, KTSize(100, 200))");
    // Row 0 answers nil and row 1 answers 5, which falls back to the reused cell. A new table has
    // none to reuse, so both rows stay empty.
    EXPECT_EQ("0", eval("tv:getContainer():getChildrenCount()")) << "nothing was dequeued";
}

TEST_F(LuaTableViewBindingTest, ScrollingSendsScrollTwice)
{
    // Ten rows make 400 points of content in a 200-point view, so an offset of -20 lies within the
    // scrollable range.
    makeTable("10");
    run("events = {} tv:setContentOffset(KTPoint(0, -20))");
    // Only `scroll` is counted, so other notifications logged by the move do not disturb the
    // result.
    EXPECT_EQ("2", eval("local n = 0 for _, e in ipairs(events) do if e == 'scroll' then n = n + 1 end end; n"));
}

TEST_F(LuaTableViewBindingTest, TapAndDragOnARow)
{
    makeTable("10");
    run("tv:setVerticalFillOrder(kKTTableViewFillTopDown)\n"
        "local scene = KTScene:create() scene:addChild(tv) KTDirector:sharedDirector():runWithScene(scene)\n"
        "events = {}");
    // `events` was emptied before this frame, so the exact list compared below also requires that
    // the frame itself logs nothing.
    frames(1);
    // Row 0 is the top 40 points of the 200-point table at the bottom of the 320-point view.
    touch(&KTEGLViewProtocol::handleTouchesBegin, 50, 140);
    // View y 140 is 320 - 140 = 180 points above the bottom, inside row 0's span of 160 to 200.
    // Lifting at the same point makes this a tap.
    touch(&KTEGLViewProtocol::handleTouchesEnd, 50, 140);
    EXPECT_EQ("cellHighlight cellTouchBegan cellTouched cellUnhighlight", eval("table.concat(events, ' ')"));

    run("events = {}");
    touch(&KTEGLViewProtocol::handleTouchesBegin, 50, 140);
    // The finger travels 20 points in two steps, which must turn the touch into a drag.
    touch(&KTEGLViewProtocol::handleTouchesMove, 50, 150);
    touch(&KTEGLViewProtocol::handleTouchesMove, 50, 160);
    touch(&KTEGLViewProtocol::handleTouchesEnd, 50, 160);
    const std::string events = eval("table.concat(events, ' ')");
    // The search is case-sensitive, so `cellTouchEnded` is not mistaken for `cellTouched`.
    // Searching, not comparing the whole list, leaves room for scroll events in between.
    EXPECT_NE(events.find("cellTouchEnded"), std::string::npos) << events;
    EXPECT_EQ(events.find("cellTouched"), std::string::npos) << events;
}

TEST_F(LuaTableViewBindingTest, IndicatorLayout)
{
    // There is no answer for `cellAtIndex`, so the rows stay empty; the layout needs only their
    // count and size.
    run("h = LuaEventHandler:create(function(name)\n"
        "  if name == 'numberOfCells' then return 9 end\n"
        "  if name == 'cellSize' then return KTSize(100, 100) end\n"
        "end)");
    run("tv = LuaTableView:createWithHandler(h, KTSize(100, 300))\n"
        "track = KTScale9Sprite:create() track:setPreferredSize(KTSize(12, 300))\n"
        "bar = KTScale9Sprite:create() bar:setPreferredSize(KTSize(8, 296))\n"
        "tv:setScrollTrack(track):setScrollBar(bar):setScrollNode(KTNode:create()):reloadData()");
    // The content is 9 x 100 = 900 points and the view shows 300, a third. 96 fits a third of the
    // track's 300 less the 4 points by which the bar was made shorter than the track.
    EXPECT_EQ("96", eval("bar:getPreferredSize().height"));
    EXPECT_EQ("8", eval("bar:getPreferredSize().width"));
    EXPECT_EQ("98", eval("bar:getPositionX()")) << "the view's width, 2 further in";
    EXPECT_EQ("100", eval("track:getPositionX()"));
    EXPECT_EQ("true", eval("bar:isVisible()"));
    // Two rows of 100 fill only 200 of the 300 points. The offset change afterwards checks that
    // scrolling does not bring the bar back.
    run("tv:setScrollOffset(0) h2 = LuaEventHandler:create(function(name)\n"
        "  if name == 'numberOfCells' then return 2 end\n"
        "  if name == 'cellSize' then return KTSize(100, 100) end\n"
        "end)\n"
        "short = LuaTableView:createWithHandler(h2, KTSize(100, 300))\n"
        "b2 = KTScale9Sprite:create() short:setScrollBar(b2):setScrollNode(KTNode:create()):reloadData()\n"
        "short:setContentOffset(KTPoint(0, 10))");
    EXPECT_EQ("false", eval("b2:isVisible()")) << "content no longer than the view";
}

TEST_F(LuaTableViewBindingTest, CallFuncIntervalStartsThenRisesToOne)
{
    run("calls = {}\n"
        "node = KTNode:create()\n"
        "local scene = KTScene:create() scene:addChild(node) KTDirector:sharedDirector():runWithScene(scene)\n"
        "node:runAction(LuaCallFuncInterval:create(1, function(p, target)\n"
        "  calls[#calls + 1] = p\n"
        "  assert(target == node)\n"
        "end))");
    // The frames must cover the whole one-second action, or the last call would not carry 1.
    frames(80);
    EXPECT_EQ("start", eval("calls[1]"));
    EXPECT_EQ("1", eval("calls[#calls]"));
    // The loop begins at 3 because it looks back one entry, and `calls[1]` is the text 'start',
    // which Lua cannot compare with a number.
    EXPECT_EQ("true", eval("local rising = true for i = 3, #calls do rising = rising and calls[i] >= calls[i - 1] end; "
                           "rising and #calls > 10"));
    // On failure the expression yields the count itself, so the message shows how often 'start'
    // came.
    EXPECT_EQ("start", eval("local n = 0 for _, c in ipairs(calls) do if c == 'start' then n = n + 1 end end; "
                            "n == 1 and 'start' or n"));
}

} // namespace kite::test

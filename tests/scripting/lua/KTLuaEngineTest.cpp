/*
 * Raises events through the Lua engine's execute calls and checks what the handlers saw, which
 * result came back and that the Lua stack ends empty. The handlers are Lua functions that write to
 * globals, mostly to the table `calls`, which the fixture creates anew for each test and the tests
 * read back with `evaluate`. Where Lua has to act on a C++ object in the middle of an event, a
 * file-level pointer names that object; it must be set before the event is raised and is cleared
 * at the end of the test. Later tests capture standard output to check how errors are labelled,
 * and the last one replaces the engine itself.
 */
#include "LuaTest.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/platform/ios/KTAccelerometerDelegate.h"
#include "kite/core/menu_nodes/KTMenuItem.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/objects/KTString.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace kite::test {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The item the test's Lua function activates, as a binding would.
KTMenuItem* s_activatedItem = nullptr;

class KTLuaEngineTest : public LuaTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that `calls` is created in the Lua state the test then
        // works with.
        LuaTest::SetUp();
        run("calls = {}");
    }

    /// A handler that appends its label and the event's fields to `calls`
    /// and returns the given result.
    int recorder(const std::string& label, const std::string& result = "true")
    {
        // The `and ... or` picks the form of the entry. For label A, a table with name `enter` and
        // no key gives `A:enter,nil`; a plain value such as the frame time 0.5 gives `A:0.5`. The
        // label is pasted between single quotes, so it must not contain one, and the result is
        // pasted as Lua source, so "false" returns a boolean and not a string.
        return makeHandler("function(event) calls[#calls + 1] = '" + label
                           + "' .. ':' .. (type(event) == 'table' and tostring(event.name) .. ','"
                             " .. tostring(event.key) or tostring(event)) return "
                           + result + " end");
    }
};

TEST_F(KTLuaEngineTest, NodeListenersRunLastAddedFirstWithTheEventTable)
{
    KTNode& node = *KTNode::create();
    node.addScriptEventListener(NODE_EVENT, recorder("A"));
    // Sits between A and B to show that listeners of another kind are passed over without
    // upsetting the order of the rest.
    node.addScriptEventListener(NODE_ENTER_FRAME_EVENT, recorder("frame"));
    node.addScriptEventListener(NODE_EVENT, recorder("B"));

    // Both handlers return true, yet the result is 0: a node event does not pass on what its
    // handlers return.
    EXPECT_EQ(0, m_engine->executeNodeEvent(&node, kKTNodeEventEnter));
    EXPECT_EQ("B:enter,nil A:enter,nil", evaluate("table.concat(calls, ' ')"));
    EXPECT_EQ(0, lua_gettop(L));

    run("calls = {}");
    const char* names[] = {"exit", "enterTransitionFinish", "exitTransitionStart", "cleanup"};
    // The names are indexed by action - 1, so action 1 must arrive as `exit` and action 4 as
    // `cleanup`. Only the first entry is compared, and that is B's, because B was added last.
    for (int action = 1; action <= 4; ++action) {
        run("calls = {}");
        m_engine->executeNodeEvent(&node, action);
        EXPECT_EQ(std::string("B:") + names[action - 1] + ",nil", evaluate("calls[1]"));
    }
    run("calls = {}");
    // 5 lies past the last action with a name, so no handler may run at all.
    m_engine->executeNodeEvent(&node, 5);
    EXPECT_EQ("0", evaluate("#calls"));
}

TEST_F(KTLuaEngineTest, EachListenerGetsItsOwnCopyOfTheTable)
{
    KTNode& node = *KTNode::create();
    node.addScriptEventListener(NODE_EVENT, recorder("A"));
    // Added last, so it runs first and overwrites `name` before A reads it. A therefore records
    // `changed`, where an untouched table would have given `enter`. A listener cannot count on
    // seeing the event as the engine built it.
    node.addScriptEventListener(NODE_EVENT, makeHandler("function(event) event.name = 'changed' end"));
    m_engine->executeNodeEvent(&node, kKTNodeEventEnter);
    // Copies of one table: a change made by one listener is seen by the next.
    EXPECT_EQ("A:changed,nil", evaluate("calls[1]"));
}

// Lets a script change the listeners of the node being walked.
KTNode* s_walkedNode = nullptr;

// Called from Lua with the number that addScriptEventListener returned. It needs `s_walkedNode` to
// be set, and returns 0 because it leaves no results for Lua on the stack.
int removeListener(lua_State* L)
{
    s_walkedNode->removeScriptEventListener(static_cast<int>(lua_tonumber(L, 1)));
    return 0;
}

// Takes a handler number, not a listener number, and always registers it for node events.
int addListener(lua_State* L)
{
    s_walkedNode->addScriptEventListener(NODE_EVENT, static_cast<int>(lua_tonumber(L, 1)));
    return 0;
}

TEST_F(KTLuaEngineTest, RemovedListenersAreNeverCalledAndNewOnesWaitForTheNextEvent)
{
    KTNode& node = *KTNode::create();
    s_walkedNode = &node;
    lua_register(L, "removeListener", removeListener);
    lua_register(L, "addListener", addListener);
    // The handler's number is kept in a Lua global, so that the walker can register it from inside
    // the event.
    run("lateHandler = " + std::to_string(recorder("late")));

    // Three kinds of absence are set up: `removed` is gone before any event, `first` is removed
    // during the walk, and `late` arrives during it. The walker is added last so that it runs
    // before `first` gets its turn.
    const int first = node.addScriptEventListener(NODE_EVENT, recorder("first"));
    node.removeScriptEventListener(node.addScriptEventListener(NODE_EVENT, recorder("removed")));
    node.addScriptEventListener(NODE_EVENT, makeHandler("function() calls[#calls + 1] = 'walker' removeListener("
                                                        + std::to_string(first) + ") addListener(lateHandler) end"));

    // The walker takes `first` out before the walk reaches it, and the `late` it adds stays out of
    // this walk, which leaves a single entry.
    m_engine->executeNodeEvent(&node, kKTNodeEventExit);
    EXPECT_EQ("walker", evaluate("table.concat(calls, ' ')"));
    run("calls = {}");
    // Now `late` is newer than the walker and goes ahead of it. The walker asks again for the
    // removal of `first`, which must do no harm, and the `late` it adds a second time again waits,
    // so there is one `late` entry and not two.
    m_engine->executeNodeEvent(&node, kKTNodeEventExit);
    EXPECT_EQ("late:exit,nil walker", evaluate("table.concat(calls, ' ')"));
    s_walkedNode = nullptr;
}

TEST_F(KTLuaEngineTest, EnterFrameAndKeypadEvents)
{
    KTNode& node = *KTNode::create();
    node.addScriptEventListener(NODE_ENTER_FRAME_EVENT, recorder("frame"));
    node.addScriptEventListener(KEYPAD_EVENT, recorder("key"));

    // The enter-frame handler receives the bare number instead of a table. 0.5 is exact in single
    // precision, so it prints as `0.5` with no rounding digits.
    EXPECT_EQ(0, m_engine->executeNodeEnterFrameEvent(&node, 0.5f));
    EXPECT_EQ(0, m_engine->executeNodeKeypadEvent(&node, 1));
    EXPECT_EQ(0, m_engine->executeNodeKeypadEvent(&node, 2));
    // 3 is neither of the two known keys, so the handler is not called and only two `key` entries
    // are expected.
    EXPECT_EQ(0, m_engine->executeNodeKeypadEvent(&node, 3));
    EXPECT_EQ("frame:0.5 key:clicked,back key:clicked,menu", evaluate("table.concat(calls, ' ')"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaEngineTest, EventsWithoutAListenerOfTheirKindMakeNoTable)
{
    // The node listens, but only to frames: every other event finds nobody.
    KTNode& node = *KTNode::create();
    node.addScriptEventListener(NODE_ENTER_FRAME_EVENT, recorder("frame"));
    // Added and then removed by kind, so the node has had a node event listener but no longer has
    // one when the event comes.
    node.addScriptEventListener(NODE_EVENT, recorder("removed"));
    node.removeScriptEventListenersByEvent(NODE_EVENT);
    KTTouch touch;
    touch.setTouchInfo(2, 10, 20);
    KTSet* touches = KTSet::create();
    touches->addObject(&touch);
    KTAcceleration sample{0.1, 0.2, 0.3, 4.0};

    // The expected result is the one for an event nobody hears: 0 for node, keypad and
    // accelerometer events, but 1 for the touch rows, the same value as for a touch that no
    // listener refused.
    const struct {
        const char* event;
        std::function<int()> raise;
        int expected;
    } rows[] = {
        {"node", [&] { return m_engine->executeNodeEvent(&node, kKTNodeEventEnter); }, 0},
        {"keypad", [&] { return m_engine->executeNodeKeypadEvent(&node, 1); }, 0},
        {"accelerometer", [&] { return m_engine->executeNodeAccelerometerEvent(&node, &sample); }, 0},
        {"touch", [&] { return m_engine->executeNodeTouchEvent(&node, kKTScriptTouchBegan, &touch, kKTScriptTouchPhaseTargeting); }, 1},
        {"capture touch", [&] { return m_engine->executeNodeTouchEvent(&node, kKTScriptTouchMoved, &touch, kKTScriptTouchPhaseCapturing); }, 1},
        {"touches", [&] { return m_engine->executeNodeTouchesEvent(&node, kKTScriptTouchAdded, touches, kKTScriptTouchPhaseTargeting); }, 1},
    };
    // With the collector stopped, any table made shows in the state's memory.
    lua_gc(L, LUA_GCSTOP, 0);
    for (const auto& row : rows) {
        // A value left on the stack on purpose. The engine must clear the stack even when it finds
        // no listener and has nothing to call, which the check for a top of 0 below relies on.
        m_stack->pushInt(1);
        // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the bytes left over: 3 and 100 make
        // 3172 bytes. The count is taken after the push, so that only the event itself lies
        // between the two measurements.
        const int before = lua_gc(L, LUA_GCCOUNTB, 0) + 1024 * lua_gc(L, LUA_GCCOUNT, 0);
        EXPECT_EQ(row.expected, row.raise()) << row.event;
        EXPECT_EQ(before, lua_gc(L, LUA_GCCOUNTB, 0) + 1024 * lua_gc(L, LUA_GCCOUNT, 0)) << row.event;
        EXPECT_EQ(0, lua_gettop(L)) << row.event;
    }
    // The checks in the loop do not leave the test when they fail, so the collector is started
    // again in that case too.
    lua_gc(L, LUA_GCRESTART, 0);
    EXPECT_EQ("0", evaluate("#calls"));
    // The touch is a local object while the set is not, so the set must not still point to it once
    // the test body has returned.
    touches->removeAllObjects();
}

TEST_F(KTLuaEngineTest, TargetListenerThatRefusesBeganStopsFollowingTheTouch)
{
    KTNode& node = *KTNode::create();
    // `refuses` is added first and so hears the touch second. Its refusal comes after `keeps` has
    // already accepted.
    node.addScriptEventListener(NODE_TOUCH_EVENT, recorder("refuses", "false"));
    node.addScriptEventListener(NODE_TOUCH_EVENT, recorder("keeps", "true"));
    KTTouch touch;
    touch.setTouchInfo(0, 10, 20);

    // One refusal is enough to make the result of began 0, although the other listener returned
    // true and both were called.
    EXPECT_EQ(0, m_engine->executeNodeTouchEvent(&node, kKTScriptTouchBegan, &touch, kKTScriptTouchPhaseTargeting));
    // From here on `refuses` is left out of this touch. Moved and ended go to `keeps` alone, whose
    // true gives 1, so the record holds two began entries but one each of moved and ended.
    EXPECT_EQ(1, m_engine->executeNodeTouchEvent(&node, kKTScriptTouchMoved, &touch, kKTScriptTouchPhaseTargeting));
    EXPECT_EQ(1, m_engine->executeNodeTouchEvent(&node, kKTScriptTouchEnded, &touch, kKTScriptTouchPhaseTargeting));
    EXPECT_EQ("keeps:began,nil refuses:began,nil keeps:moved,nil keeps:ended,nil",
              evaluate("table.concat(calls, ' ')"));
    // Capture listeners are not involved in the target phase.
    EXPECT_EQ(0, m_engine->executeNodeTouchEvent(&node, 4, &touch, kKTScriptTouchPhaseTargeting));
}

TEST_F(KTLuaEngineTest, CaptureListenerStopsATouchOnlyOnBeganOrMoved)
{
    KTNode& node = *KTNode::create();
    KTTouch touch;
    touch.setTouchInfo(1, 5, 5);
    // With no capture listener on the node the touch is not stopped, which is reported as 1.
    EXPECT_EQ(1, m_engine->executeNodeTouchEvent(&node, kKTScriptTouchBegan, &touch, kKTScriptTouchPhaseCapturing));

    node.addScriptEventListener(NODE_TOUCH_CAPTURE_EVENT, recorder("capture", "false"));
    // For began and moved the listener's false counts and stops the touch.
    for (int event : {kKTScriptTouchBegan, kKTScriptTouchMoved})
        EXPECT_EQ(0, m_engine->executeNodeTouchEvent(&node, event, &touch, kKTScriptTouchPhaseCapturing));
    // For ended and cancelled the same false is ignored: the touch goes on to its end whatever the
    // listener returns.
    for (int event : {kKTScriptTouchEnded, kKTScriptTouchCancelled})
        EXPECT_EQ(1, m_engine->executeNodeTouchEvent(&node, event, &touch, kKTScriptTouchPhaseCapturing));
    // Two events from each loop make 4, so the listener was called even where its result did not
    // matter. The first event of the test came before it was added.
    EXPECT_EQ("4", evaluate("#calls"));
}

TEST_F(KTLuaEngineTest, TouchTablesCarryGLPointsModeAndPhase)
{
    KTNode& node = *KTNode::create();
    // Each handler keeps its table in a global, so that the fields can be examined after the event
    // is over.
    node.addScriptEventListener(NODE_TOUCH_EVENT, makeHandler("function(event) single = event return true end"));
    node.addScriptEventListener(NODE_TOUCH_CAPTURE_EVENT, makeHandler("function(event) multi = event end"));
    KTTouch touch;
    touch.setTouchInfo(3, 10, 20);
    // A second position for the same touch gives it a previous point that differs from the current
    // one; otherwise a mix-up of `x` and `prevX` would go unnoticed.
    touch.setTouchInfo(3, 12, 25);
    // The expected points go through the director's own conversion, so the test does not depend on
    // the size of the view.
    const KTPoint now = KTDirector::sharedDirector()->convertToGL(touch.getLocationInView());
    const KTPoint before = KTDirector::sharedDirector()->convertToGL(touch.getPreviousLocationInView());

    m_engine->executeNodeTouchEvent(&node, kKTScriptTouchMoved, &touch, kKTScriptTouchPhaseTargeting);
    EXPECT_EQ("moved 1 targeting", evaluate("single.name .. ' ' .. single.mode .. ' ' .. single.phase"));
    // Both sides are printed with six decimals, as std::to_string and `%f` do, which allows the
    // numbers to be compared as text: 12 is `12.000000` on either side.
    EXPECT_EQ(std::to_string(now.x) + " " + std::to_string(now.y) + " " + std::to_string(before.x) + " "
                  + std::to_string(before.y),
              evaluate("string.format('%f %f %f %f', single.x, single.y, single.prevX, single.prevY)"));

    KTSet* touches = KTSet::create();
    touches->addObject(&touch);
    // The capture handler returns nothing, and the result is still 1: a missing result is not a
    // refusal here.
    EXPECT_EQ(1, m_engine->executeNodeTouchesEvent(&node, kKTScriptTouchAdded, touches, kKTScriptTouchPhaseCapturing));
    // The points are found under the touch's id as a string, and `id` is a string as well. Lua
    // keeps the keys '3' and 3 apart, so scripts have to use the quoted form. `mode` is 0 for a
    // set of touches and 1 for a single touch.
    EXPECT_EQ("added 0 capturing 3 string",
              evaluate("multi.name .. ' ' .. multi.mode .. ' ' .. multi.phase .. ' ' .. multi.points['3'].id .. ' '"
                       " .. type(multi.points['3'].id)"));
    EXPECT_EQ(std::to_string(now.x), evaluate("string.format('%f', multi.points['3'].x)"));
    // 6 is no touch event with a name, so the result is 0 even though a listener is there.
    EXPECT_EQ(0, m_engine->executeNodeTouchesEvent(&node, 6, touches, kKTScriptTouchPhaseCapturing));
    touches->removeAllObjects();
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaEngineTest, ScheduleAndEventCallsReturnTheHandlerResult)
{
    const int schedule = makeHandler("function(dt) elapsed = dt return 3 end");
    // Unlike a node event, a scheduled call hands the number its function returned back to the
    // caller.
    EXPECT_EQ(3, m_engine->executeSchedule(schedule, 0.25f));
    EXPECT_EQ("0.25", evaluate("elapsed"));
    // Handler 0 names no function: nothing is called and the result is 0.
    EXPECT_EQ(0, m_engine->executeSchedule(0, 0.25f));

    // A null source arrives as nil, which Lua cannot concatenate, hence the `tostring`.
    const int event = makeHandler("function(name, source) got = name .. ':' .. tostring(source) return 2 end");
    EXPECT_EQ(2, m_engine->executeEvent(event, "addImageAsync", nullptr, nullptr));
    EXPECT_EQ("addImageAsync:nil", evaluate("got"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaEngineTest, EventWithArgsPushesEachBoxedValue)
{
    // `select('#', ...)` counts the arguments passed, so `count` shows that each array element
    // became exactly one argument. The third value is only counted, because `first, second = ...`
    // drops it.
    const int handler = makeHandler("function(...) count = select('#', ...) first, second = ... return 1 end");
    KTArray* args = KTArray::create();
    args->addObject(KTInteger::create(5));
    args->addObject(KTString::create("ab"));
    args->addObject(KTDouble::create(1.5));
    EXPECT_EQ(1, m_engine->executeEventWithArgs(handler, args));
    EXPECT_EQ("3", evaluate("count"));
    EXPECT_EQ("5 ab", evaluate("first .. ' ' .. second"));
    // The handler would return 1, so the 0 shows that it is not called when there is no array.
    EXPECT_EQ(0, m_engine->executeEventWithArgs(handler, nullptr));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaEngineTest, ParseConfigCallsTheScriptsParser)
{
    // No script has defined `__onParseConfig` yet, and the call answers false instead of failing.
    EXPECT_FALSE(m_engine->parseConfig(1, "text"));
    // Joining the kind to the text turns the number 1 into `1`, which gives `1text`. The
    // comparison makes the parser's own answer depend on the kind: true for 1, false for 2.
    run("function __onParseConfig(kind, text) parsed = kind .. text return kind == 1 end");
    EXPECT_TRUE(m_engine->parseConfig(1, "text"));
    EXPECT_EQ("1text", evaluate("parsed"));
    EXPECT_FALSE(m_engine->parseConfig(2, "other"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaEngineTest, RemovingAListenerReleasesItsHandler)
{
    const int handler = recorder("gone");
    // Created with `new` so that the release below gives up the test's own reference and destroys
    // the node at once, before the handler is looked up.
    KTNode* node = new KTNode();
    node->addScriptEventListener(NODE_EVENT, handler);
    node->release();
    // The node's end also released the Lua function, so the number no longer leads to one. Code
    // that gives a handler to a node must not use it after the node is gone.
    EXPECT_FALSE(m_stack->pushFunctionByHandler(handler));
}

TEST_F(KTLuaEngineTest, NotificationsReachTheScriptObserver)
{
    KTNotificationCenter* center = KTNotificationCenter::sharedNotificationCenter();
    KTNode* observer = KTNode::create();
    center->registerScriptObserver(observer, makeHandler("function(name, object) seen = name .. ':' .. tostring(object) end"),
                                   "APP_ENTER_BACKGROUND");
    // Posted without an object, so the handler's second argument is nil.
    center->postNotification("APP_ENTER_BACKGROUND");
    EXPECT_EQ("APP_ENTER_BACKGROUND:nil", evaluate("seen"));
    EXPECT_EQ(0, m_engine->executeNotificationEvent(center, "NOBODY_LISTENS", nullptr));
    // The centre is shared by the whole process. Without the purge, an observer whose handler
    // belongs to this test's engine would still be registered in the next test.
    KTNotificationCenter::purgeNotificationCenter();
}

// Every entry point names the kind of callback in the error lines of the
// errors its handlers raise.
TEST_F(KTLuaEngineTest, EachEntryPointLabelsTheErrorsOfItsHandlers)
{
    // Makes a new function for each use, since a node releases the handlers of its listeners when
    // it is destroyed.
    const auto failing = [this] { return makeHandler("function() error('boom') end"); };
    KTNode& node = *KTNode::create();
    for (int kind : {NODE_EVENT, NODE_ENTER_FRAME_EVENT, KEYPAD_EVENT, ACCELERATE_EVENT, NODE_TOUCH_EVENT,
                     NODE_TOUCH_CAPTURE_EVENT})
        node.addScriptEventListener(kind, failing());
    KTMenuItem& item = *KTMenuItem::create();
    item.addScriptEventListener(MENU_ITEM_CLICKED_EVENT, failing());
    KTCallFunc& callFunc = *KTCallFunc::create(failing());
    KTTouch touch;
    touch.setTouchInfo(2, 10, 20);
    KTSet* touches = KTSet::create();
    touches->addObject(&touch);
    KTAcceleration sample{0.1, 0.2, 0.3, 4.0};
    KTNotificationCenter* center = KTNotificationCenter::sharedNotificationCenter();
    center->registerScriptObserver(&node, failing(), "LABELS");
    KTArray* args = KTArray::create();
    args->addObject(KTInteger::create(5));
    const KTScriptTableEntry entry = KTScriptTableEntry::textEntry("name", "failed");
    run("function failingGlobal() error('boom') end");
    run("function __onParseConfig() error('boom') end");

    // `kind` is the exact wording expected in the log. Some calls share one: both touch calls, one
    // per phase, report a touch handler, and four different event calls report an event handler.
    const struct {
        const char* kind;
        std::function<void()> call;
    } rows[] = {
        {"a node event handler", [&] { m_engine->executeNodeEvent(&node, kKTNodeEventEnter); }},
        {"an enter-frame handler", [&] { m_engine->executeNodeEnterFrameEvent(&node, 0.5f); }},
        {"a keypad handler", [&] { m_engine->executeNodeKeypadEvent(&node, 1); }},
        {"an accelerometer handler", [&] { m_engine->executeNodeAccelerometerEvent(&node, &sample); }},
        {"a touch handler", [&] { m_engine->executeNodeTouchEvent(&node, kKTScriptTouchBegan, &touch, kKTScriptTouchPhaseTargeting); }},
        {"a touch handler", [&] { m_engine->executeNodeTouchesEvent(&node, kKTScriptTouchBegan, touches, kKTScriptTouchPhaseCapturing); }},
        {"a menu item handler", [&] { m_engine->executeMenuItemEvent(&item); }},
        {"a call-func action", [&] { m_engine->executeCallFuncActionEvent(&callFunc, &node); }},
        {"a scheduled function", [&] { m_engine->executeSchedule(failing(), 0.5f); }},
        {"a notification handler", [&] { center->postNotification("LABELS"); }},
        {"an event handler", [&] { m_engine->executeEvent(failing(), "event", nullptr, nullptr); }},
        {"an event handler", [&] { m_engine->executeEventWithArgs(failing(), args); }},
        {"an event handler", [&] { m_engine->executeTableEvent(failing(), &entry, 1); }},
        {"an event handler", [&] { m_engine->executeTableHandler(failing(), {}); }},
        {"a global function", [&] { m_engine->executeGlobalFunction("failingGlobal", 0); }},
        {"the configuration parser", [&] { m_engine->parseConfig(1, "text"); }},
    };
    for (const auto& row : rows) {
        // Each row is captured by itself, so the label of an earlier row cannot satisfy the check
        // of a later one.
        CaptureStdout();
        row.call();
        const std::string output = GetCapturedStdout();
        // The closing `: ` belongs to the search text; without it a longer label that merely
        // begins with the expected words would pass.
        EXPECT_NE(std::string::npos, output.find(std::string("[LUA ERROR] in ") + row.kind + ": ")) << output;
        // A handler that fails must leave the stack as empty as one that succeeds.
        EXPECT_EQ(0, lua_gettop(L)) << row.kind;
    }
    touches->removeAllObjects();
    KTNotificationCenter::purgeNotificationCenter();
}

// A native caller that knows the event names it; the engine's generic name
// does not replace it, and a callback run inside it names its own errors.
TEST_F(KTLuaEngineTest, TheCallersNameWinsAndNestedCallbacksNameThemselves)
{
    // GoogleTest allows one capture of standard output at a time, so the call passed in must not
    // start its own.
    const auto output = [](const std::function<void()>& call) {
        CaptureStdout();
        call();
        return GetCapturedStdout();
    };
    const int failing = makeHandler("function() error('boom') end");
    EXPECT_NE(std::string::npos, output([&] {
                  // The name has to be a local variable: a temporary would be destroyed at the end
                  // of its own statement, before executeEvent runs.
                  const KTScriptCallKind kind("a collision handler");
                  m_engine->executeEvent(failing, "begin", nullptr, nullptr);
              }).find("[LUA ERROR] in a collision handler: "));

    KTMenuItem* item = KTMenuItem::create();
    item->addScriptEventListener(MENU_ITEM_CLICKED_EVENT, failing);
    s_activatedItem = item;
    // A lambda without captures converts to the plain function pointer that lua_register takes.
    // That is why the item comes in through `s_activatedItem`.
    lua_register(L, "activateItem", [](lua_State*) {
        s_activatedItem->activate();
        return 0;
    });
    // Here the only error is raised inside the menu item's handler. `unnamed` adds one of its own
    // after the nested call has come back, to show that the outer name is in force again by then.
    const int scheduled = makeHandler("function() activateItem() end");
    const int unnamed = makeHandler("function() activateItem() error('after') end");
    const std::string log = output([&] {
        m_engine->executeSchedule(scheduled, 0.5f);
        m_engine->executeSchedule(unnamed, 0.5f);
    });
    std::istringstream lines(log);
    int menuErrors = 0;
    int scheduledErrors = 0;
    for (std::string line; std::getline(lines, line);) {
        // A line counts only if it holds both the message and the error mark, so another log line
        // that repeats the message does not disturb the totals.
        if (line.find("boom") != std::string::npos && line.find("[LUA ERROR]") != std::string::npos) {
            EXPECT_NE(std::string::npos, line.find("[LUA ERROR] in a menu item handler: ")) << line;
            ++menuErrors;
        }
        if (line.find("after") != std::string::npos && line.find("[LUA ERROR]") != std::string::npos) {
            EXPECT_NE(std::string::npos, line.find("[LUA ERROR] in a scheduled function: ")) << line;
            ++scheduledErrors;
        }
    }
    // Each scheduled function activates the item once, which makes two `boom` errors. Only
    // `unnamed` goes on to raise `after`, so there is one of those.
    EXPECT_EQ(2, menuErrors) << log;
    EXPECT_EQ(1, scheduledErrors) << log;
    s_activatedItem = nullptr;
}

TEST_F(KTLuaEngineTest, DefaultEngineIsOneUntilDeleted)
{
    EXPECT_EQ(m_engine, KTLuaEngine::defaultEngine());
    EXPECT_EQ(kKTScriptTypeLua, m_engine->getScriptType());
    // Gives up the current engine, so that the following defaultEngine call has to supply another.
    // `m_engine` must not be used until it is set again below.
    KTScriptEngineManager::purgeSharedManager();
    KTLuaEngine* next = KTLuaEngine::defaultEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(next);
    EXPECT_NE(nullptr, next->getLuaStack()->getLuaState());
    // The fixture gets the new engine, so that what follows the test does not work on the old one.
    m_engine = next;
}

} // namespace
} // namespace kite::test

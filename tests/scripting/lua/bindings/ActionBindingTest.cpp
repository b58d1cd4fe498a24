// Actions, the action manager, point arrays and animations from scripts:
// which create variant serves which call, how numbers reach the engine, who
// owns copies and handler ids, and the index errors of point arrays.

#include "BindingTest.h"

#include "kite/core/actions/KTActionManager.h"
#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/director/KTDirector.h"

#include <utility>
#include <vector>

namespace kite::test {
namespace {

// Drives actions from Lua chunks and compares the text that comes back, so the bindings and the
// engine are tested together. Most tests call update by hand on an action that runAction has
// attached, so the result depends on the given progress and not on a running clock. Lua globals
// such as n, a and p live on between the eval and run calls of one test, and later steps read what
// earlier ones left there. The teardown empties the director's action manager before the base
// fixture takes the engine down.
class ActionBindingTest : public BindingTest
{
protected:
    void TearDown() override
    {
        // The director outlives the test: its manager must not keep our nodes.
        KTDirector::sharedDirector()->getActionManager()->removeAllActions();
        // Comes last, so that nodes freed by the line above die while the script engine is still
        // installed and can cut their Lua side loose.
        BindingTest::TearDown();
    }
};

TEST_F(ActionBindingTest, CreateVariantsAndNumberConversions)
{
    // eval returns what follows the last "; " of a row, so setup goes before it and one expression
    // after it. Colour arguments keep their low 8 bits: 256 becomes 0 and 7 stays, hence "0,7".
    // Halfway from 10 to 30 is 20. Three runs of a move by 6 end at 18, where a fourth would give
    // 24.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"n = KTNode:create(); n:runAction(KTRotateTo:create(1, 90)):update(1); n:getRotationX() .. ',' .. n:getRotationY()",
         "90,90"},
        {"n = KTNode:create(); n:runAction(KTRotateTo:create(1, 90, 45)):update(1); n:getRotationX() .. ',' .. n:getRotationY()",
         "90,45"},
        {"n = KTNode:create(); n:runAction(KTTintTo:create(1, 256, 0, 7)):update(1); n:getColor().r .. ',' .. n:getColor().b",
         "0,7"},
        {"n = KTNode:create(); n:runAction(KTTintTo:create(1, ktc3(10, 0, 0), ktc3(30, 0, 0))):update(0.5); n:getColor().r",
         "20"},
        {"KTRepeat:create(KTDelayTime:create(1), -1):getDuration() < 1e-6", "true"},
        // Tint deltas keep their low 16 bits, signed: 65541 is 5 and -65535 is 1.
        {"n = KTNode:create(); n:setColor(ktc3(100, 100, 0)); n:runAction(KTTintBy:create(1, 65541, -65535, 0)):update(1); "
         "n:getColor().r .. ',' .. n:getColor().g",
         "105,101"},
        // The third run ends at exactly 1, whatever 0.1 x 3 rounds to: three runs, not four.
        {"n = KTNode:create(); a = KTRepeat:create(KTMoveBy:create(0.1, KTPoint(6, 0)), 3); n:runAction(a); "
         "a:update(0); a:update(0.5); a:update(1); n:getPositionX()",
         "18"},
        {"KTFollow:create(KTNode:create()):isBoundarySet()", "false"},
        {"KTFollow:create(KTNode:create(), KTRect(0, 0, 10, 10)):isBoundarySet()", "true"},
        {"KTRotateTo:create(1, 1):reverse()", "nil"},
        {"tolua.type(KTMoveBy:create(1, KTPoint(1, 0)):reverse())", "KTMoveBy"},
        {"KTSequence:create(nil)", "nil"},
        {"KTEaseIn:create(nil, 2)", "nil"},
        {"c = ktBezierConfig:new_local(); c.endPosition.x = 5; c.endPosition.x", "5"},
        {"KTSequence:create(KTArray:createWithObject(KTDelayTime:create(2))):getDuration()", "2"},
        {"n = KTNode:create(); n:runAction(KTDelayTime:create(1)); n:getNumberOfRunningActions() .. ',' .. n:numberOfRunningActions()",
         "1,1"},
        {"KTAnimation:create(KTArray:create(), 0.5):getLoops()", "1"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(eval(expression), expected) << expression;
}

// The node runs two actions, the delay and the removal, so 2 means that nothing was stopped and 0
// that cleanup stopped both. An explicit nil counts as a given false, unlike a missing argument,
// which means cleanup.
TEST_F(ActionBindingTest, RemoveSelfCleansUpUnlessToldNot)
{
    // Cleaning up stops the node's actions, the removing one included.
    for (const auto& [form, actionsLeft] :
         std::vector<std::pair<std::string, std::string>>{{"KTRemoveSelf:create()", "0"},
                                                          {"KTRemoveSelf:create(false)", "2"},
                                                          {"KTRemoveSelf:create(nil)", "2"}}) {
        // The script's own retain keeps n usable after its parent lets go of it. Since update is
        // called by hand, the manager never retires the finished removal, which therefore still
        // counts in the forms without cleanup.
        EXPECT_EQ(eval("p = KTNode:create(); n = KTNode:create(); n:retain(); p:addChild(n); "
                       "n:runAction(KTDelayTime:create(1)); r = " + form + "; n:runAction(r); r:update(1); "
                       "tostring(n:getParent()) .. ',' .. n:getNumberOfRunningActions()"),
                  "nil," + actionsLeft)
            << form;
        // In the forms without cleanup the manager still holds n and its two actions, so they are
        // stopped before the retain is given back.
        run("n:stopAllActions() n:release()");
    }
}

TEST_F(ActionBindingTest, CallFunctionsOwnTheirHandlersAndHandOverTheirNode)
{
    // The function stores type names as text, so a call without an argument adds the string 'nil'
    // and still counts in #calls.
    run("calls = {} f = function(n) calls[#calls + 1] = tolua.type(n) end\n"
        "a = KTCallFunc:create(f) b = KTCallFunc:create(f) c = KTCallFuncN:create(f)\n"
        "n = KTNode:create() n:runAction(a) n:runAction(c) a:update(1) c:update(1)");
    EXPECT_EQ(eval("#calls .. ',' .. calls[1] .. ',' .. calls[2]"), "2,nil,KTNode");

    // run and eval leave the stack empty, so the two globals land at indices 1 and 2.
    lua_getglobal(L, "a");
    lua_getglobal(L, "b");
    // The userdata holds an untyped pointer to the object's KTObject part, so the cast goes
    // through KTObject before it goes down to the action class.
    auto* a = static_cast<KTCallFunc*>(static_cast<KTObject*>(*static_cast<void**>(lua_touserdata(L, 1))));
    auto* b = static_cast<KTCallFunc*>(static_cast<KTObject*>(*static_cast<void**>(lua_touserdata(L, 2))));
    lua_settop(L, 0);
    // Both actions were made from the same f, yet each has an id of its own; a shared id would tie
    // one action's handler to the life of the other.
    EXPECT_NE(a->getScriptHandler(), b->getScriptHandler());

    // A copy calls the same function under its own id, and outlives the frame.
    run("copy = a:copy() copy:retain() a = nil b = nil");
    drainPools();
    run("copy:update(1)");
    EXPECT_EQ(eval("#calls"), "3");
    // One release is for the reference that copy() handed over, the other for the explicit retain.
    run("copy:release() copy:release()");
}

TEST_F(ActionBindingTest, PointArraysCheckTheirIndices)
{
    // The 4 given to create is a capacity, not a count: the new array is empty, so even index 0 is
    // refused.
    EXPECT_EQ(errorOf("p = KTPointArray:create(4) p:get(0)"), "index 0 out of range in function 'get' (count 0)");
    EXPECT_EQ(errorOf("p = KTPointArray:create(4) p:insert(KTPoint(1, 1), 1)"),
              "index 1 out of range in function 'insert' (count 0)");
    EXPECT_EQ(errorOf("p = KTPointArray:create(4) p:add(KTPoint(1, 1)) p:remove(1)"),
              "index 1 out of range in function 'remove' (count 1)");
    // After the inline reversal the order is (3,4), (1,2). get(0).x is 3, and get(7) is past the
    // end but yields the last point, so its y is 2. fetchPoints gives the first point, x 3.
    // reverse() returns an array in the opposite order, starting with x 1.
    EXPECT_EQ(eval("p = KTPointArray:create(4); p:add(KTPoint(1, 2)); p:add(KTPoint(3, 4)); p:reverseInline(); "
                   "p:get(0).x .. ',' .. p:get(7).y .. ',' .. p:fetchPoints().x .. ',' .. p:reverse():get(0).x"),
              "3,2,3,1");
    // p is still the global array of the previous eval; equality shows that the script gets the
    // same object back, not a copy.
    EXPECT_EQ(eval("s = KTCatmullRomTo:create(1, p); s:getPoints() == p"), "true");
}

TEST_F(ActionBindingTest, TheManagerAndTheAnimationCacheFromScripts)
{
    // The third argument adds the target paused; its action is still found by tag and counted.
    // tostring is needed because Lua cannot concatenate a boolean.
    EXPECT_EQ(eval("m = KTDirector:sharedDirector():getActionManager(); n = KTNode:create(); "
                   "d = KTDelayTime:create(1); d:setTag(3); m:addAction(d, n, true); "
                   "tostring(m:getActionByTag(3, n) == d) .. ',' .. m:numberOfRunningActionsInTarget(n)"),
              "true,1");
    run("m:removeActionByTag(3, n)");
    EXPECT_EQ(eval("m:numberOfRunningActionsInTarget(n)"), "0");

    EXPECT_EQ(eval("c = KTAnimationCache:sharedAnimationCache(); c:addAnimation(KTAnimation:create(), 'idle'); "
                   "tolua.type(c:animationByName('idle')) .. ',' .. tostring(c:animationByName('run'))"),
              "KTAnimation,nil");
    // The cache is shared by the whole process, so 'idle' would otherwise still be there for later
    // tests.
    run("KTAnimationCache:purgeSharedAnimationCache()");
}

} // namespace
} // namespace kite::test

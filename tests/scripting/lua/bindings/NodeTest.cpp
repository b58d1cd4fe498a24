// Nodes from scripts: building a tree, reading it back, colours, event
// listeners and the dynamic class of nodes made natively.

#include "BindingTest.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/core/nodes/KTScene.h"

namespace kite::test {

// Builds nodes in Lua and checks them from both sides. Most tests read results back with `eval`;
// where the engine must act by itself, `nodeOf` fetches the native node behind a Lua global so
// that the test can add a child or call `onEnter` and `onExit` directly.
class NodeTest : public BindingTest
{
protected:
    /// The engine node behind a Lua global.
    KTNode* nodeOf(const char* global)
    {
        lua_getglobal(L, global);
        // The userdata holds a pointer to the engine object. It was stored as a `KTObject`, so it
        // is cast back to that type before going down to `KTNode`. The global must hold a live
        // node.
        auto* node = static_cast<KTNode*>(static_cast<KTObject*>(*static_cast<void**>(lua_touserdata(L, -1))));
        lua_settop(L, 0);
        return node;
    }
};

TEST_F(NodeTest, ScriptsBuildAndReadATree)
{
    run("root = KTNode:create() a = KTNode:create() b = KTNode:create()\n"
        "root:addChild(a, 1, 10) root:addChild(b, -1, 20) a:setPosition(10, 20)");
    // The cases run in order on the same tree. World x is 10 + 1 = 11 while `a` hangs under
    // `root`. Later, with width 4 and anchor 0.5, `a` spans 8 to 12. An emptied node keeps an
    // empty array, while one that never had children answers nil.
    const Expectation cases[] = {
        {"root:getChildrenCount()", "2"},
        {"root:getChildByTag(20) == b and b:getParent() == root", "true"},
        {"root:getChildByTag(99)", "nil"},
        {"root:getChildren():count()", "2"},
        {"KTNode:create():getChildren()", "nil"},
        {"a:getPositionInKTPoint().y", "20"},
        {"a:convertToWorldSpace(KTPoint(1, 1)).x", "11"},
        {"a:removeFromParentAndCleanup(); root:getChildrenCount()", "1"},
        {"root:removeAllChildren(); tolua.type(root:getChildren()) .. root:getChildren():count()", "KTArray0"},
        {"a:setContentSize(KTSize(4, 6)); a:setAnchorPoint(KTPoint(0.5, 0.5)); a:getAnchorPointInPoints().y", "3"},
        {"a:getBoundingBox():getMaxX()", "12"},
        {"a:setVisible(false); a:isVisible()", "false"},
        {"a:setTouchMode(kKTTouchesAllAtOnce); a:getTouchMode()", "0"},
        {"a:getScene()", "nil"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(NodeTest, ColourViewsFollowTheNode)
{
    // `c` is taken before the colour is set, so reading 10 20 30 from it proves that it is a view
    // and not a copy.
    run("n = KTNode:create() c = n:getColor() n:setColor(ktc3(10, 20, 30))");
    EXPECT_EQ("10 20 30", eval("c.r .. ' ' .. c.g .. ' ' .. c.b"));
    EXPECT_EQ("const ktColor3B", eval("tolua.type(c)"));
    // A view passes where a constant colour is expected (displayed = real x parent / 255).
    run("m = KTNode:create() m:updateDisplayedColor(c)");
    // The node's own red is 255, so 255 x 10 / 255 gives 10.
    EXPECT_EQ("10", eval("m:getDisplayedColor().r"));
}

TEST_F(NodeTest, NodesMadeNativelyArriveWithTheirOwnClass)
{
    run("parent = KTNode:create()");
    // Lua has never seen this scene, so its class must be found when it first reaches the script.
    KTScene* scene = KTScene::create();
    nodeOf("parent")->addChild(scene, 0, 5);
    EXPECT_EQ("KTScene", eval("tolua.type(parent:getChildByTag(5))"));
    EXPECT_EQ("true", eval("parent:getChildByTag(5) == parent:getChildByTag(5)"));
}

TEST_F(NodeTest, EventListenersCallTheirHandlers)
{
    run("node = KTNode:create() calls = {}\n"
        "local function record(event) calls[#calls + 1] = event.name end\n"
        "first = node:addNodeEventListener(NODE_EVENT, record)\n"
        "second = node:addNodeEventListener(NODE_EVENT, record, 3)\n"
        "other = KTNode:create():addNodeEventListener(NODE_ENTER_FRAME_EVENT, record)");
    // Handles are numbered across nodes: `other` belongs to a different node and still continues
    // the sequence.
    EXPECT_EQ("true", eval("second == first + 1 and other == second + 1"));
    KTNode* node = nodeOf("node");
    node->onEnter();
    EXPECT_EQ("enter,enter", eval("table.concat(calls, ',')"));
    // Removing by tag takes the tagged one; the untagged one has tag 0.
    run("node:removeNodeEventListenersByTag(3) calls = {}");
    node->onExit();
    EXPECT_EQ("exit", eval("table.concat(calls, ',')"));
    // The second removal uses a handle that is already gone and must do nothing.
    run("node:removeNodeEventListener(first) node:removeNodeEventListener(first) calls = {}");
    node->onEnter();
    EXPECT_EQ("0", eval("#calls"));
    // Balances the `onEnter` above, so the node is not left entered.
    node->onExit();
}

} // namespace kite::test

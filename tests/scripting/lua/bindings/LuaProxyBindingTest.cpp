// LuaProxy from scripts: control handlers that hear only their events, keypad
// handlers, selector routing, handlers that leave the proxy (removed by
// object or by function, released with the members or with the proxy) and
// are never called again, member lookups, casts by class name and moving
// children.

#include "DirectorBindingTest.h"

#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTControl.h"
#include "kite/scripting/lua/LuaEventHandler.h"
#include "kite/scripting/lua/LuaProxy.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"
#include "kite/scripting/lua/tolua_fix.h"

namespace kite::test {

// Registers Lua functions on a LuaProxy, makes events happen and reads from a Lua global, mostly
// heard, which of them ran. Control events come from sendActionsForControlEvents, keys from the
// director's dispatcher. The tests on removal send the same events again afterwards, so a handler
// that was still attached would leave a trace. Some tests fetch the C++ object behind a Lua global
// through the stack to call methods on it directly. The last ones turn to members, casts, moved
// children and the UIUtil helpers.
class LuaProxyBindingTest : public DirectorBindingTest
{
protected:
    // Goes straight to the dispatcher without running a frame; the tests read what was heard right
    // after it returns.
    void pressKey(int type) { director->getKeypadDispatcher()->dispatchKeypadMSG(type); }

    /// Sends every single control event of the button `b` in turn.
    void sendEveryEvent() { run("for bit = 0, 8 do b:sendActionsForControlEvents(2 ^ bit) end"); }
};

// The button sends 2^0 to 2^8 one by one, that is 1, 2, 4 and so on up to 256. A handler with mask
// 1 + 256 therefore hears the first and the last, and one with mask 32 hears a single event. A
// negative mask such as -4 ends up like 0.
TEST_F(LuaProxyBindingTest, ButtonEventMasks)
{
    // 0 and a missing mask mean touch up inside (32); a mask hears each of its bits.
    const Expectation cases[] = {
        {"p:handleButtonEvent(b, f, 0)", "32"},
        {"p:handleButtonEvent(b, f)", "32"},
        {"p:handleControlEvent(b, f, 1 + 256)", "1 256"},
        {"p:handleButtonEvent(b, f, -4)", "32"},
    };
    for (const Expectation& c : cases) {
        // Each row gets a new proxy, a new button and an empty list, so nothing heard in one row
        // leaks into the next. The assert around the expression checks that the call returns the
        // proxy itself, which is what makes chained calls possible.
        run("p = LuaProxy:create() b = KTControlButton:create() heard = {}\n"
            "f = function(sender, event) assert(tolua.type(sender) == 'KTControlButton') heard[#heard + 1] = event end\n"
            "assert(" + std::string(c.expression) + " == p)");
        sendEveryEvent();
        EXPECT_EQ(c.expected, eval("table.concat(heard, ' ')")) << c.expression;
    }
    // A nil node is accepted: the call still returns the proxy and raises nothing.
    EXPECT_EQ("LuaProxy", eval("tolua.type(LuaProxy:create():handleButtonEvent(nil, function() end))"));
    // The script calls handleControlEvent, yet the error names handleButtonEvent, so that is the
    // name to look for.
    EXPECT_NE(errorOf("LuaProxy:create():handleControlEvent(KTNode:create(), function() end)")
                  .find("'LuaProxy.handleButtonEvent'"),
              std::string::npos);
}

TEST_F(LuaProxyBindingTest, KeypadHandlerHearsBackAndMenu)
{
    // The retain keeps the proxy alive for the whole test and is paired with the release in the
    // last line.
    run("p = LuaProxy:create() p:retain() heard = {}\n"
        "f = function(key) heard[#heard + 1] = key end\n"
        "p:handleKeypad(f)");
    pressKey(kTypeBackClicked);
    pressKey(kTypeMenuClicked);
    // The handler receives the key as a number, 1 for back and 2 for menu, in the order pressed.
    EXPECT_EQ("1 2", eval("table.concat(heard, ' ')"));

    // The handler is found by the function value, so the script has to keep the function it
    // registered in order to remove it.
    run("p:removeKeypadHandler(f)");
    pressKey(kTypeBackClicked);
    EXPECT_EQ("1 2", eval("table.concat(heard, ' ')")) << "removed by the very function";
    run("p:release()");
}

TEST_F(LuaProxyBindingTest, HandlersLeavingTheProxyAreNeverCalled)
{
    // Each way out of the list detaches the handler from its control and the keypad.
    const Expectation cases[] = {
        {"p:removeFunction(f) p:removeKeypadHandler(f)", "by function"},
        {"p:releaseMembers()", "with the members"},
        {"p:release() p = nil", "with the proxy"},
    };
    // In this table the field named expected holds no result: it is the label printed on failure.
    // The expression is the step that takes the handlers out.
    for (const Expectation& c : cases) {
        // The proxy and the button are retained because the pools are drained further down, which
        // would otherwise end them before the second round of events.
        run("p = LuaProxy:create() p:retain() b = KTControlButton:create() b:retain() heard = 0\n"
            "f = function() heard = heard + 1 end\n"
            "p:handleButtonEvent(b, f) p:handleKeypad(f)");
        sendEveryEvent();
        pressKey(kTypeBackClicked);
        // One call comes from the button, which was registered without a mask and so hears only
        // event 32 of the nine, and one comes from the key. This shows that both handlers worked
        // before they are removed.
        EXPECT_EQ("2", eval("heard")) << c.expected;
        run(c.expression);
        // Lets whatever the step released really die before the events are sent again. In the
        // third row the release undoes the script's retain, and the drain then drops the
        // autoreleased reference, so the proxy itself is gone.
        drainPools();
        run("heard = 0");
        sendEveryEvent();
        pressKey(kTypeBackClicked);
        EXPECT_EQ("0", eval("heard")) << c.expected;
        // The third row has already released the proxy and set the global to nil, hence the test
        // before the release.
        run("b:release() if p then p:release() end");
    }
}

TEST_F(LuaProxyBindingTest, KeypadHandlersChangedDuringAKeyDelivery)
{
    // Added and removed within one delivery, or removed by an earlier handler
    // of the same delivery: never called afterwards.
    run("p = LuaProxy:create() p:retain() heard = {}\n"
        "g = function(key) heard[#heard + 1] = 'g' end\n"
        "h = function(key) heard[#heard + 1] = 'h' end\n"
        "f = function(key) heard[#heard + 1] = 'f' "
        "  if #heard == 1 then p:handleKeypad(g):removeKeypadHandler(g):removeKeypadHandler(h) collectgarbage() end end\n"
        "p:handleKeypad(f):handleKeypad(h)");
    // The function f runs first and finds one entry in the list, its own, so it adds g, removes it
    // again and removes h. Neither may run in the rest of this delivery.
    pressKey(kTypeBackClicked);
    drainPools();
    // On the second press the list already has an entry, so f changes nothing and only adds its
    // own mark. The result is "f f", without a trace of g or h.
    pressKey(kTypeBackClicked);
    EXPECT_EQ("f f", eval("table.concat(heard, ' ')"));
    run("p:release()");
}

TEST_F(LuaProxyBindingTest, RemoveHandlerByObject)
{
    run("p = LuaProxy:create() b = KTControlButton:create() heard = 0 f = function() heard = heard + 1 end");
    lua_getglobal(L, "p");
    // The object is read from the top of the stack and cast to its class. A wrong type gives a
    // null pointer, which the assertions below catch before it is used.
    auto* proxy = dynamic_cast<LuaProxy*>(bindings::toObject<KTObject>(L, -1, nullptr));
    lua_getglobal(L, "b");
    auto* button = dynamic_cast<extension::KTControl*>(bindings::toObject<KTObject>(L, -1, nullptr));
    lua_getglobal(L, "f");
    // Turns the function on the stack into a number. The handler is registered under that number
    // and looked up by it.
    const int id = toluafix_ref_function(L, -1, 0);
    lua_settop(L, 0);
    // Fatal assertions, because the lines below call through these pointers.
    ASSERT_NE(proxy, nullptr);
    ASSERT_NE(button, nullptr);
    proxy->handleControlEvent(button, id, 32);
    LuaEventHandler* handler = proxy->findHandler(id);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ("KTControlButton", handler->getTypeName());
    // The handler pointer is not used again after this call; the check that follows looks the
    // handler up by its number instead.
    proxy->removeHandler(handler);
    EXPECT_EQ(nullptr, proxy->findHandler(id));
    // Sends the very event the handler was registered for, so a count of 0 can only mean that it
    // was detached from the button.
    run("b:sendActionsForControlEvents(32)");
    EXPECT_EQ("0", eval("heard"));
}

TEST_F(LuaProxyBindingTest, RemoveFunctionMatchesOnlyThatFunction)
{
    // The first removeFunction gets a new function that was never registered and must remove
    // nothing. The second removes g alone, so a single event leaves one entry, from f.
    run("p = LuaProxy:create() b = KTControlButton:create() heard = {}\n"
        "f = function() heard[#heard + 1] = 'f' end\n"
        "g = function() heard[#heard + 1] = 'g' end\n"
        "p:handleButtonEvent(b, f):handleButtonEvent(b, g)\n"
        "p:removeFunction(function() end):removeFunction(g)\n"
        "b:sendActionsForControlEvents(32)");
    EXPECT_EQ("f", eval("table.concat(heard, ' ')"));
}

TEST_F(LuaProxyBindingTest, AHandlerRemovedDuringASendIsNotCalled)
{
    // Both handlers listen to the same event, and f, registered first, runs first. It removes g
    // while the button is still going through its handlers, and g must be skipped in that same
    // send.
    run("p = LuaProxy:create() b = KTControlButton:create() heard = {}\n"
        "g = function() heard[#heard + 1] = 'g' end\n"
        "f = function() heard[#heard + 1] = 'f' p:removeFunction(g) collectgarbage() end\n"
        "p:handleButtonEvent(b, f):handleButtonEvent(b, g)\n"
        "b:sendActionsForControlEvents(32)");
    EXPECT_EQ("f", eval("table.concat(heard, ' ')"));
}

TEST_F(LuaProxyBindingTest, SelectorHandlerHearsRoutedSelectors)
{
    run("p = LuaProxy:create() heard = {}\n"
        "p:handleSelector(function(sender, event) heard[#heard + 1] = tolua.type(sender) .. ' ' .. tostring(event) end)\n"
        "assert(tolua.type(p:getSelectorHandler()) == 'LuaEventHandler')");
    lua_getglobal(L, "p");
    // The static cast relies on the script above having made p with LuaProxy:create().
    auto* proxy = static_cast<LuaProxy*>(bindings::toObject<KTObject>(L, -1, nullptr));
    lua_settop(L, 0);
    ASSERT_NE(proxy, nullptr);
    KTNode* sender = KTNode::create();
    // The two callbacks share one handler but differ in the second argument: a menu callback
    // carries no event, so the function gets nil, while a control callback passes on its number,
    // 32 here.
    proxy->menuItemCallback(sender);
    proxy->controlCallback(sender, 32);
    EXPECT_EQ("KTNode nil|KTNode 32", eval("table.concat(heard, '|')"));

    // Setting nil removes the handler. The callback that follows must reach no function, so the
    // list stays at two entries.
    run("p:setSelectorHandler(nil)");
    proxy->menuItemCallback(sender);
    EXPECT_EQ("2", eval("#heard")) << "no selector handler, nothing called";
}

TEST_F(LuaProxyBindingTest, AHandlerMadeWithoutAFunctionIsUnboundAndCallsNothing)
{
    // The last argument makes the call reach the particle system below root, so the handler is
    // really invoked. With no function behind it, that must pass without an error.
    run("h = LuaEventHandler:create() root = KTNode:create() root:addChild(KTParticleSystemQuad:create())\n"
        "UIUtil:fixParticleWithHandler(root, h, 1)");
    EXPECT_EQ("LuaEventHandler", eval("tolua.type(h)"));
    EXPECT_EQ("LuaEventHandler", eval("tolua.type(LuaEventHandler:create(5))")) << "a value other than a function";
}

TEST_F(LuaProxyBindingTest, MembersAndCasts)
{
    run("p = LuaProxy:create()");
    lua_getglobal(L, "p");
    auto* proxy = static_cast<LuaProxy*>(bindings::toObject<KTObject>(L, -1, nullptr));
    lua_settop(L, 0);
    KTSprite* sprite = KTSprite::create();
    KTNode* first = KTNode::create();
    // Of the four assignments one entry is left: the second 'hero' replaces the first, and an
    // empty name and a null object store nothing.
    proxy->assignMember("hero", first);
    proxy->assignMember("hero", sprite);
    proxy->assignMember("", first);
    proxy->assignMember("gone", nullptr);
    EXPECT_EQ(sprite, proxy->getNode("hero")) << "the later member replaces the earlier";
    EXPECT_EQ(1u, proxy->getMemberVariables()->count());

    // A class name that nodeToType knows is checked against the object, so a sprite is no
    // KTLabelTTF. An unknown name such as 'Anything' lets every node through as it is, but not a
    // KTString, which is no node.
    const Expectation cases[] = {
        {"tolua.type(p:getNode('hero'))", "KTSprite"},
        {"p:getNode('nobody')", "nil"},
        {"p:getNode(nil)", "nil"},
        {"p:getMemberName(p:getNode('hero'))", "hero"},
        {"p:getMemberName(KTNode:create())", ""},
        {"p:getMemberVariables():count()", "1"},
        {"tolua.type(p:nodeToType(p:getNode('hero'), 'KTSprite'))", "KTSprite"},
        {"p:nodeToType(p:getNode('hero'), 'KTLabelTTF')", "nil"},
        {"p:nodeToType(KTNode:create(), 'KTSprite')", "nil"},
        {"tolua.type(p:nodeToType(p:getNode('hero'), 'Anything'))", "KTSprite"},
        {"p:nodeToType(KTString:create('x'), 'Anything')", "nil"},
        {"tolua.type(p:nodeToType(KTString:create('x'), 'KTString'))", "KTString"},
        {"tolua.type(p:getNodeWithType('hero', 'KTLayer'))", "nil"},
        {"p:nodeToType(nil, 'KTSprite')", "nil"},
        {"LuaProxy.getNode(nil, 'hero')", "nil"},
        {"tolua.type(p:getNode('hero', 'ignored', 3))", "KTSprite"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;

    // getNode ignores further arguments, as the last row of the table shows, while nodeToType
    // refuses a third one.
    EXPECT_NE(errorOf("p:nodeToType(p:getNode('hero'), 'KTSprite', 3)").find("'LuaProxy.nodeToType'"),
              std::string::npos)
        << "a function that checks its end";

    run("p:releaseMembers()");
    EXPECT_EQ("0", eval("p:getMemberVariables():count()"));
}

TEST_F(LuaProxyBindingTest, DeliverChildrenMovesEveryChildInOrder)
{
    // The children get tags 1 to 3 and z-orders 4 - i, that is 3, 2 and 1, so the order of adding
    // runs against the z-order.
    run("from = KTNode:create() to = KTNode:create() inner = KTNode:create()\n"
        "for i = 1, 3 do local c = KTNode:create() c:setTag(i) c:setZOrder(4 - i) from:addChild(c) end\n"
        "p = LuaProxy:create() p:deliverChildren(from, to)");
    EXPECT_EQ("0", eval("from:getChildrenCount()"));
    // Sorting by z-order would give 3:1 2:2 1:3. The expected text shows that the children arrive
    // in the order in which they were first added.
    EXPECT_EQ("1:3 2:2 3:1", eval("local t = {} for i = 0, 2 do local c = to:getChildren():objectAtIndex(i) "
                                  "t[#t + 1] = c:getTag() .. ':' .. c:getZOrder() end; table.concat(t, ' ')"))
        << "in order, with their tags and z-orders";

    // A child that holds the destination stays where it is.
    run("holder = KTNode:create() holder:addChild(inner) from:addChild(holder) from:addChild(KTNode:create())\n"
        "p:deliverChildren(from, inner)");
    // Of the two children, the holder stays because inner lies below it and moving it would close
    // a loop in the tree. The plain node moves, which leaves one child on each side.
    EXPECT_EQ("1", eval("from:getChildrenCount()"));
    EXPECT_EQ("1", eval("inner:getChildrenCount()"));
    // With nil on either side the call must do nothing and raise no error.
    run("p:deliverChildren(nil, to) p:deliverChildren(from, nil)");
}

TEST_F(LuaProxyBindingTest, MenuEventBecomesTheTapHandler)
{
    // handleMenuEvent returns the proxy like the other handle functions. The second call passes a
    // plain node instead of a menu item, which must not raise an error either.
    run("p = LuaProxy:create() item = KTMenuItem:create()\n"
        "assert(p:handleMenuEvent(item, function() end) == p)\n"
        "p:handleMenuEvent(KTNode:create(), function() end)");
    // What is tested is that the script above ran through; the tap itself is not sent here.
    SUCCEED();
}

TEST_F(LuaProxyBindingTest, UIUtilFromScripts)
{
    run("parent = KTNode:create() node = KTNode:create() node:setTag(4)\n"
        "sprite = KTSprite:create() sprite:addChild(KTLabelTTF:create('a', 'Helvetica', 12))");
    // The first two rows belong together: changeParent moves the node, and without a tag or
    // z-order given, the tag goes from 4 to -1. For copyNode a missing second argument copies the
    // children, whereas an explicit nil counts as false and leaves them out.
    const Expectation cases[] = {
        {"UIUtil:changeParent(node, parent) == node", "true"},
        {"node:getTag() .. ' ' .. node:getZOrder() .. ' ' .. tostring(node:getParent() == parent)", "-1 0 true"},
        {"UIUtil:changeParent(nil, parent)", "nil"},
        {"UIUtil:copyNode(sprite):getChildrenCount()", "1"},
        {"UIUtil:copyNode(sprite, nil):getChildrenCount()", "0"},
        {"UIUtil:copyNode(sprite, false):getChildrenCount()", "0"},
        {"tolua.type(UIUtil:copyNode(sprite))", "KTSprite"},
        {"UIUtil:copyNode(nil)", "nil"},
        {"UIUtil:positionRelative(nil, node).x", "0"},
        {"UIUtil:createStroke(nil, 2)", "nil"},
        {"UIUtil:createStroke(KTLabelTTF:create('a', 'Helvetica', 12), 0)", "nil"},
        {"tolua.type(UIUtil:createStroke(KTLabelTTF:create('a', 'Helvetica', 12), 1))", "KTRenderTexture"},
        {"UIUtil:shaderForKey(nil)", "nil"},
        // Nodes that are not of the named kind copy nothing; another name copies the node's own properties.
        {"local t = KTNode:create() local s = KTNode:create() s:setRotation(20) "
         "UIUtil:duplicate(t, s, 'KTSprite') local a = t:getRotation() "
         "UIUtil:duplicate(t, s, 'Other'); a .. ' ' .. t:getRotation()",
         "0 20"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;

    // The particle system is a child of root, not root itself. The first call, without the last
    // argument, does not go down to it.
    run("calls = 0 h = LuaEventHandler:create(function(system) calls = calls + 1 end)\n"
        "root = KTNode:create() root:addChild(KTParticleSystemQuad:create())\n"
        "UIUtil:fixParticleWithHandler(root, h) UIUtil:fixParticleWithHandler(root, h, 1)");
    EXPECT_EQ("1", eval("calls")) << "only the recursive call reaches the child";
}

} // namespace kite::test

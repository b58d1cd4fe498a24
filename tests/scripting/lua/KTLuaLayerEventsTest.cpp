// A layer's accelerometer samples and back / menu keys, raised the way the
// platform raises them, reach its Lua listeners through the real engine.

#include "LuaTest.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "kite/core/nodes/KTLayer.h"
#include "kite/core/platform/ios/AccelerometerSimulation.h"
#include "kite/core/platform/ios/KTAccelerometerDelegate.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// Keeps one layer that has entered the scene and a Lua table `events`, where each entry pairs a
// listener's label with the event table itself. Fields can thus be checked with their real types
// after the call.
class KTLuaLayerEventsTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        run("events = {}");
        m_layer = new KTLayer();
        ASSERT_TRUE(m_layer->init());
        m_layer->onEnter();
    }

    void TearDown() override
    {
        // The layer leaves and is released first, while the director, the accelerometer and the
        // Lua engine it worked with still exist. The base tear-down comes last because the layer's
        // listeners are Lua handlers.
        m_layer->onExit();
        m_layer->release();
        KTDirector* director = KTDirector::sharedDirector();
        director->end();
        director->mainLoop();
        AccelerometerSimulation::destroy();
        LuaTest::TearDown();
    }

    /// A listener of the kind that appends "<label>" and the event table to
    /// `events`.
    int listen(int kind, const std::string& label)
    {
        return m_layer->addScriptEventListener(
            kind, makeHandler("function(event) events[#events + 1] = {label = '" + label + "', event = event} end"));
    }

    /// The number a Lua expression evaluates to.
    double number(const std::string& expression)
    {
        // Compares as a number, where `evaluate` would give rounded text. On failure the test is
        // marked as failed and -1 is returned.
        const std::string chunk = "return " + expression;
        double value = -1;
        if (luaL_dostring(L, chunk.c_str()) == 0 && lua_isnumber(L, -1))
            value = lua_tonumber(L, -1);
        else
            ADD_FAILURE() << expression << " is not a number";
        // Removes the value or the error message alike, so that later checks of the stack start
        // from empty.
        lua_settop(L, 0);
        return value;
    }

    /// The labels of the recorded events, in call order.
    std::string labels()
    {
        // The function is defined and called on the spot, which lets a loop stand where an
        // expression is needed.
        return evaluate("(function() local t = {} for i, e in ipairs(events) do t[i] = e.label end"
                        " return table.concat(t, ' ') end)()");
    }

    static bool sample(const std::string& datagram)
    {
        return AccelerometerSimulation::getAccelerometer()->processNotification(datagram);
    }

    KTLayer* m_layer = nullptr;
};

TEST_F(KTLuaLayerEventsTest, AccelerometerSamplesReachTheLayersListenersInSinglePrecision)
{
    listen(ACCELERATE_EVENT, "A");
    listen(KEYPAD_EVENT, "key");
    // Removed before any sample arrives, which leaves A and B; B was added later and is heard
    // first.
    m_layer->removeScriptEventListener(listen(ACCELERATE_EVENT, "removed"));
    listen(ACCELERATE_EVENT, "B");
    m_layer->setAccelerometerEnabled(true);

    // "<sender>,<timestamp>,<x>,<y>,<z>", portrait: the axes pass unchanged.
    ASSERT_TRUE(sample("S,12.1,0.1,-0.25,0.3"));
    EXPECT_EQ("B A", labels());
    EXPECT_EQ("changed", evaluate("events[1].event.name"));
    // 0.1 has no exact binary form, and as a float it becomes about 0.1000000015. Comparing with
    // the double 0.1 would fail, hence the cast from float. -0.25 is exact and needs none.
    EXPECT_EQ(static_cast<double>(0.1f), number("events[1].event.x"));
    EXPECT_EQ(-0.25, number("events[1].event.y"));
    EXPECT_EQ(static_cast<double>(0.3f), number("events[1].event.z"));
    EXPECT_EQ(static_cast<double>(12.1f), number("events[1].event.timestamp"));
    EXPECT_EQ(0, lua_gettop(L));

    // Off the accelerometer, samples reach nobody.
    m_layer->setAccelerometerEnabled(false);
    // The datagram is still accepted; only its delivery to the layer has stopped, so the count
    // stays at the 2 from before.
    ASSERT_TRUE(sample("S,13,1,1,1"));
    EXPECT_EQ(2, number("#events"));
}

TEST_F(KTLuaLayerEventsTest, BackAndMenuKeysReachTheLayersKeypadListeners)
{
    listen(KEYPAD_EVENT, "key");
    listen(ACCELERATE_EVENT, "A");
    m_layer->setKeypadEnabled(true);
    KTKeypadDispatcher* keypad = KTDirector::sharedDirector()->getKeypadDispatcher();

    keypad->dispatchKeypadMSG(kTypeBackClicked);
    keypad->dispatchKeypadMSG(kTypeMenuClicked);
    // Neither back nor menu, so it adds no third label.
    keypad->dispatchKeypadMSG(3);
    EXPECT_EQ("key key", labels());
    EXPECT_EQ("clicked back", evaluate("events[1].event.name .. ' ' .. events[1].event.key"));
    EXPECT_EQ("clicked menu", evaluate("events[2].event.name .. ' ' .. events[2].event.key"));
    EXPECT_EQ(0, lua_gettop(L));

    m_layer->setKeypadEnabled(false);
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(2, number("#events"));
}

TEST_F(KTLuaLayerEventsTest, AccelerometerEventWithoutASampleCallsNobody)
{
    listen(ACCELERATE_EVENT, "A");
    // A leftover value, to show that the stack is cleared even when a null sample ends the call
    // early.
    m_stack->pushInt(7);
    EXPECT_EQ(0, m_engine->executeNodeAccelerometerEvent(m_layer, nullptr));
    EXPECT_EQ(0, lua_gettop(L));
    EXPECT_EQ(0, number("#events"));
}

} // namespace
} // namespace kite::test

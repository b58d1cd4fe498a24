/*
 * Checks which script handlers a notification reaches, and in what order, including when handlers
 * change the centre while it is delivering. The fixture installs a recording script engine whose
 * answer asks the centre for the current handler id, notes the id and the payload, and then runs a
 * C++ function stored under that id, if there is one. Tests register ids for targets, post names
 * and compare the recorded ids with the expected list. Asking for a handler by name thus depends
 * on the moment: during a delivery it gives the observer being served, otherwise the first one
 * registered.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTString.h"
#include "support/LifeProbe.h"
#include "support/RecordingScriptEngine.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kite;
using namespace kite::test;

namespace {

// A script engine that runs, for each notification, the handler the centre
// names, as the Lua engine does: the handlers here are C++ functions keyed
// by their id.
class KTNotificationCenterTest : public DataTest
{
protected:
    void SetUp() override
    {
        // Comes first, because it resets the services and the engine is to serve the new centre.
        DataTest::SetUp();
        m_engine = new RecordingScriptEngine();
        m_engine->answer = [this](const RecordingScriptEngine::Call& call) {
            // Other calls to the engine are answered with 0 and leave no trace in the lists.
            if (call.name != "executeNotificationEvent")
                return 0;
            // The call carries the centre first and the payload second, with the notification's
            // name as its first text. The recorder keeps const pointers, hence the cast.
            auto* centre = static_cast<KTNotificationCenter*>(const_cast<void*>(call.objects[0]));
            int handler = centre->getObserverHandlerByName(call.texts[0].c_str());
            // Recorded before the handler runs, so nested posts appear after the handler that made
            // them. Ids without a function are recorded too.
            m_ran.push_back(handler);
            m_objects.push_back(call.objects[1]);
            auto it = m_handlers.find(handler);
            if (it != m_handlers.end())
                it->second();
            return 1;
        };
        KTScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
    }

    KTNotificationCenter* centre() { return KTNotificationCenter::sharedNotificationCenter(); }

    RecordingScriptEngine* m_engine = nullptr;
    std::map<int, std::function<void()>> m_handlers;
    std::vector<int> m_ran;
    std::vector<const void*> m_objects;
    // Used here as three distinct targets; the centre tells observers apart by target and name.
    LifeProbe m_a, m_b, m_c;
};

TEST_F(KTNotificationCenterTest, EachObserverOfANameRunsItsOwnHandler)
{
    centre()->registerScriptObserver(&m_a, 11, "score");
    centre()->registerScriptObserver(&m_b, 22, "score");
    centre()->registerScriptObserver(&m_c, 33, "other");
    KTString* payload = KTString::create("7");
    centre()->postNotification("score", payload);
    EXPECT_EQ(m_ran, (std::vector<int>{11, 22}));
    // Both observers get the very same object, compared by address.
    EXPECT_EQ(m_objects, (std::vector<const void*>{payload, payload}));
    EXPECT_EQ(centre()->getObserverHandlerByName("score"), 11) << "outside a delivery: the first";
}

TEST_F(KTNotificationCenterTest, OneObserverPerTargetAndName)
{
    centre()->registerScriptObserver(&m_a, 11, "score");
    // The second registration is ignored rather than replacing the first, so 11 stays and 12 never
    // runs.
    centre()->registerScriptObserver(&m_a, 12, "score");
    centre()->postNotification("score");
    EXPECT_EQ(m_ran, (std::vector<int>{11}));
    EXPECT_EQ(m_objects, (std::vector<const void*>{nullptr}));
}

TEST_F(KTNotificationCenterTest, HandlerNamesAndRemovals)
{
    EXPECT_EQ(centre()->getObserverHandlerByName(""), -1);
    EXPECT_EQ(centre()->getObserverHandlerByName(nullptr), -1);
    EXPECT_EQ(centre()->getObserverHandlerByName("none"), -1);
    EXPECT_EQ(centre()->removeAllObservers(&m_a), 0);

    centre()->registerScriptObserver(&m_a, 1, "x");
    centre()->registerScriptObserver(&m_a, 2, "y");
    centre()->registerScriptObserver(&m_b, 3, "x");
    centre()->unregisterScriptObserver(&m_b, "x");
    centre()->removeObserver(&m_b, "x"); // already gone: nothing
    // Counts both names held by this target. Before it had any, the same call returned 0.
    EXPECT_EQ(centre()->removeAllObservers(&m_a), 2);
    centre()->postNotification("x");
    centre()->postNotification("y");
    EXPECT_TRUE(m_ran.empty());
}

TEST_F(KTNotificationCenterTest, RemovalsDuringAPostDoNotStopTheDelivery)
{
    centre()->registerScriptObserver(&m_a, 1, "tick");
    centre()->registerScriptObserver(&m_b, 2, "tick");
    // Handler 1 removes the second observer before its turn and adds a third while the delivery is
    // under way. The current post must keep to the list it began with: 1, then 2.
    m_handlers[1] = [this] {
        centre()->unregisterScriptObserver(&m_a, "tick");
        centre()->unregisterScriptObserver(&m_b, "tick");
        centre()->registerScriptObserver(&m_c, 3, "tick");
    };
    centre()->postNotification("tick");
    EXPECT_EQ(m_ran, (std::vector<int>{1, 2})) << "removed observers are still reached, added ones not";
    m_ran.clear();
    // The next post sees the changed list, in which only the third observer is left.
    centre()->postNotification("tick");
    EXPECT_EQ(m_ran, (std::vector<int>{3}));
}

TEST_F(KTNotificationCenterTest, NestedPostsAndPurgesInsideAHandlerAreSafe)
{
    centre()->registerScriptObserver(&m_a, 1, "outer");
    centre()->registerScriptObserver(&m_b, 2, "inner");
    centre()->registerScriptObserver(&m_c, 3, "outer");
    // The inner post is delivered in full before the outer one goes on, giving 1, 2, 3. After it,
    // the centre must again answer with the outer observer's handler.
    m_handlers[1] = [this] { centre()->postNotification("inner"); };
    // Runs while postNotification is still on the stack, so the centre has to remain usable until
    // that delivery has returned.
    m_handlers[3] = [] { KTNotificationCenter::purgeNotificationCenter(); };
    centre()->postNotification("outer");
    EXPECT_EQ(m_ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(KTNotificationCenterTest, WithoutAScriptEngineNothingRuns)
{
    centre()->registerScriptObserver(&m_a, 1, "x");
    // The observer stays registered; taking away the engine alone must turn the post into a call
    // without effect.
    KTScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
    centre()->postNotification("x");
    EXPECT_TRUE(m_ran.empty());
}

} // namespace

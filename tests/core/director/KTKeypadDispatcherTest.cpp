/*
 * Checks how the keypad dispatcher hands back and menu keys to its delegates. Two recording
 * delegates append "name:key" lines to one shared log, so a single comparison shows who was
 * called, how often and in what order. A hook on a delegate changes the registrations from inside
 * a delivery, and a second dispatch then shows what the queued changes came to.
 */
#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kite;

namespace {

using Log = std::vector<std::string>;

class RecordingKeypad : public KTObject, public KTKeypadDelegate
{
public:
    RecordingKeypad(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}

    // Runs after the log entry is written, while the dispatcher is still delivering, so calls made
    // from it take the deferred path.
    std::function<void()> hook;

    void keyBackClicked() override { note("back"); }
    void keyMenuClicked() override { note("menu"); }

private:
    void note(const char* what)
    {
        m_log.push_back(m_name + ":" + what);
        if (hook)
            hook();
    }
    std::string m_name;
    Log& m_log;
};

class KeypadTest : public kite::test::ObjectTest
{
protected:
    void SetUp() override { dispatcher = new KTKeypadDispatcher(); }
    void TearDown() override
    {
        // The dispatcher goes first and gives up its holds on the delegates; the two releases
        // after it then drop the fixture's own references.
        dispatcher->release();
        a->release();
        b->release();
        ObjectTest::TearDown();
    }

    Log log;
    KTKeypadDispatcher* dispatcher = nullptr;
    RecordingKeypad* a = new RecordingKeypad("a", log);
    RecordingKeypad* b = new RecordingKeypad("b", log);
};

TEST_F(KeypadTest, DeliversToEveryDelegateInRegistrationOrder)
{
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(nullptr);
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
    // A message that is neither back nor menu still returns true, but no delegate hears of it: the
    // log below has four entries, not six.
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(3));
    EXPECT_EQ(log, (Log{"a:back", "b:back", "a:menu", "b:menu"}));
}

TEST_F(KeypadTest, HandlerKeepsItsDelegateAlive)
{
    dispatcher->addDelegate(a);
    KTPoolManager::sharedPoolManager()->pop();  // the handler lives in the list only
    // One reference belongs to the fixture and one to the handler, which draining the pool did not
    // destroy.
    EXPECT_EQ(a->retainCount(), 2u);
    dispatcher->removeDelegate(a);
    EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(KeypadTest, DuplicateRegistrationDeliversTwiceAndRemovesOneAtATime)
{
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(a);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    dispatcher->removeDelegate(a);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (Log{"a:back", "a:back", "a:back"}));
}

TEST_F(KeypadTest, ChangesDuringDeliveryWaitUntilItEnds)
{
    dispatcher->addDelegate(a);
    a->hook = [&] {
        dispatcher->removeDelegate(a);
        dispatcher->addDelegate(b);
        a->hook = nullptr;
    };
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (Log{"a:back"}));  // b added during delivery gets nothing yet
    log.clear();
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (Log{"b:back"}));  // a removed itself
}

TEST_F(KeypadTest, QueuedRemovalRunsBeforeQueuedAddition)
{
    dispatcher->addDelegate(b);
    b->hook = [&] {
        dispatcher->addDelegate(a);
        // The removal is queued after the addition but runs first, when a is not yet registered,
        // so it takes nothing away. The addition then goes through, and a hears the second menu
        // key.
        dispatcher->removeDelegate(a);
        b->hook = nullptr;
    };
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    log.clear();
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(log, (Log{"b:menu", "a:menu"}));
}

TEST_F(KeypadTest, ADelegateAddedDuringDeliveryIsHeldUntilAdded)
{
    dispatcher->addDelegate(b);
    auto* c = new RecordingKeypad("c", log);
    b->hook = [&] {
        dispatcher->addDelegate(c);
        c->release();  // the queued addition is its only holder now
        b->hook = nullptr;
    };
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    log.clear();
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (Log{"b:back", "c:back"}));
}

} // namespace

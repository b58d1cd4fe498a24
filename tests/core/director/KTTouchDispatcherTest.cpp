/*
 * Checks how a touch dispatcher orders, filters and defers its deliveries by comparing a text log
 * of delegate calls with the expected sequence. The fixture tests register recording delegates,
 * build touch sets and pass them to the dispatcher. The delegates append to one shared log, which
 * takeLog hands over and empties, so a comparison covers just the calls since the previous one.
 * One-shot hooks let a test change the registrations, or start another delivery, in the middle of
 * a callback. Touches and delegates made through the fixture stay owned by it until TearDown,
 * while the sets belong to the autorelease pool.
 */
#include "kite/core/director/KTTouch.h"
#include "kite/core/director/KTTouchDelegate.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/core/objects/KTSet.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kite;

namespace {

using Log = std::vector<std::string>;

/// A delegate that writes "<name>:<operation>[:<touch id>]" for every call
/// and can run a hook inside its callbacks.
class RecordingDelegate : public KTObject, public KTTouchDelegate
{
public:
    RecordingDelegate(std::string name, Log& log, int* deaths = nullptr)
        : m_name(std::move(name)), m_log(log), m_pDeaths(deaths)
    {
    }
    ~RecordingDelegate() override
    {
        // The counter lets a test see the exact moment the last reference goes, without reading
        // the destroyed object.
        if (m_pDeaths != nullptr)
            ++*m_pDeaths;
    }

    // The answer to ktTouchBegan: true claims the touch for this delegate's targeted handler.
    // Standard deliveries do not consult it.
    bool claims = true;
    std::function<void()> hook;

    // The comma operator logs and runs the hook first and reads claims last, so a hook that
    // changes claims affects the answer to this same call.
    bool ktTouchBegan(KTTouch* t, KTEvent*) override { return note("began", t), claims; }
    void ktTouchMoved(KTTouch* t, KTEvent*) override { note("moved", t); }
    void ktTouchEnded(KTTouch* t, KTEvent*) override { note("ended", t); }
    void ktTouchCancelled(KTTouch* t, KTEvent*) override { note("cancelled", t); }
    void ktTouchesBegan(KTSet* s, KTEvent*) override { noteSet("Began", s); }
    void ktTouchesMoved(KTSet* s, KTEvent*) override { noteSet("Moved", s); }
    void ktTouchesEnded(KTSet* s, KTEvent*) override { noteSet("Ended", s); }
    void ktTouchesCancelled(KTSet* s, KTEvent*) override { noteSet("Cancelled", s); }

    /// The last set a touch-set operation received.
    KTSet* lastSet = nullptr;

private:
    void note(const char* what, KTTouch* t)
    {
        m_log.push_back(m_name + ":" + what + ":" + std::to_string(t->getID()));
        runHook();
    }
    void noteSet(const char* what, KTSet* s)
    {
        // The pointer is kept without a retain, so tests may compare the address but must not
        // dereference it later: a copy made by the dispatcher may be gone by then.
        lastSet = s;
        m_log.push_back(m_name + ":touches" + what + ":" + std::to_string(s->count()));
        runHook();
    }
    void runHook()
    {
        if (hook) {
            // The hook is moved out and cleared before it runs. It therefore fires once, a nested
            // callback cannot enter it again, and it may install a successor that survives this
            // call.
            auto once = std::move(hook);
            hook = nullptr;
            once();
        }
    }

    std::string m_name;
    // A reference to the fixture's log, which must outlive the delegate.
    Log& m_log;
    int* m_pDeaths;
};

class KTTouchDispatcherTest : public kite::test::ObjectTest
{
protected:
    void SetUp() override { dispatcher.init(); }
    void TearDown() override
    {
        // Handlers hold references to their delegates, so they go first; the releases below then
        // give up the references that came from new.
        dispatcher.removeAllDelegates();
        for (KTTouch* t : touchList)
            t->release();
        for (RecordingDelegate* d : delegates)
            d->release();
        ObjectTest::TearDown();
    }

    RecordingDelegate* delegate(const std::string& name, int* deaths = nullptr)
    {
        // The list keeps the creation reference, which TearDown releases. A test must not release
        // a delegate obtained here itself.
        delegates.push_back(new RecordingDelegate(name, log, deaths));
        return delegates.back();
    }
    KTTouch* touch(int id)
    {
        KTTouch* t = new KTTouch();
        // The id also fixes the position: touch 2 lies at (20, 40).
        t->setTouchInfo(id, 10.f * id, 20.f * id);
        touchList.push_back(t);
        return t;
    }
    /// A set (owned by the pool) of the given touches.
    static KTSet* setOf(std::initializer_list<KTTouch*> touches)
    {
        // The set comes from create and is not released here, so callers use it within the test
        // and leave the release to the pool.
        KTSet* set = KTSet::create();
        for (KTTouch* t : touches)
            set->addObject(t);
        return set;
    }
    Log takeLog()
    {
        Log out;
        // Swapping with an empty log returns the entries and clears the member in one step.
        out.swap(log);
        return out;
    }

    KTTouchDispatcher dispatcher;
    Log log;
    std::vector<RecordingDelegate*> delegates;
    std::vector<KTTouch*> touchList;
};

TEST(KTTouchTest, KeepsStartPreviousAndCurrentPoints)
{
    KTTouch touch;
    touch.setTouchInfo(3, 1, 2);
    // The second call with the same id moves (1, 2) down to the previous point and makes (5, 6)
    // the current one.
    touch.setTouchInfo(3, 5, 6);
    EXPECT_EQ(touch.getID(), 3);
    EXPECT_TRUE(touch.getLocationInView().equals(KTPoint(5, 6)));
    EXPECT_TRUE(touch.getPreviousLocationInView().equals(KTPoint(1, 2)));
}

TEST_F(KTTouchDispatcherTest, SwallowingTargetedHandlerHidesItsTouchFromLaterHandlers)
{
    RecordingDelegate* standard = delegate("S");
    RecordingDelegate* swallower = delegate("W");
    RecordingDelegate* passer = delegate("P");
    dispatcher.addStandardDelegate(standard, 0);
    dispatcher.addTargetedDelegate(swallower, 0, true);
    dispatcher.addTargetedDelegate(passer, 0, false); // newest first: P, then W
    KTTouch* a = touch(0);
    KTTouch* b = touch(1);
    swallower->claims = true;

    // P claims nothing: the touch goes on to W, which claims and swallows it.
    passer->claims = false;
    KTSet* began = setOf({a, b});
    Log expected;
    // The set does not promise insertion order, so the expected log is built by walking the same
    // set. For each touch P is asked before W, which gives P:began:0, W:began:0 and the same pair
    // for touch 1, in whichever order the set yields them.
    for (KTObject* o : *began) { // the set's own order
        std::string id = std::to_string(static_cast<KTTouch*>(o)->getID());
        expected.insert(expected.end(), {"P:began:" + id, "W:began:" + id});
    }
    dispatcher.touchesBegan(began, nullptr);
    EXPECT_EQ(takeLog(), expected);
    // Both touches were swallowed: the standard handler gets nothing.
    EXPECT_EQ(standard->lastSet, nullptr);

    // Moves reach only the claiming handler; an unclaimed touch reaches the
    // standard handler through a copy of the received set.
    KTTouch* c = touch(2);
    // Now neither targeted handler claims, as P still refuses from above, so touch 2 falls through
    // to the standard handler.
    swallower->claims = false;
    dispatcher.touchesBegan(setOf({c}), nullptr);
    EXPECT_EQ(takeLog(), (Log{"P:began:2", "W:began:2", "S:touchesBegan:1"}));

    // Touch a was claimed and swallowed by W, while c was claimed by nobody. W gets the move of a,
    // and S gets a set of one touch, although the received set holds two.
    KTSet* moved = setOf({a, c});
    dispatcher.touchesMoved(moved, nullptr);
    EXPECT_EQ(takeLog(), (Log{"W:moved:0", "S:touchesMoved:1"}));
    EXPECT_NE(standard->lastSet, moved);
    EXPECT_EQ(moved->count(), 2); // the received set is never changed
}

TEST_F(KTTouchDispatcherTest, StandardHandlersAloneGetTheReceivedSet)
{
    RecordingDelegate* first = delegate("A");
    RecordingDelegate* second = delegate("B");
    dispatcher.addStandardDelegate(first, 5);
    dispatcher.addStandardDelegate(second, -5); // priorities have no effect
    // Had this call moved A to the front or added a second handler, the log below would start with
    // A or name it twice. B comes first because it was registered last.
    dispatcher.addStandardDelegate(first, 0);   // already registered: one handler
    KTSet* set = setOf({touch(0)});
    dispatcher.touchesEnded(set, nullptr);
    EXPECT_EQ(takeLog(), (Log{"B:touchesEnded:1", "A:touchesEnded:1"}));
    // With no targeted handler there is nothing to filter out, so the very same set object is
    // passed on instead of a copy.
    EXPECT_EQ(first->lastSet, set);
}

TEST_F(KTTouchDispatcherTest, ATouchNotClaimedAtBeganIsNeverDelivered)
{
    RecordingDelegate* picky = delegate("T");
    dispatcher.addTargetedDelegate(picky, 0, false);
    KTTouch* a = touch(0);
    KTTouch* b = touch(1);
    picky->claims = false;
    dispatcher.touchesBegan(setOf({a}), nullptr);
    // The claim is decided per touch at began: a was refused and stays refused, although the
    // delegate would accept it from here on.
    picky->claims = true;
    dispatcher.touchesBegan(setOf({b}), nullptr);
    // Drops the two began entries, so that the comparison below covers the later phases alone.
    takeLog();

    dispatcher.touchesMoved(setOf({a, b}), nullptr);
    dispatcher.touchesEnded(setOf({a, b}), nullptr);
    dispatcher.touchesCancelled(setOf({b}), nullptr); // ended already released b
    EXPECT_EQ(takeLog(), (Log{"T:moved:1", "T:ended:1"}));
}

TEST_F(KTTouchDispatcherTest, HandlersKeepTheirDelegatesAlive)
{
    int deaths = 0;
    // Created directly rather than through the fixture, because the test gives up the creation
    // reference itself and TearDown would release it a second time.
    RecordingDelegate* d = new RecordingDelegate("D", log, &deaths);
    dispatcher.addTargetedDelegate(d, 0, true);
    dispatcher.addStandardDelegate(d, 0);
    // From here the references of the two handlers alone keep the delegate alive.
    d->release();
    kite::KTPoolManager::sharedPoolManager()->pop(); // the handlers' autoreleases
    EXPECT_EQ(deaths, 0);
    dispatcher.removeDelegate(d); // its standard and its targeted handler
    // One death proves that both handlers are gone, since a remaining one would still hold the
    // delegate.
    EXPECT_EQ(deaths, 1);
    dispatcher.removeDelegate(nullptr);
}

TEST_F(KTTouchDispatcherTest, ChangesDuringADeliveryWaitForItsEnd)
{
    RecordingDelegate* host = delegate("H");
    RecordingDelegate* late = delegate("L");
    dispatcher.addStandardDelegate(host, 0);

    // Added during the delivery: nothing for the current event.
    host->hook = [&] { dispatcher.addStandardDelegate(late, 0); };
    dispatcher.touchesBegan(setOf({touch(0)}), nullptr);
    EXPECT_EQ(takeLog(), (Log{"H:touchesBegan:1"}));
    dispatcher.touchesMoved(setOf({touch(1)}), nullptr);
    // The addition has been applied by now, and L precedes H because the newest handler comes
    // first.
    EXPECT_EQ(takeLog(), (Log{"L:touchesMoved:1", "H:touchesMoved:1"}));

    // Removed during the delivery: the current event still reaches it.
    late->hook = [&] { dispatcher.removeDelegate(host); };
    dispatcher.touchesMoved(setOf({touch(2)}), nullptr);
    EXPECT_EQ(takeLog(), (Log{"L:touchesMoved:1", "H:touchesMoved:1"}));
    dispatcher.touchesMoved(setOf({touch(3)}), nullptr);
    EXPECT_EQ(takeLog(), (Log{"L:touchesMoved:1"}));
}

TEST_F(KTTouchDispatcherTest, ReAddingDuringADeliveryOnlyCancelsTheQueuedRemoval)
{
    RecordingDelegate* swallower = delegate("W");
    RecordingDelegate* under = delegate("U");
    dispatcher.addTargetedDelegate(under, 0, false);
    dispatcher.addTargetedDelegate(swallower, 0, true);

    // Remove then add with another swallow flag: the old handler stays.
    swallower->hook = [&] {
        dispatcher.removeDelegate(swallower);
        dispatcher.addTargetedDelegate(swallower, 0, false);
    };
    dispatcher.touchesBegan(setOf({touch(0)}), nullptr);
    dispatcher.touchesBegan(setOf({touch(1)}), nullptr);
    EXPECT_EQ(takeLog(), (Log{"W:began:0", "W:began:1"})); // still swallowing

    // Add then remove a delegate: the addition is cancelled, the old handler stays.
    RecordingDelegate* other = delegate("O");
    // The second pair adds a standard handler for a delegate that already has a targeted one. The
    // removal then cancels that queued addition and leaves the targeted handler in place, so W is
    // still asked about touch 3.
    swallower->hook = [&] {
        dispatcher.addStandardDelegate(other, 0);
        dispatcher.removeDelegate(other);
        dispatcher.addStandardDelegate(swallower, 0);
        dispatcher.removeDelegate(swallower);
    };
    // W no longer claims, so it swallows nothing and U sees these touches too.
    swallower->claims = false;
    dispatcher.touchesBegan(setOf({touch(2)}), nullptr);
    dispatcher.touchesBegan(setOf({touch(3)}), nullptr);
    EXPECT_EQ(takeLog(), (Log{"W:began:2", "U:began:2", "W:began:3", "U:began:3"}));
}

TEST_F(KTTouchDispatcherTest, RemoveAllFromACallbackAlsoRemovesHandlersAddedDuringIt)
{
    RecordingDelegate* host = delegate("H");
    RecordingDelegate* late = delegate("L");
    dispatcher.addTargetedDelegate(host, 0, false);
    // The order matters here: the addition comes after the request to remove all, yet it is
    // discarded with the rest when the delivery ends. Otherwise L would log the ended and began
    // events that follow.
    host->hook = [&] {
        dispatcher.removeAllDelegates();
        dispatcher.addStandardDelegate(late, 0);
    };
    dispatcher.touchesBegan(setOf({touch(0)}), nullptr);
    dispatcher.touchesEnded(setOf({touch(0)}), nullptr);
    dispatcher.touchesBegan(setOf({touch(1)}), nullptr);
    EXPECT_EQ(takeLog(), (Log{"H:began:0"}));
}

TEST_F(KTTouchDispatcherTest, SwitchedOffDispatchDropsTouchesWithoutTouchingClaims)
{
    RecordingDelegate* t = delegate("T");
    dispatcher.addTargetedDelegate(t, 0, true);
    KTTouch* a = touch(0);
    dispatcher.touchesBegan(setOf({a}), nullptr);
    dispatcher.setDispatchEvents(false);
    EXPECT_FALSE(dispatcher.isDispatchEvents());
    // Dropped before it can end the claim. If it had released a, the move below would find no
    // claimed touch and T:moved:0 would be missing.
    dispatcher.touchesEnded(setOf({a}), nullptr);
    dispatcher.setDispatchEvents(true);
    dispatcher.touchesMoved(setOf({a}), nullptr); // still claimed
    EXPECT_EQ(takeLog(), (Log{"T:began:0", "T:moved:0"}));
}

TEST_F(KTTouchDispatcherTest, BadCallsAreRefusedWithoutHarm)
{
    RecordingDelegate* host = delegate("H");
    dispatcher.addStandardDelegate(nullptr, 0);
    dispatcher.addTargetedDelegate(nullptr, 0, true);
    // A real handler is registered before the next two calls, so an accepted null set or operation
    // 7 would leave an entry in the log.
    dispatcher.addStandardDelegate(host, 0);
    dispatcher.touches(nullptr, nullptr, kKTTouchBegan);
    dispatcher.touches(setOf({touch(0)}), nullptr, 7);
    EXPECT_TRUE(takeLog().empty());

    // A delivery started from a callback is dropped; the outer one completes.
    host->hook = [&] { dispatcher.touchesMoved(setOf({touch(1)}), nullptr); };
    dispatcher.touchesBegan(setOf({touch(2)}), nullptr);
    // Shows that the refused inner delivery did not leave the dispatcher locked: the next event
    // from outside gets through.
    dispatcher.touchesEnded(setOf({touch(2)}), nullptr);
    EXPECT_EQ(takeLog(), (Log{"H:touchesBegan:1", "H:touchesEnded:1"}));
}

} // namespace

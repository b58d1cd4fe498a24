/*
 * Checks how a node keeps its script listeners and when it returns their handlers to the engine.
 * Adding a listener appends a record with an id; removing one marks the record and gives its
 * handler back once, while the record stays in the list. Removal by id, event or tag, removal of
 * everything and the node's destruction all pass over records already marked. The fixture reads
 * the returned handler ids from the recording engine, in order.
 */
#include "kite/core/director/KTScriptEventDispatcher.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/director/KTScriptHandlePair.h"
#include "kite/core/objects/KTArray.h"
#include "support/ObjectTest.h"
#include "support/RecordingScriptEngine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kite;
using kite::test::RecordingScriptEngine;

namespace {

class KTScriptEventDispatcherTest : public kite::test::ObjectTest
{
protected:
    // Hands the engine over to the manager, which deletes it; the fixture keeps the pointer only
    // to read the calls.
    void SetUp() override { KTScriptEngineManager::sharedManager()->setScriptEngine(engine); }

    /// The handler ids given back to the engine, in order.
    std::vector<int> releasedHandlers() const
    {
        std::vector<int> handlers;
        for (const auto& call : engine->callsNamed("removeScriptHandler"))
            handlers.push_back(static_cast<int>(call.numbers[0]));
        return handlers;
    }
    // The cast is unchecked and relies on the list holding nothing but handle pairs. The node must
    // already have had a listener added, since its list is null before that.
    static KTScriptHandlePair* record(KTScriptEventDispatcher& node, unsigned int index)
    {
        return static_cast<KTScriptHandlePair*>(node.getScriptEventListeners()->objectAtIndex(index));
    }

    RecordingScriptEngine* engine = new RecordingScriptEngine();
};

TEST_F(KTScriptEventDispatcherTest, ListenerIdsAreSharedAcrossNodes)
{
    KTScriptEventDispatcher first;
    KTScriptEventDispatcher second;
    EXPECT_EQ(first.getScriptEventListeners(), nullptr);
    int a = first.addScriptEventListener(NODE_EVENT, 101);
    int b = second.addScriptEventListener(NODE_EVENT, 102);
    int c = first.addScriptEventListener(KEYPAD_EVENT, 103, 9);
    // Compared relative to the first id, since the counter is not tied to a node and its starting
    // value is not part of the rule.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);

    ASSERT_NE(first.getScriptEventListeners(), nullptr);
    EXPECT_EQ(first.getScriptEventListeners()->capacity(), 10u);
    KTScriptHandlePair* pair = record(first, 1);
    EXPECT_EQ(pair->getId(), c);
    EXPECT_EQ(pair->getEvent(), KEYPAD_EVENT);
    EXPECT_EQ(pair->getListener(), 103);
    EXPECT_EQ(pair->getTag(), 9);
    EXPECT_TRUE(pair->isClaimed());
    EXPECT_FALSE(pair->isRemoved());
    EXPECT_EQ(record(first, 0)->getTag(), 0);
}

TEST_F(KTScriptEventDispatcherTest, RemovingAListenerTwiceReleasesItsHandlerOnce)
{
    KTScriptEventDispatcher node;
    int id = node.addScriptEventListener(NODE_EVENT, 7);
    node.addScriptEventListener(NODE_EVENT, 8);
    node.removeScriptEventListener(id);
    // The record is already marked, so the second removal must not give handler 7 back again.
    node.removeScriptEventListener(id);
    node.removeScriptEventListener(id + 1000); // nobody's id: nothing
    EXPECT_EQ(releasedHandlers(), (std::vector<int>{7}));
    EXPECT_EQ(node.getScriptEventListeners()->count(), 2u); // the record stays, marked
    EXPECT_TRUE(record(node, 0)->isRemoved());
    EXPECT_FALSE(record(node, 1)->isRemoved());
}

TEST_F(KTScriptEventDispatcherTest, RemovalByEventAndByTagTakesEveryActiveMatch)
{
    KTScriptEventDispatcher node;
    node.addScriptEventListener(NODE_TOUCH_EVENT, 1, 5);
    node.addScriptEventListener(NODE_EVENT, 2, 5);
    node.addScriptEventListener(NODE_TOUCH_EVENT, 3, 6);
    node.addScriptEventListener(NODE_ENTER_FRAME_EVENT, 4, 6);
    node.removeScriptEventListenersByEvent(NODE_TOUCH_EVENT);
    EXPECT_EQ(releasedHandlers(), (std::vector<int>{1, 3}));
    // Tag 5 also matches handler 1, but that one went with the touch listeners, so only 2 is
    // added. Removing everything then finds just handler 4 still active.
    node.removeScriptEventListenersByTag(5);
    EXPECT_EQ(releasedHandlers(), (std::vector<int>{1, 3, 2}));
    node.removeAllScriptEventListeners();
    EXPECT_EQ(releasedHandlers(), (std::vector<int>{1, 3, 2, 4}));
    node.removeAllScriptEventListeners();
    EXPECT_EQ(releasedHandlers().size(), 4u);
}

TEST_F(KTScriptEventDispatcherTest, DestroyedNodeReleasesEveryActiveHandlerOnce)
{
    auto* node = new KTScriptEventDispatcher();
    node->addScriptEventListener(NODE_EVENT, 11);
    node->addScriptEventListener(ACCELERATE_EVENT, 12);
    int removed = node->addScriptEventListener(MENU_ITEM_CLICKED_EVENT, 13);
    node->addScriptEventListener(NODE_TOUCH_CAPTURE_EVENT, 14);
    node->removeScriptEventListener(removed);
    // Forgets the return of handler 13, so the list below holds only what the destructor gives
    // back.
    engine->clear();
    node->release();
    EXPECT_EQ(releasedHandlers(), (std::vector<int>{11, 12, 14}));
}

TEST_F(KTScriptEventDispatcherTest, NodeWithoutListenersRemovesNothing)
{
    KTScriptEventDispatcher node;
    node.removeScriptEventListener(1);
    node.removeScriptEventListenersByEvent(NODE_EVENT);
    // Zero is the tag a listener gets by default, so it is a real tag to search for and not a
    // special value.
    node.removeScriptEventListenersByTag(0);
    node.removeAllScriptEventListeners();
    EXPECT_TRUE(engine->calls().empty());
    // Removing from a node without listeners does not create the list either.
    EXPECT_EQ(node.getScriptEventListeners(), nullptr);
}

TEST_F(KTScriptEventDispatcherTest, ListenersOutliveTheEngineWithoutCrashing)
{
    KTScriptEventDispatcher node;
    node.addScriptEventListener(NODE_EVENT, 1);
    KTScriptEngineManager::purgeSharedManager();
    // The purge deleted the engine, so there is nobody to return the handler to and the fixture's
    // engine pointer must not be read. The record is marked all the same.
    node.removeAllScriptEventListeners();
    EXPECT_TRUE(record(node, 0)->isRemoved());
}

} // namespace

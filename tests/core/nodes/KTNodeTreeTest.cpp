/*
 * Exercises the node tree: drawing order, adding and removing children, lifecycle events, timers
 * and who holds whom. Probe nodes note their names in a shared list as they draw, and listening
 * nodes send lifecycle events to the script engine, so order is checked by comparing whole lists.
 * Taking a list empties it, which lets one test check several steps in turn. Timers are driven by
 * calling the scheduler's update by hand. The last test makes its nodes with plain new and counts
 * references itself, as ownership is its subject.
 */
#include "NodeTestSupport.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"

#include <gtest/gtest.h>

using namespace kite;
using kite::test::NodeTest;
using Lines = std::vector<std::string>;

namespace {

using KTNodeTreeTest = NodeTest;

TEST_F(KTNodeTreeTest, ChildrenVisitByZOrderThenArrival)
{
    KTNode* p = node("P");
    KTNode* a = node("A");
    KTNode* b = node("B");
    KTNode* c = node("C");
    // Children with a negative z are drawn before their parent and the others after it, which puts
    // B ahead of P.
    p->addChild(a, 1);
    p->addChild(b, -1);
    p->addChild(c, 1);
    p->visit();
    EXPECT_EQ(takeDrawn(), (Lines{"B", "P", "A", "C"}));

    // A visit sets the orders of arrival to 0; a child added later sorts
    // behind its equals, and reordering with the same z moves a child last.
    EXPECT_EQ(a->getOrderOfArrival(), 0u);
    KTNode* d = node("D");
    p->addChild(d, 1);
    p->visit();
    EXPECT_EQ(takeDrawn(), (Lines{"B", "P", "A", "C", "D"}));
    p->reorderChild(a, 1);
    p->visit();
    EXPECT_EQ(takeDrawn(), (Lines{"B", "P", "C", "D", "A"}));
    // The change is made on the child, not through reorderChild(), so the child has to make its
    // parent sort again.
    c->setZOrder(-5);
    p->visit();
    EXPECT_EQ(takeDrawn(), (Lines{"C", "B", "P", "D", "A"}));
}

/// A node that adds a child to its parent the first time it draws.
class GrowingNode : public kite::test::ProbeNode
{
public:
    using ProbeNode::ProbeNode;
    // The node records itself before adding the sibling and clears the pointer afterwards, so the
    // addition happens once. It needs a parent by the time it draws.
    void draw() override
    {
        ProbeNode::draw();
        if (late != nullptr) {
            getParent()->addChild(late, 10);
            late = nullptr;
        }
    }
    KTNode* late = nullptr;
};

// The parent is still walking its children when the list grows, so the walk must notice the new
// entry at z 10, behind the node being drawn.
TEST_F(KTNodeTreeTest, AChildAddedDuringAVisitIsDrawnInTheSameFrame)
{
    KTNode* p = node("P");
    // Passing the fixture's list makes this node's name appear in the same record as the others.
    auto* g = new GrowingNode("G", &drawn);
    adopt(g, "G");
    g->late = node("L");
    p->addChild(g, 1);
    p->visit();
    EXPECT_EQ(takeDrawn(), (Lines{"P", "G", "L"}));
}

TEST_F(KTNodeTreeTest, InvisibleNodesTakeADrawNumberButHideTheirSubtree)
{
    KTNode* p = node("P");
    KTNode* hidden = node("H");
    KTNode* inner = node("I");
    KTNode* after = node("A");
    p->addChild(hidden);
    p->addChild(after);
    hidden->addChild(inner);
    hidden->setVisible(false);
    p->visit();
    EXPECT_EQ(takeDrawn(), (Lines{"P", "A"}));
    // The hidden node uses up number +1, but its child is never reached and keeps 0, so the next
    // sibling gets +2 and not +3.
    EXPECT_EQ(hidden->getDrawOrder(), p->getDrawOrder() + 1);
    EXPECT_EQ(after->getDrawOrder(), p->getDrawOrder() + 2);
    EXPECT_EQ(inner->getDrawOrder(), 0);

    // updateTransform numbers the whole subtree, visible or not.
    p->updateTransform();
    EXPECT_EQ(inner->getDrawOrder(), hidden->getDrawOrder() + 1);
}

// Each refused call must leave both sides as they were: the would-be parent's count and the node's
// existing parent.
TEST_F(KTNodeTreeTest, BadChildrenAreRefused)
{
    KTNode* p = node("P");
    KTNode* c = node("C");
    KTNode* g = node("G");
    p->addChild(c);
    c->addChild(g);

    p->addChild(nullptr);
    p->addChild(nullptr, 3);
    p->addChild(nullptr, 3, 4);
    p->addChild(g);      // already has a parent
    // Accepting this would close a loop, p to c to g and back to p, and walking the tree would
    // never end.
    g->addChild(p);      // an ancestor: a cycle
    g->addChild(g, 0, 1); // itself
    EXPECT_EQ(p->getChildrenCount(), 1u);
    EXPECT_EQ(c->getChildrenCount(), 1u);
    EXPECT_EQ(g->getChildrenCount(), 0u);
    EXPECT_EQ(g->getParent(), c);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(KTNodeTreeTest, TagsFindAndRemoveChildren)
{
    KTNode* p = node("P");
    KTNode* a = node("A");
    KTNode* b = node("B");
    // The child array does not exist until the first child is added, so callers have to expect
    // null, and the tag search has to cope with it.
    EXPECT_EQ(p->getChildren(), nullptr);
    EXPECT_EQ(p->getChildByTag(7), nullptr);
    b->setTag(7);
    b->setZOrder(3);
    p->addChild(a, 0, 7);
    p->addChild(b); // its own z-order and tag
    EXPECT_EQ(b->getZOrder(), 3);
    // Both children now carry tag 7; the search returns a, which was added first and has the lower
    // z.
    EXPECT_EQ(p->getChildByTag(7), a);
    EXPECT_EQ(p->getChildren()->capacity(), 4u);

    // Only the first match goes, so b can still be found under the same tag.
    p->removeChildByTag(7);
    EXPECT_EQ(p->getChildByTag(7), b);
    p->removeChildByTag(99);
    p->removeChild(a); // no longer a child: nothing
    b->removeFromParent();
    EXPECT_EQ(p->getChildrenCount(), 0u);
    EXPECT_NE(p->getChildren(), nullptr); // kept when emptied
    EXPECT_EQ(b->getParent(), nullptr);
    b->removeFromParent(); // no parent: nothing
}

TEST_F(KTNodeTreeTest, EnterAndExitReachTheSubtreeInOrder)
{
    KTNode* p = node("P");
    KTNode* c = node("C");
    KTNode* g = node("G");
    for (KTNode* n : {p, c, g})
        listen(n);
    p->addChild(c);
    c->addChild(g);

    p->onEnter();
    p->onEnterTransitionDidFinish();
    EXPECT_TRUE(g->isRunning());
    // Entering runs from the parent down and its finish from the leaves up. Leaving mirrors this:
    // the start runs down and the exit itself runs up, so a parent exits after its children.
    EXPECT_EQ(takeEvents(), (Lines{"P:enter", "C:enter", "G:enter", "G:enterTransitionFinish",
                                   "C:enterTransitionFinish", "P:enterTransitionFinish"}));

    p->onExitTransitionDidStart();
    p->onExit();
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(takeEvents(), (Lines{"P:exitTransitionStart", "C:exitTransitionStart", "G:exitTransitionStart",
                                   "G:exit", "C:exit", "P:exit"}));
}

TEST_F(KTNodeTreeTest, AddingToARunningNodeEntersAndRemovingExits)
{
    KTNode* p = node("P");
    KTNode* c = node("C");
    listen(c);
    p->onEnter();
    p->addChild(c);
    EXPECT_EQ(takeEvents(), (Lines{"C:enter", "C:enterTransitionFinish"}));

    // Passing false leaves the cleanup out, so the node can be added again with its timers and
    // actions kept.
    p->removeChild(c, false);
    EXPECT_EQ(takeEvents(), (Lines{"C:exitTransitionStart", "C:exit"}));
    p->addChild(c);
    // Throws away the events of the second entry, leaving only those of the removal for the next
    // check.
    takeEvents();
    p->removeAllChildren();
    EXPECT_EQ(takeEvents(), (Lines{"C:exitTransitionStart", "C:exit", "C:cleanup"}));
    EXPECT_EQ(c->getParent(), nullptr);

    // A node that is not running gets only the cleanup.
    p->onExit();
    p->addChild(c);
    p->removeChild(c);
    EXPECT_EQ(takeEvents(), (Lines{"C:cleanup"}));
}

// After release() the pool holds the last reference, so the parent dies in pop(). The child
// outlives it through the fixture and must have its parent pointer cleared.
TEST_F(KTNodeTreeTest, ADyingParentLeavesNoDanglingParentPointers)
{
    KTNode* p = KTNode::create();
    p->retain();
    KTNode* c = node("C");
    p->addChild(c);
    p->release();
    KTPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(c->getParent(), nullptr);
}

/// Counts its updates and timer firings.
class TickingNode : public KTNode
{
public:
    void update(float dt) override
    {
        ++updates;
        // The base update is what sends the frame event to the script, so leaving it out would
        // lose the "N:frame" lines expected below.
        KTNode::update(dt);
    }
    void tick(float) { ++ticks; }
    int updates = 0;
    int ticks = 0;
};

TEST_F(KTNodeTreeTest, TimersRunOnlyWhileTheNodeRuns)
{
    KTScheduler* scheduler = KTDirector::sharedDirector()->getScheduler();
    ASSERT_NE(scheduler, nullptr);
    auto* n = new TickingNode();
    adopt(n, "N");
    listen(n);
    EXPECT_EQ(n->getScheduler(), scheduler);
    n->scheduleUpdate();
    // The scheduler calls through a base class member pointer, so the derived method has to be
    // cast, and unschedule() must be given the same one.
    n->schedule(static_cast<SEL_SCHEDULE>(&TickingNode::tick));
    scheduler->update(0.1f);
    EXPECT_EQ(n->updates, 0); // scheduled while not running: paused

    n->onEnter();
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(n->updates, 2);
    EXPECT_EQ(n->ticks, 1); // a timer's first update only starts its count
    EXPECT_EQ(takeEvents(), (Lines{"N:enter", "N:frame", "N:frame"}));

    // The update made while paused is not counted and not caught up later: of the two updates here
    // only the second arrives, taking the count from 2 to 3.
    n->pauseSchedulerAndActions();
    scheduler->update(0.1f);
    n->resumeSchedulerAndActions();
    n->unschedule(static_cast<SEL_SCHEDULE>(&TickingNode::tick));
    n->unschedule(nullptr);
    scheduler->update(0.1f);
    EXPECT_EQ(n->updates, 3);
    EXPECT_EQ(n->ticks, 1);

    // The node is still running, so it is the cleanup, not a pause, that stops the updates.
    n->cleanup();
    scheduler->update(0.1f);
    EXPECT_EQ(n->updates, 3);
    n->onExit();
}

TEST_F(KTNodeTreeTest, ANewSchedulerDropsTheNodesTimers)
{
    KTScheduler* own = new KTScheduler();
    auto* n = new TickingNode();
    adopt(n, "N");
    n->onEnter();
    n->scheduleUpdate();
    // Timers belong to the scheduler they were registered with and do not move across, so the
    // update has to be scheduled again on the new one.
    n->setScheduler(own);
    KTDirector::sharedDirector()->getScheduler()->update(0.1f);
    EXPECT_EQ(n->updates, 0);
    n->scheduleUpdate();
    own->update(0.1f);
    EXPECT_EQ(n->updates, 1);
    // The node goes back to the director's scheduler before the test gives up its own reference to
    // the other.
    n->setScheduler(KTDirector::sharedDirector()->getScheduler());
    own->release();
    n->onExit();
}

TEST_F(KTNodeTreeTest, AParentThatDoesNotListTheNodeIsHeldWhileItIsTheParent)
{
    KTNode* n = new KTNode();
    KTNode* p = new KTNode();
    n->setParent(p);
    EXPECT_EQ(p->retainCount(), 2u);
    // The test's reference is gone, leaving the one that setParent() took; without it the node
    // would point at a dead parent.
    p->release();
    EXPECT_EQ(n->getParent(), p) << "the parent lives while the node points at it";
    EXPECT_EQ(p->getChildrenCount(), 0u);
    KTNode* q = new KTNode();
    // Switching parents takes a reference to the new one and drops the one to p, which was its
    // last.
    n->setParent(q);
    EXPECT_EQ(q->retainCount(), 2u);
    n->setParent(nullptr);
    EXPECT_EQ(q->retainCount(), 1u);
    q->release();

    // addChild's parent holds the child, never the other way round.
    KTNode* held = new KTNode();
    // Raises the count of held to 2; the release of n that follows brings it back to 1, which the
    // check after addChild() depends on.
    n->setParent(held);
    n->release(); // the node lets go of its parent as it dies
    KTNode* child = new KTNode();
    held->addChild(child);
    EXPECT_EQ(held->retainCount(), 1u);
    // One reference is the test's and one the parent's list. The count of held stays at 1, so
    // parent and child do not keep each other alive in a cycle.
    EXPECT_EQ(child->retainCount(), 2u);
    held->removeChild(child, true);
    EXPECT_EQ(held->retainCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
    held->release();
}

} // namespace

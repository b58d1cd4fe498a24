/*
 * Sends hand-made touches through the director's dispatcher and compares the script events that
 * the nodes of a running scene raise, line by line and in order. A test builds nodes, usually
 * visits the scene so that they get a draw order, sends sets of touches by kind, then reads the
 * recorded lines. Reading empties the record, so a comparison covers just the sends since the last
 * read. The script engine's answer decides whether a node takes a touch: the fixture answers 1 for
 * yes, and one test swaps in a function that can answer 0.
 */
#include "NodeTestSupport.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/core/nodes/KTScene.h"
#include "kite/core/objects/KTSet.h"
#include "support/FakeGLView.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using namespace kite;
using kite::test::RecordingScriptEngine;
using Lines = std::vector<std::string>;

namespace {

// The fake view is built with this size and finger() flips y with the same height, so the two must
// agree.
constexpr float kWidth = 480;
constexpr float kHeight = 320;

class KTSceneTouchTest : public kite::test::NodeTest
{
protected:
    void SetUp() override
    {
        // The base installs the recording engine, which has to be in place before its answer is
        // set below and before the scene enters.
        NodeTest::SetUp();
        auto* gl = kite::test::GLTestContext::shared();
        ASSERT_NE(gl, nullptr);
        ASSERT_TRUE(gl->reset());
        // The director converts view points to GL points through its view
        // and projection: y flips over the design height.
        static kite::test::FakeGLView view(kWidth, kHeight);
        KTDirector* director = KTDirector::sharedDirector();
        // The view is static, so the pointer given to the shared director stays valid from one
        // test to the next.
        director->setOpenGLView(&view);
        director->setProjection(kKTDirectorProjection2D);
        // An answer of 1 accepts the touch in both phases. Without it no node would follow a
        // finger to its later events.
        engine->answer = [](const RecordingScriptEngine::Call&) { return 1; };
        scene = KTScene::create();
        ASSERT_NE(scene, nullptr);
        // adopt() hands the scene to the base fixture, which releases it at the end. This retain
        // supplies the reference that is given up there.
        scene->retain();
        adopt(scene, "S");
        // The scene must be running before nodes are added, because a touch-enabled node registers
        // with it on entering.
        scene->onEnter();
    }
    void TearDown() override
    {
        // Exit and cleanup run while the nodes, touches and engine still exist. The base then
        // releases its nodes in reverse order of adoption, so the scene, adopted first, goes last.
        scene->onExit();
        scene->cleanup();
        for (KTTouch* t : m_touches)
            t->release();
        NodeTest::TearDown();
    }

    /// A touch-enabled node listening to scripts, with its box at (x, y)
    /// in the parent, size w × h.
    KTNode* touchable(const std::string& name, KTNode* parent, float x, float y, float w = 100, float h = 100)
    {
        // The test owns the node as well as the parent does, so the pointer stays usable after the
        // node is removed from the tree.
        KTNode* n = node(name);
        listen(n);
        n->setContentSize(KTSize(w, h));
        n->setPosition(KTPoint(x, y));
        n->setTouchEnabled(true);
        // With a null parent the node stays outside the scene, enabled but not registered.
        if (parent != nullptr)
            parent->addChild(n);
        return n;
    }
    /// A touch at GL point (x, y), as the GL view hands it over.
    KTTouch* finger(int id, float x, float y)
    {
        KTTouch* t = new KTTouch();
        // View points count y from the top. For y = 75 the touch stores 320 - 75 = 245, which the
        // director turns back into 75.
        t->setTouchInfo(id, x, kHeight - y);
        // Keeps the reference from new until TearDown, so that one touch can be sent in several
        // sets, as a real finger would be.
        m_touches.push_back(t);
        return t;
    }
    void send(unsigned int kind, std::initializer_list<KTTouch*> touches)
    {
        // Touches listed in one call reach the dispatcher as a single set, which matters to the
        // tests with two fingers.
        KTSet* set = KTSet::create();
        for (KTTouch* t : touches)
            set->addObject(t);
        KTDirector::sharedDirector()->getTouchDispatcher()->touches(set, nullptr, kind);
    }
    /// Only the touch events (the listeners also hear enter and exit).
    Lines touchEvents()
    {
        Lines out;
        for (const std::string& line : takeEvents()) {
            // The pattern has no closing colon, so it matches both ":touch:" and ":touches:"
            // lines. Other lines are lost, since takeEvents() has already cleared the record. A
            // bare call to this method serves to discard events.
            if (line.find(":touch") != std::string::npos)
                out.push_back(line);
        }
        return out;
    }

    KTScene* scene = nullptr;

private:
    std::vector<KTTouch*> m_touches;
};

// A covers 0 to 100 and B covers 50 to 150 on both axes, so (75, 75) lies in both. B was added
// later and is drawn on top.
TEST_F(KTSceneTouchTest, TheNodeDrawnLastTakesTheTouchAndSwallowsIt)
{
    KTNode* a = touchable("A", scene, 0, 0);
    KTNode* b = touchable("B", scene, 50, 50);
    scene->visit();
    KTTouch* t = finger(0, 75, 75);
    send(kKTTouchBegan, {t});
    send(kKTTouchEnded, {t});
    EXPECT_EQ(touchEvents(), (Lines{"B:touch:began:capturing", "B:touch:began:targeting", "B:touch:ended:capturing",
                                    "B:touch:ended:targeting"}));

    // Without swallowing both take it, the top-most first.
    b->setTouchSwallowEnabled(false);
    send(kKTTouchBegan, {t});
    send(kKTTouchMoved, {t});
    EXPECT_EQ(touchEvents(),
              (Lines{"B:touch:began:capturing", "B:touch:began:targeting", "A:touch:began:capturing",
                     "A:touch:began:targeting", "B:touch:moved:capturing", "B:touch:moved:targeting",
                     "A:touch:moved:capturing", "A:touch:moved:targeting"}));
    // Ends the open sequence so that the next touch starts a fresh one. Its events are thrown
    // away.
    send(kKTTouchCancelled, {t});
    touchEvents();

    // Outside every box: nobody.
    send(kKTTouchBegan, {finger(1, 400, 300)});
    EXPECT_TRUE(touchEvents().empty());
    (void)a;
}

// P and Q listen to scripts but never enable touch, so they hear the capturing phase alone. T, the
// target, hears both phases, its own capture coming last before targeting.
TEST_F(KTSceneTouchTest, CaptureRunsFromTheOutermostAncestorDownToTheTarget)
{
    KTNode* p = node("P");
    KTNode* q = node("Q");
    listen(p);
    listen(q);
    scene->addChild(p);
    p->addChild(q);
    touchable("T", q, 10, 10);
    scene->visit();

    KTTouch* t = finger(0, 20, 20);
    send(kKTTouchBegan, {t});
    send(kKTTouchMoved, {t});
    send(kKTTouchEnded, {t});
    EXPECT_EQ(touchEvents(),
              (Lines{"P:touch:began:capturing", "Q:touch:began:capturing", "T:touch:began:capturing",
                     "T:touch:began:targeting", "P:touch:moved:capturing", "Q:touch:moved:capturing",
                     "T:touch:moved:capturing", "T:touch:moved:targeting", "P:touch:ended:capturing",
                     "Q:touch:ended:capturing", "T:touch:ended:capturing", "T:touch:ended:targeting"}));
}

TEST_F(KTSceneTouchTest, AnAncestorRefusingTheCaptureDropsOnlyThatNode)
{
    KTNode* under = touchable("U", scene, 0, 0);
    KTNode* q = node("Q");
    listen(q);
    scene->addChild(q);
    KTNode* top = touchable("T", q, 0, 0);
    scene->visit();
    // Kept as a plain address, to be compared with the first object of a recorded call.
    const void* refuser = q;
    engine->answer = [refuser](const RecordingScriptEngine::Call& call) {
        // For a touch call, the first number is the event kind and the second the phase. Q refuses
        // just the capture of "began"; other calls still get 1.
        bool refuses = call.objects[0] == refuser && call.numbers[0] == kKTScriptTouchBegan &&
                       call.numbers[1] == kKTScriptTouchPhaseCapturing;
        return refuses ? 0 : 1;
    };
    send(kKTTouchBegan, {finger(0, 5, 5)});
    // T lies on top and is tried first, but the capture starts at Q and stops there, so T hears
    // nothing. The touch then falls through to U.
    EXPECT_EQ(touchEvents(), (Lines{"Q:touch:began:capturing", "U:touch:began:capturing", "U:touch:began:targeting"}));
    (void)under;
    (void)top;
}

TEST_F(KTSceneTouchTest, HiddenOrClosedAncestorsKeepTouchesAway)
{
    const std::function<void(KTNode*)> blockers[] = {
        [](KTNode* p) { p->setVisible(false); },
        [](KTNode* p) { p->setTouchCaptureEnabled(false); },
    };
    for (const auto& block : blockers) {
        KTNode* p = node("P");
        scene->addChild(p);
        touchable("T", p, 0, 0);
        scene->visit();
        // Blocking comes after the visit, so T already has its draw order and its own settings are
        // unchanged. The ancestor's state must be checked when the touch arrives.
        block(p);
        KTTouch* t = finger(0, 5, 5);
        send(kKTTouchBegan, {t});
        send(kKTTouchEnded, {t});
        EXPECT_TRUE(touchEvents().empty());
        // Leaves the scene empty for the next blocker; otherwise the old T would still be in the
        // tree.
        p->removeFromParent();
    }
}

TEST_F(KTSceneTouchTest, LaterFingersJoinTheSequenceWithoutANewHitTest)
{
    // W takes whole sets; O follows one finger. Both take the first touch.
    KTNode* o = touchable("O", scene, 0, 0);
    // W covers x from 50 to 150 and O from 0 to 100, so the first finger at (75, 50) hits both. W
    // is on top and must not swallow, or O would get nothing.
    KTNode* w = touchable("W", scene, 50, 0);
    w->setTouchMode(kKTTouchesAllAtOnce);
    w->setTouchSwallowEnabled(false);
    scene->visit();

    KTTouch* first = finger(0, 75, 50);
    KTTouch* second = finger(1, 300, 300); // outside every box
    send(kKTTouchBegan, {first});
    EXPECT_EQ(touchEvents(), (Lines{"W:touches:began:capturing", "W:touches:began:targeting",
                                    "O:touch:began:capturing", "O:touch:began:targeting"}));
    // W hears "added" although this finger is outside its box, since it already takes part in the
    // sequence. O follows its first finger and hears nothing.
    send(kKTTouchBegan, {second});
    EXPECT_EQ(touchEvents(), (Lines{"W:touches:added:capturing", "W:touches:added:targeting"}));
    // The first finger is still down, so this lift is "removed" for W. "ended" comes with the last
    // finger.
    send(kKTTouchEnded, {second});
    EXPECT_EQ(touchEvents(), (Lines{"W:touches:removed:capturing", "W:touches:removed:targeting"}));
    send(kKTTouchEnded, {first});
    EXPECT_EQ(touchEvents(), (Lines{"W:touches:ended:capturing", "W:touches:ended:targeting",
                                    "O:touch:ended:capturing", "O:touch:ended:targeting"}));
    send(kKTTouchMoved, {first});
    EXPECT_TRUE(touchEvents().empty()); // the sequence is over
    (void)o;
}

TEST_F(KTSceneTouchTest, AOneByOneNodeFollowingALiftedFingerLeavesTheSequence)
{
    // Neither swallows, so both are tried with the two fingers.
    touchable("A", scene, 0, 0)->setTouchSwallowEnabled(false);
    touchable("B", scene, 200, 0)->setTouchSwallowEnabled(false);
    scene->visit();
    // A spans x from 0 to 100 and B from 200 to 300, so each node finds one of the two fingers in
    // its box and follows that one.
    KTTouch* onA = finger(0, 10, 10);
    KTTouch* onB = finger(1, 210, 10);
    send(kKTTouchBegan, {onA, onB});
    touchEvents();

    send(kKTTouchEnded, {onB}); // A's finger is still down
    EXPECT_EQ(touchEvents(), (Lines{"B:touch:ended:capturing", "B:touch:ended:targeting"}));
    // The set still contains the lifted finger, but B has left the sequence and must not hear of
    // it.
    send(kKTTouchMoved, {onA, onB});
    EXPECT_EQ(touchEvents(), (Lines{"A:touch:moved:capturing", "A:touch:moved:targeting"}));
    send(kKTTouchCancelled, {onA});
    EXPECT_EQ(touchEvents(), (Lines{"A:touch:cancelled:capturing", "A:touch:cancelled:targeting"}));
    send(kKTTouchMoved, {onA});
    EXPECT_TRUE(touchEvents().empty());
}

TEST_F(KTSceneTouchTest, ANodeTakenOutOfTheTreeIsDroppedAtTheNextDelivery)
{
    KTNode* t = touchable("T", scene, 0, 0);
    scene->visit();
    KTTouch* f = finger(0, 5, 5);
    send(kKTTouchBegan, {f});
    touchEvents();
    t->removeFromParent();
    // Removal also switches touch off on the node itself.
    EXPECT_FALSE(t->isTouchEnabled());
    // T had taken this finger, yet neither the move nor the end may reach it now.
    send(kKTTouchMoved, {f});
    send(kKTTouchEnded, {f});
    EXPECT_TRUE(touchEvents().empty());
}

/// A node that takes itself out of the tree when touched.
class SelfRemovingNode : public KTNode
{
public:
    bool ktTouchBegan(KTTouch* touch, KTEvent* event) override
    {
        // Removal comes first, so the base handler runs on a node that the tree no longer holds.
        removeFromParent();
        return KTNode::ktTouchBegan(touch, event);
    }
};

TEST_F(KTSceneTouchTest, ANodeMayLeaveTheTreeFromItsOwnCallback)
{
    // The tree holds the only reference: the dispatch must keep the node
    // alive while it is still working with it.
    KTNode* n = new SelfRemovingNode();
    n->setContentSize(KTSize(100, 100));
    n->setTouchEnabled(true);
    scene->addChild(n);
    // Gives up the reference from new, leaving the tree's as the last one.
    n->release();
    // U is added later but drawn first because of its lower order, so the self-removing node is
    // tried before it.
    touchable("U", scene, 0, 0)->setZOrder(-1);
    scene->visit();
    KTTouch* f = finger(0, 5, 5);
    send(kKTTouchBegan, {f});
    send(kKTTouchMoved, {f});
    send(kKTTouchEnded, {f});
    // The one child left is U.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(touchEvents().empty()); // the swallowing node took the touch, then left
}

TEST_F(KTSceneTouchTest, RegistrationFollowsTheRunningStateAndTheTouchSettings)
{
    // Touch enabled outside a running scene registers nothing until it enters.
    KTNode* a = touchable("A", nullptr, 0, 0);
    KTNode* b = touchable("B", nullptr, 0, 0);
    EXPECT_EQ(a->getScene(), nullptr);
    EXPECT_EQ(scene->getScene(), scene);
    KTTouch* f = finger(0, 5, 5);
    send(kKTTouchBegan, {f});
    send(kKTTouchEnded, {f});
    EXPECT_TRUE(touchEvents().empty());

    scene->addChild(a);
    scene->addChild(b);
    scene->addTouchableNode(a); // already there: one entry
    EXPECT_EQ(a->getScene(), scene);
    // Never visited: equal draw orders keep the list order, A first.
    send(kKTTouchBegan, {f});
    send(kKTTouchEnded, {f});
    EXPECT_EQ(touchEvents(), (Lines{"A:touch:began:capturing", "A:touch:began:targeting", "A:touch:ended:capturing",
                                    "A:touch:ended:targeting"}));

    // A new touch mode registers the node again, at the end of the list.
    a->setTouchMode(kKTTouchesAllAtOnce);
    send(kKTTouchBegan, {f});
    send(kKTTouchEnded, {f});
    // B now heads the list and swallows the touch, so A, whose lines would read "touches" in its
    // new mode, stays silent.
    EXPECT_EQ(touchEvents(), (Lines{"B:touch:began:capturing", "B:touch:began:targeting", "B:touch:ended:capturing",
                                    "B:touch:ended:targeting"}));

    // With no touchable node left the scene ignores touches.
    a->setTouchEnabled(false);
    b->setTouchEnabled(false);
    send(kKTTouchBegan, {f});
    send(kKTTouchEnded, {f});
    EXPECT_TRUE(touchEvents().empty());
}

} // namespace

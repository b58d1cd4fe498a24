// What the transform, visual, ease, spline and tween actions set on a node at
// given progress values (start, then update(t) by hand).

#include "kite/core/actions/KTActionTween.h"
#include "kite/core/actions/KTActionTweenDelegate.h"
#include "kite/core/actions/KTBezierBy.h"
#include "kite/core/actions/KTBlink.h"
#include "kite/core/actions/KTCardinalSplineBy.h"
#include "kite/core/actions/KTCatmullRomBy.h"
#include "kite/core/actions/KTCatmullRomTo.h"
#include "kite/core/actions/KTEaseBackIn.h"
#include "kite/core/actions/KTEaseBackInOut.h"
#include "kite/core/actions/KTEaseBackOut.h"
#include "kite/core/actions/KTEaseBounceIn.h"
#include "kite/core/actions/KTEaseBounceInOut.h"
#include "kite/core/actions/KTEaseBounceOut.h"
#include "kite/core/actions/KTEaseElasticIn.h"
#include "kite/core/actions/KTEaseElasticInOut.h"
#include "kite/core/actions/KTEaseElasticOut.h"
#include "kite/core/actions/KTEaseExponentialIn.h"
#include "kite/core/actions/KTEaseExponentialInOut.h"
#include "kite/core/actions/KTEaseExponentialOut.h"
#include "kite/core/actions/KTEaseIn.h"
#include "kite/core/actions/KTEaseInOut.h"
#include "kite/core/actions/KTEaseOut.h"
#include "kite/core/actions/KTEaseSineIn.h"
#include "kite/core/actions/KTEaseSineInOut.h"
#include "kite/core/actions/KTEaseSineOut.h"
#include "kite/core/actions/KTFadeIn.h"
#include "kite/core/actions/KTFadeTo.h"
#include "kite/core/actions/KTJumpBy.h"
#include "kite/core/actions/KTJumpTo.h"
#include "kite/core/actions/KTMoveBy.h"
#include "kite/core/actions/KTPointArray.h"
#include "kite/core/actions/KTRepeat.h"
#include "kite/core/actions/KTRotateTo.h"
#include "kite/core/actions/KTScaleBy.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTSkewTo.h"
#include "kite/core/actions/KTTintBy.h"
#include "kite/core/actions/KTTintTo.h"

#include "ActionTestSupport.h"

#include <functional>

namespace kite {
namespace {

using test::ProbeAction;

// Checks the values that actions write, without relying on a clock. at() starts an action on a
// node and sets one progress value, after which a test reads the node or, for eases, the inner
// probe that records the progress it was handed. Starting has to come first, because relative
// actions read their starting values from the node at that moment. Most value checks are rows in
// tables; tests that need several actions at once on one node use ticks instead.
class KTActionValuesTest : public test::ActionTest
{
protected:
    /// Starts the action on the node and updates it with t.
    static void at(KTFiniteTimeAction* action, KTNode* n, float t)
    {
        action->startWithTarget(n);
        action->update(t);
    }
};

TEST_F(KTActionValuesTest, EachActionSetsTheValueItShould)
{
    // One case: prepare sets the node up before the start, make builds a new action, and read
    // turns the property into a float so that angles, colours and opacity share one comparison.
    struct Row
    {
        const char* name;
        std::function<void(KTNode*)> prepare;
        std::function<KTFiniteTimeAction*()> make;
        float t;
        std::function<float(KTNode*)> read;
        float expected;
    };
    // For rows that rely on the values a new node has, such as opacity 255 and position 0.
    const auto none = [](KTNode*) {};
    const auto rotation = [](KTNode* n) { return n->getRotationX(); };
    // Rotation takes the short way: from 350 to 10 is +20 and ends at 370, not at 10. Its start is
    // first brought within one turn, so -370 becomes -10. Skew treats its axes differently: 200 on
    // x starts at 20, a half turn less, while 200 on y is kept. Half of 255 is 127.5 and is cut
    // down to 127. Tints stop at the byte limits: 200 + 100 gives 255, and 50 - 100 gives 0. One
    // jump at the half is 30 + 20 / 2 = 40. The exponential row catches a curve that stops short:
    // ending at 0.999 would give 999.
    const Row rows[] = {
        {"rotate to 10 from 350 turns +20", [](KTNode* n) { n->setRotation(350); },
         [] { return KTRotateTo::create(1, 10); }, 1.0f, rotation, 370.0f},
        {"rotate to 10 from -370 starts at -10", [](KTNode* n) { n->setRotation(-370); },
         [] { return KTRotateTo::create(1, 10); }, 0.0f, rotation, -10.0f},
        {"rotate to turns the y axis as well", [](KTNode* n) { n->setRotation(350); },
         [] { return KTRotateTo::create(1, 10); }, 1.0f, [](KTNode* n) { return n->getRotationY(); }, 370.0f},
        {"scale by 2 on 1.5 ends at 3", [](KTNode* n) { n->setScale(1.5f); }, [] { return KTScaleBy::create(1, 2); },
         1.0f, [](KTNode* n) { return n->getScaleY(); }, 3.0f},
        {"skew to: x 200 starts at 20", [](KTNode* n) { n->setSkewX(200); n->setSkewY(200); },
         [] { return KTSkewTo::create(1, 0, 0); }, 0.0f, [](KTNode* n) { return n->getSkewX(); }, 20.0f},
        {"skew to: y 200 stays 200", [](KTNode* n) { n->setSkewX(200); n->setSkewY(200); },
         [] { return KTSkewTo::create(1, 0, 0); }, 0.0f, [](KTNode* n) { return n->getSkewY(); }, 200.0f},
        {"fade in at 0.5 gives 127", none, [] { return KTFadeIn::create(1); }, 0.5f,
         [](KTNode* n) { return float(n->getOpacity()); }, 127.0f},
        {"fade to 0 from 255 at 0.5 gives 127", none, [] { return KTFadeTo::create(1, 0); }, 0.5f,
         [](KTNode* n) { return float(n->getOpacity()); }, 127.0f},
        {"tint by +100 on 200 ends at 255", [](KTNode* n) { n->setColor({200, 0, 0}); },
         [] { return KTTintBy::create(1, 100, 0, 0); }, 1.0f, [](KTNode* n) { return float(n->getColor().r); },
         255.0f},
        {"tint by -100 on 50 ends at 0", [](KTNode* n) { n->setColor({0, 50, 0}); },
         [] { return KTTintBy::create(1, 0, -100, 0); }, 1.0f, [](KTNode* n) { return float(n->getColor().g); },
         0.0f},
        {"tint to with a from colour ignores the node's", [](KTNode* n) { n->setColor({0, 0, 0}); },
         [] { return KTTintTo::create(1, ktColor3B{100, 0, 0}, ktColor3B{200, 0, 0}); }, 0.5f,
         [](KTNode* n) { return float(n->getColor().r); }, 150.0f},
        {"one jump at the half: height plus half the rise", none,
         [] { return KTJumpBy::create(1, KTPoint(0, 20), 30, 1); }, 0.5f, [](KTNode* n) { return n->getPositionY(); },
         40.0f},
        {"no jump: a straight line", none, [] { return KTJumpBy::create(1, KTPoint(0, 20), 30, 0); }, 0.5f,
         [](KTNode* n) { return n->getPositionY(); }, 10.0f},
        {"an exponential-in move of 1000 ends on the point", none,
         [] { return KTEaseExponentialIn::create(KTMoveBy::create(1, KTPoint(1000, 0))); }, 1.0f,
         [](KTNode* n) { return n->getPositionX(); }, 1000.0f},
    };
    for (const Row& row : rows) {
        // A new node for each row, so no value is carried over from the row before.
        KTNode* n = node();
        // Must run before the start, as the actions take their starting values from the node
        // there.
        row.prepare(n);
        at(row.make(), n, row.t);
        EXPECT_FLOAT_EQ(row.read(n), row.expected) << row.name;
    }
}

TEST_F(KTActionValuesTest, EasesHandTheirInnerActionTheEasedProgress)
{
    struct Row
    {
        const char* name;
        // Takes the inner action as an argument so that the test keeps a pointer to the probe
        // inside the ease.
        std::function<KTActionInterval*(KTActionInterval*)> wrap;
        float t;
        float expected;
    };
    // Rate 2 squares the progress: 0.5 gives 0.25. In-out does so on each half: 0.25 doubles to
    // 0.5, squared and halved is 0.125, and 0.75 mirrors it to 0.875. Ease out takes the root:
    // 0.25 gives 0.5. Bounce out at 0.5 lies between 1 / 2.75 and 2 / 2.75, on the second arc, and
    // gives about 0.7656. Back in at 0.42 gives about -0.1, so an inner action has to cope with
    // progress outside 0 to 1.
    const Row rows[] = {
        {"ease in rate 2", [](KTActionInterval* a) { return KTEaseIn::create(a, 2); }, 0.5f, 0.25f},
        {"ease in-out rate 2 at 0.25", [](KTActionInterval* a) { return KTEaseInOut::create(a, 2); }, 0.25f, 0.125f},
        {"ease in-out rate 2 at 0.5", [](KTActionInterval* a) { return KTEaseInOut::create(a, 2); }, 0.5f, 0.5f},
        {"ease in-out rate 2 at 0.75", [](KTActionInterval* a) { return KTEaseInOut::create(a, 2); }, 0.75f, 0.875f},
        {"ease out rate 2", [](KTActionInterval* a) { return KTEaseOut::create(a, 2); }, 0.25f, 0.5f},
        {"sine in-out at the half", [](KTActionInterval* a) { return KTEaseSineInOut::create(a); }, 0.5f, 0.5f},
        {"bounce out at 0.5", [](KTActionInterval* a) { return KTEaseBounceOut::create(a); }, 0.5f,
         7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {"back in goes below 0", [](KTActionInterval* a) { return KTEaseBackIn::create(a); }, 0.42f,
         0.42f * 0.42f * (2.70158f * 0.42f - 1.70158f)},
    };
    for (const Row& row : rows) {
        ProbeAction* inner = ProbeAction::create("I", &log);
        at(row.wrap(inner), node(), row.t);
        EXPECT_FLOAT_EQ(inner->lastUpdate, row.expected) << row.name;
    }
}

TEST_F(KTActionValuesTest, EveryEaseMapsZeroToZeroAndOneToOne)
{
    using Wrap = std::function<KTActionInterval*(KTActionInterval*)>;
    // The formulas behind the exponential, elastic and sine curves do not all meet 0 and 1 exactly
    // in float arithmetic, so the ends need care in any ease that is added here.
    const std::pair<const char*, Wrap> eases[] = {
        {"in", [](KTActionInterval* a) { return KTEaseIn::create(a, 3); }},
        {"out", [](KTActionInterval* a) { return KTEaseOut::create(a, 3); }},
        {"in-out", [](KTActionInterval* a) { return KTEaseInOut::create(a, 3); }},
        {"exponential in", [](KTActionInterval* a) { return KTEaseExponentialIn::create(a); }},
        {"exponential out", [](KTActionInterval* a) { return KTEaseExponentialOut::create(a); }},
        {"exponential in-out", [](KTActionInterval* a) { return KTEaseExponentialInOut::create(a); }},
        {"sine in", [](KTActionInterval* a) { return KTEaseSineIn::create(a); }},
        {"sine out", [](KTActionInterval* a) { return KTEaseSineOut::create(a); }},
        {"sine in-out", [](KTActionInterval* a) { return KTEaseSineInOut::create(a); }},
        {"elastic in", [](KTActionInterval* a) { return KTEaseElasticIn::create(a); }},
        {"elastic out", [](KTActionInterval* a) { return KTEaseElasticOut::create(a); }},
        {"elastic in-out", [](KTActionInterval* a) { return KTEaseElasticInOut::create(a); }},
        {"bounce in", [](KTActionInterval* a) { return KTEaseBounceIn::create(a); }},
        {"bounce out", [](KTActionInterval* a) { return KTEaseBounceOut::create(a); }},
        {"bounce in-out", [](KTActionInterval* a) { return KTEaseBounceInOut::create(a); }},
        {"back in", [](KTActionInterval* a) { return KTEaseBackIn::create(a); }},
        {"back out", [](KTActionInterval* a) { return KTEaseBackOut::create(a); }},
        {"back in-out", [](KTActionInterval* a) { return KTEaseBackInOut::create(a); }},
    };
    for (const auto& [name, wrap] : eases) {
        for (float t : {0.0f, 1.0f}) {
            // A new probe for each time, so a value left from progress 0 cannot pass for the one
            // at 1.
            ProbeAction* inner = ProbeAction::create("I", &log);
            at(wrap(inner), node(), t);
            // An exact comparison on purpose: an action that ends at 0.9999 would leave its node
            // slightly off the goal.
            EXPECT_EQ(inner->lastUpdate, t) << name;
        }
    }
}

TEST_F(KTActionValuesTest, EaseParametersReversesAndCopies)
{
    // A period of 0 means that none was chosen; once the action has been updated it reads as 0.45.
    KTEaseElasticInOut* elastic = KTEaseElasticInOut::create(ProbeAction::create("I", &log), 0);
    at(elastic, node(), 0.5f);
    // The literal is the float just above 0.45f, and the comparison is exact, so a change in how
    // the period is computed shows up here even when it only alters rounding.
    EXPECT_EQ(elastic->getPeriod(), 0.45000002f);

    // The reverse of an ease in with rate 2 is again an ease in, with rate 1 / 2: raising to 0.5
    // undoes the square. The dynamic_cast checks the class as well.
    auto* reversed = dynamic_cast<KTEaseIn*>(KTEaseIn::create(KTMoveBy::create(1, KTPoint(1, 0)), 2)->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getRate(), 0.5f);
    // The elastic base class has no reverse of its own and returns null, so a caller holding one
    // by its base type has to check the result.
    EXPECT_EQ(KTEaseElastic::create(KTMoveBy::create(1, KTPoint(1, 0)))->reverse(), nullptr);

    KTEaseInOut* ease = KTEaseInOut::create(KTMoveBy::create(2, KTPoint(1, 0)), 3);
    ease->setTag(4);
    // copy() hands over a reference, which the release below gives back. The copy has an inner
    // action of its own, so running one ease does not disturb the other.
    auto* copy = static_cast<KTEaseInOut*>(ease->copy());
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_FLOAT_EQ(copy->getRate(), 3);
    EXPECT_NE(copy->getInnerAction(), ease->getInnerAction());
    EXPECT_FLOAT_EQ(copy->getInnerAction()->getDuration(), 2);
    copy->release();

    // An ease without an inner action is refused when it is created, so the failure shows up as a
    // null result and not later during a step.
    EXPECT_EQ(KTEaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(KTEaseBounceOut::create(nullptr), nullptr);
}

TEST_F(KTActionValuesTest, PositionActionsAddUpAndKeepMovesMadeByOthers)
{
    KTNode* n = runningNode();
    // Both moves run on the node at the same time. Each must add its own change to where the node
    // is now; writing start plus offset would let the second move wipe out the first.
    n->runAction(KTMoveBy::create(1, KTPoint(100, 0)));
    n->runAction(KTMoveBy::create(1, KTPoint(0, 50)));
    // The pass of 0 only sets the starting point; the two halves then add up to the full second.
    tick({0.0f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_FLOAT_EQ(n->getPositionY(), 50);

    KTNode* m = runningNode();
    m->runAction(KTJumpTo::create(1, KTPoint(30, 0), 10, 2));
    tick({0.0f, 0.5f});
    // Someone else moves the node halfway through the jump. The action must carry these 5 points
    // along, so it ends at (30, 5) and not at its goal of (30, 0).
    m->setPosition(m->getPosition() + KTPoint(0, 5));
    tick({0.5f});
    EXPECT_FLOAT_EQ(m->getPositionX(), 30);
    EXPECT_FLOAT_EQ(m->getPositionY(), 5);
}

TEST_F(KTActionValuesTest, ABezierFollowedByItsReverseComesBack)
{
    KTNode* n = node();
    n->setPosition(KTPoint(10, 20));
    // The first point is the end, relative to the start: (10, 20) + (40, 0) gives the (50, 20)
    // checked below.
    const ktBezierConfig config{KTPoint(40, 0), KTPoint(10, 30), KTPoint(30, 30)};
    KTBezierBy* there = KTBezierBy::create(1, config);
    at(there, n, 0.25f);
    // At a quarter the two control points weigh 0.421875 and 0.140625. Both have y 30, so the
    // height is 20 + 30 * 0.5625 = 36.875.
    const KTPoint quarter = n->getPosition();
    // The node has to be at the end before the reverse starts, because the reverse is relative as
    // well and begins wherever the node is.
    there->update(1.0f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);
    EXPECT_FLOAT_EQ(n->getPositionY(), 20);
    KTFiniteTimeAction* back = there->reverse();
    // Three quarters of the way back is the same point as one quarter of the way there. The sums
    // are made in another order, hence the small tolerance instead of float equality.
    at(back, n, 0.75f);
    EXPECT_NEAR(n->getPositionX(), quarter.x, 1e-4);
    EXPECT_NEAR(n->getPositionY(), quarter.y, 1e-4);
    back->update(1);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 20, 1e-4);
}

TEST_F(KTActionValuesTest, BlinkTogglesEveryTenthAndStopRestoresTheVisibility)
{
    KTNode* n = node();
    KTBlink* blink = KTBlink::create(1, 5);
    blink->startWithTarget(n);
    std::string seen;
    // Five blinks in one run take 0.2 each, hidden in the first half and visible in the second.
    // The times lie in the middle of the tenths, so rounding at the switches cannot change the
    // result.
    for (float t : {0.05f, 0.15f, 0.25f, 0.35f, 0.45f})
        blink->update(t), seen += n->isVisible() ? 'v' : '-';
    EXPECT_EQ(seen, "-v-v-");
    // The last update left the node hidden, so being visible afterwards is the work of stop(),
    // which puts back the state from the start.
    blink->stop();
    EXPECT_TRUE(n->isVisible());
}

TEST_F(KTActionValuesTest, SplinesPassThroughTheirPointsAndKeepMovesByOthers)
{
    // The 3 only reserves room; the points themselves are added in the loop.
    KTPointArray* points = KTPointArray::create(3);
    for (KTPoint p : {KTPoint(0, 0), KTPoint(50, 0), KTPoint(50, 50)})
        points->add(p);
    KTNode* n = node();
    n->setPosition(KTPoint(100, 100));
    // The points are offsets from where the node starts. Three points make two equal parts, so
    // progress 0.5 falls on the middle one: (100, 100) + (50, 0) = (150, 100).
    KTCatmullRomBy* by = KTCatmullRomBy::create(2, points);
    at(by, n, 0.0f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    by->update(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 150);
    EXPECT_FLOAT_EQ(n->getPositionY(), 100);
    // A move from outside between two updates. The spline keeps it, so the end is 100 + 50 + 10 =
    // 160 and not 150.
    n->setPosition(n->getPosition() + KTPoint(10, 0));
    by->update(1.0f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 160);
    EXPECT_FLOAT_EQ(n->getPositionY(), 150);

    // The reverse of the offsets runs the same path back to the start.
    KTNode* m = node();
    m->setPosition(KTPoint(150, 150));
    // Reversing turns the order of the points round and makes them relative to the old end: from
    // (150, 150) the half lies at (150, 100) and the end at (100, 100).
    auto* back = KTCatmullRomBy::create(2, points)->reverse();
    at(back, m, 0.5f);
    EXPECT_FLOAT_EQ(m->getPositionX(), 150);
    EXPECT_FLOAT_EQ(m->getPositionY(), 100);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(m->getPositionX(), 100);
    EXPECT_FLOAT_EQ(m->getPositionY(), 100);

    // Tension 1 ignores the outer points: a straight segment between the inner ones.
    EXPECT_FLOAT_EQ(ktCardinalSplineAt(KTPoint(-99, 7), KTPoint(0, 0), KTPoint(10, 0), KTPoint(3, 99), 1, 0.3f).x, 2.16f);

    // With a single point there is no segment to share the time over: count - 1 would be 0. The
    // node stays where it is and does not jump to 5.
    KTPointArray* single = KTPointArray::create(1);
    single->add(KTPoint(5, 5));
    KTNode* still = node();
    at(KTCatmullRomTo::create(1, single), still, 0.5f);
    EXPECT_FLOAT_EQ(still->getPositionX(), 0);
    EXPECT_EQ(KTCatmullRomTo::create(1, nullptr), nullptr);
}

TEST_F(KTActionValuesTest, PointArraysRefuseIndicesOutOfRange)
{
    KTPointArray* points = KTPointArray::create(0);
    EXPECT_FLOAT_EQ(points->get(0).x, 0);
    // An empty array gives null and not an allocation of length zero.
    EXPECT_EQ(points->fetchPoints(), nullptr);
    // Inserting at the index equal to the count appends; 0 and then 1 are both valid here.
    points->insert(KTPoint(1.25f, 2.5f), 0);
    points->insert(KTPoint(3.75f, 0.125f), 1);
    // With two points stored, index 5 lies beyond the end, and so does 2 in the next two calls.
    // All three are ignored, which the count of 2 confirms.
    points->insert(KTPoint(9, 9), 5);
    points->replace(KTPoint(9, 9), 2);
    points->remove(2);
    EXPECT_EQ(points->count(), 2u);
    // Reading past the end gives the last point, whereas writing past it does nothing.
    EXPECT_FLOAT_EQ(points->get(7).x, 3.75f);
    // Swaps the points in place. The coordinates used here are exact in binary, so plain equality
    // works below.
    points->reverseInline();
    EXPECT_EQ(points->get(0).y, 0.125f);
    EXPECT_EQ(points->get(1).x, 1.25f);
    // The array is a copy made with new[] and belongs to the caller, who has to free it with
    // delete[].
    KTPoint* raw = points->fetchPoints();
    EXPECT_EQ(raw[1].y, 2.5f);
    delete[] raw;
}

// A node that is a delegate too. The action is started on a KTNode and has to find the delegate
// side of the same object.
struct TweenNode : KTNode, KTActionTweenDelegate
{
    std::vector<std::pair<float, std::string>> seen;
    // Stores the key as a string of its own, so the record does not depend on how long the
    // action's key lives.
    void updateTweenAction(float value, const char* key) override { seen.emplace_back(value, key); }
};

TEST_F(KTActionValuesTest, ATweenReportsItsValuesWithItsKeyAndEndsExactly)
{
    auto* n = new TweenNode();
    n->onEnter();
    n->runAction(KTActionTween::create(1, "width", 0, 10));
    tick({0.0f, 0.5f, 0.5f});
    // Compared exactly: the last report must be 10 itself, because a delegate may treat it as the
    // final value.
    const std::vector<std::pair<float, std::string>> expected{{0.0f, "width"}, {5.0f, "width"}, {10.0f, "width"}};
    EXPECT_EQ(n->seen, expected);

    // Emptied so that the front and back entries below belong to the reverse.
    n->seen.clear();
    KTFiniteTimeAction* back = KTActionTween::create(1, "width", 0, 10)->reverse();
    at(back, n, 0.0f);
    back->update(1.0f);
    EXPECT_EQ(n->seen.front().first, 10.0f);
    EXPECT_EQ(n->seen.back().first, 0.0f);
    // The node was entered by hand, so it is taken out by hand before the last reference is
    // dropped.
    n->onExit();
    n->release();

    KTNode* plain = node();
    // There is nothing to compare here: the case holds if starting and updating on a node without
    // the delegate interface simply goes through.
    at(KTActionTween::create(1, "width", 0, 10), plain, 0.5f);  // not a delegate: untouched
}

} // namespace
} // namespace kite

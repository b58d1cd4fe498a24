// The progress actions on a progress timer: where they start, how they
// reverse and copy, and a node that is not a timer.

#include "kite/core/actions/KTProgressFromTo.h"
#include "kite/core/actions/KTProgressTo.h"
#include "kite/core/special_nodes/KTProgressTimer.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include "ActionTestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

// Adds the GL context the timers and their sprites need to the action fixture, and owns the timers
// that the tests create.
class KTProgressActionsTest : public test::ActionTest
{
protected:
    void SetUp() override
    {
        test::GLTestContext* gl = test::GLTestContext::shared();
        // A failed ASSERT leaves SetUp and gtest then skips the test body, so no timer is created
        // without a context.
        ASSERT_NE(gl, nullptr) << "no headless GL ES 2.0 context";
        ASSERT_TRUE(gl->reset());
        test::ActionTest::SetUp();
    }

    void TearDown() override
    {
        // Balances the retain in timer(), and comes before the base fixture is taken down.
        for (KTProgressTimer* t : m_timers)
            t->release();
        test::ActionTest::TearDown();
    }

    /// A timer over an empty sprite at `percentage`, held by the test.
    KTProgressTimer* timer(float percentage)
    {
        KTProgressTimer* t = KTProgressTimer::create(KTSprite::create());
        // Keeps the timer alive for the whole test, whatever else lets go of it in the meantime.
        t->retain();
        m_timers.push_back(t);
        t->setPercentage(percentage);
        return t;
    }

    /// The timer's percentage after the action started on it and reached t.
    static float at(KTFiniteTimeAction* action, KTNode* target, float t)
    {
        // Starting comes after the timer has its percentage, because that is where a KTProgressTo
        // begins. The cast below is unchecked, so the target must really be a timer.
        action->startWithTarget(target);
        action->update(t);
        return static_cast<KTProgressTimer*>(target)->getPercentage();
    }

private:
    std::vector<KTProgressTimer*> m_timers;
};

TEST_F(KTProgressActionsTest, ProgressToStartsWhereTheTimerStandsAndAFullOneFromEmpty)
{
    struct Case {
        float current;
        float t;
        float expected;
    };
    // With target 100 a timer at 40 has 60 to go, so half way it shows 40 + 30 = 70.
    const Case cases[] = {
        {100, 0, 0},   // a full timer restarts from empty
        {100, 0.5f, 50},
        {40, 0, 40},
        {40, 0.5f, 70},
        {40, 1, 100},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(at(KTProgressTo::create(1, 100), timer(c.current), c.t), c.expected)
            << "from " << c.current << " at " << c.t;
    EXPECT_EQ(KTProgressTo::create(1, 100)->reverse(), nullptr);

    auto* copy = static_cast<KTProgressTo*>(KTProgressTo::create(2, 60)->copy());
    // The copy must carry both values: from 0 to 60, half way is 30. It belongs to the test, hence
    // the release.
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    EXPECT_FLOAT_EQ(at(copy, timer(0), 0.5f), 30);
    copy->release();
}

TEST_F(KTProgressActionsTest, SuccessiveProgressToContinueFromWhereTheLastEnded)
{
    KTProgressTimer* t = timer(0);
    t->onEnter();
    t->runAction(KTProgressTo::create(1, 50));
    // The extra 0.1 runs past the one second duration; the percentage must stop at 50 and not
    // overshoot.
    tick({0, 1, 0.1f});
    EXPECT_FLOAT_EQ(t->getPercentage(), 50);
    t->runAction(KTProgressTo::create(1, 100));
    tick({0, 0.5f});
    // 50 plus half of the remaining 50. Starting again from empty would give 50 here.
    EXPECT_FLOAT_EQ(t->getPercentage(), 75);
    t->onExit();
}

TEST_F(KTProgressActionsTest, ProgressFromToReversedRunsBack)
{
    KTFiniteTimeAction* forward = KTProgressFromTo::create(1, 20, 80);
    // The timer stands at 0, yet the action sets it to 20: it uses its own start value, not the
    // timer's.
    EXPECT_FLOAT_EQ(at(forward, timer(0), 0), 20);
    EXPECT_FLOAT_EQ(at(forward, timer(0), 1), 80);
    KTFiniteTimeAction* back = forward->reverse();
    // The two ends prove the direction, since the middle is 50 either way.
    EXPECT_FLOAT_EQ(at(back, timer(0), 0), 80);
    EXPECT_FLOAT_EQ(at(back, timer(0), 0.5f), 50);
    EXPECT_FLOAT_EQ(at(back, timer(0), 1), 20);

    auto* copy = static_cast<KTProgressFromTo*>(forward->copy());
    // A copy that lost its start value would give 40 here, half of 80.
    EXPECT_FLOAT_EQ(at(copy, timer(0), 0.5f), 50);
    copy->release();
}

TEST_F(KTProgressActionsTest, ANodeThatIsNotATimerIsLeftAlone)
{
    KTNode* plain = node();
    for (KTFiniteTimeAction* action : {static_cast<KTFiniteTimeAction*>(KTProgressTo::create(1, 50)),
                                       static_cast<KTFiniteTimeAction*>(KTProgressFromTo::create(1, 0, 50))}) {
        // Driven by hand because at() would cast this plain node to a timer. Start, update and
        // stop each have to cope with it.
        action->startWithTarget(plain);
        action->update(0.5f);
        action->stop();
    }
    EXPECT_EQ(plain->getChildrenCount(), 0u);
}

} // namespace
} // namespace kite

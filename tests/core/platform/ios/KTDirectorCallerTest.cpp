/*
 * Drives the director caller through the main run loop, which the tests step by hand, and checks
 * how it registers its display link, how ticks reach the director and what destroy() leaves
 * behind. The fixture adds a fixed step to the director fixture it builds on and undoes it
 * afterwards.
 */
#include "core/director/DirectorTestSupport.h"
#include "kite/core/platform/ios/KTDirectorCaller.h"
#include "kite/host/DisplayLink.h"
#include "kite/host/RunLoop.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

class DirectorCallerTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        RunLoop::mainRunLoop().setFixedStep(true);
    }
    void TearDown() override
    {
        // The caller goes before the base fixture's teardown, so that its display link is gone by
        // the time the director is taken down.
        KTDirectorCaller::destroy();
        RunLoop::mainRunLoop().setFixedStep(false);
        DirectorTest::TearDown();
    }
};

TEST_F(DirectorCallerTest, IntervalIsSecondsTimesSixtyTruncated)
{
    // 0.01 * 60 is 0.6, which truncates to 0.
    const std::pair<double, int> cases[] = {{1.0 / 30, 2}, {1.0 / 60, 1}, {0.25, 15}, {0.01, 0}};
    KTDirectorCaller* caller = KTDirectorCaller::sharedDirectorCaller();
    for (auto [seconds, interval] : cases) {
        caller->setAnimationInterval(seconds);
        EXPECT_EQ(caller->getInterval(), interval) << seconds;
        ASSERT_NE(caller->getDisplayLink(), nullptr);
        EXPECT_EQ(caller->getDisplayLink()->getFrameInterval(), interval);
        // Each change replaces the link: only one is ever registered.
        EXPECT_EQ(RunLoop::mainRunLoop().displayLinkCount(), 1u);
    }
}

TEST_F(DirectorCallerTest, EachTickRunsTheDirectorsMainLoop)
{
    director->startAnimation();
    KTDirectorCaller::sharedDirectorCaller()->startMainLoop();
    // Only the difference is checked, so frames counted before this point do not matter.
    const unsigned before = director->getTotalFrames();
    for (int i = 0; i < 3; ++i)
        RunLoop::mainRunLoop().runOnce();
    EXPECT_EQ(director->getTotalFrames(), before + 3);
}

TEST_F(DirectorCallerTest, DestroyStopsTheTicks)
{
    KTDirectorCaller::sharedDirectorCaller()->startMainLoop();
    KTDirectorCaller::destroy();
    EXPECT_EQ(RunLoop::mainRunLoop().displayLinkCount(), 0u);
}

} // namespace

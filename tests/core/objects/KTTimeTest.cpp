/*
 * Checks the time difference in milliseconds and the reading of the current time, including null
 * arguments.
 */
#include "kite/core/objects/KTTime.h"

#include <gtest/gtest.h>

#include <sys/time.h>

using namespace kite;

TEST(KTTime, TimerSubGivesMilliseconds)
{
    // Seconds and microseconds are combined with their signs: from 10 s to 7.25 s is -3000 + 250 =
    // -2750 ms, and a change of second from .999 to .001 gives 1000 - 998 = 2 ms.
    const struct {
        kt_timeval start, end;
        double ms;
    } cases[] = {
        {{1, 500000}, {2, 0}, 500},
        {{0, 0}, {0, 1500}, 1.5},
        {{10, 0}, {7, 250000}, -2750},
        {{1700000000, 999000}, {1700000001, 1000}, 2},
    };
    for (auto c : cases)
        EXPECT_NEAR(KTTime::timersubKite(&c.start, &c.end), c.ms, 1e-6);
    kt_timeval t;
    EXPECT_EQ(KTTime::timersubKite(nullptr, &t), 0);
    EXPECT_EQ(KTTime::timersubKite(&t, nullptr), 0);
}

TEST(KTTime, GetTimeOfDayFillsTheValue)
{
    kt_timeval fresh;
    EXPECT_EQ(fresh.tv_sec, 0);
    EXPECT_EQ(fresh.tv_usec, 0);

    timeval before{};
    // A reading taken beforehand gives the lower bound for the seconds checked below.
    gettimeofday(&before, nullptr);
    kt_timeval now;
    EXPECT_EQ(KTTime::gettimeofdayKite(&now, nullptr), 0);
    EXPECT_GE(now.tv_sec, before.tv_sec);
    EXPECT_GE(now.tv_usec, 0);
    EXPECT_LT(now.tv_usec, 1000000);
    EXPECT_EQ(KTTime::gettimeofdayKite(nullptr, nullptr), 0);
}

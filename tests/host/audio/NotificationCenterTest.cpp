/*
 * Checks that a post runs only the entries of its own name, and that removing an observer drops
 * its entries under every name, even mid-post.
 */
#include "kite/host/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace kite;

TEST(NotificationCenter, CallsObserversOfTheNameUntilRemoved)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    int a = 0;
    int b = 0;
    center.addObserver(&a, "ping", [&] { ++a; });
    center.addObserver(&b, "ping", [&] {
        ++b;
        center.removeObserver(&a); // a later entry removed by an earlier one is not called
    });
    center.addObserver(&a, "ping", [&] { a += 100; });
    center.addObserver(&a, "pong", [&] { a += 1000; });
    EXPECT_EQ(center.observationCount(&a, "ping"), 2u);
    center.postNotification("ping");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    center.postNotification("pong");
    EXPECT_EQ(a, 1);
    // The callbacks capture locals by reference, so none may stay in the center after the test.
    center.removeObserver(&b);
    center.postNotification("ping");
    EXPECT_EQ(b, 1);
}

/*
 * Captures standard output and compares the log functions' text byte for byte, including the
 * prefix, the size limits and the closing newline.
 */
#include "kite/core/platform/ios/KTCommon.h"

#include <gtest/gtest.h>

#include <string>

using namespace kite;

TEST(KTLog, PrefixesAndCutsAtSixteenKilobytes)
{
    testing::internal::CaptureStdout();
    KTLog("%s %d", "frame", 7);
    KTLog("%s", std::string(20000, 'x').c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Kite: frame 7\nKite: " + std::string(16384, 'x') + "\n");
}

TEST(KTLuaLog, WarnsAboveSixtyFourKilobytesAndKeepsTheFirstSixteen)
{
    testing::internal::CaptureStdout();
    // 70000 / 1024 is 68.36, the size in the warning. The warning carries the prefix twice, and
    // the kept 16384 bytes follow on their own line without one.
    KTLuaLog(std::string(70000, 'y').c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Kite: Kite: [WARNING] log too long, max size is 16.00KB, actual size is 68.36KB\n"
                       + std::string(16384, 'y') + "\n");
}

TEST(KTLuaLog, ShortTextPrintsWhole)
{
    testing::internal::CaptureStdout();
    KTLuaLog("hello");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kite: hello\n");
}

TEST(KiteVersion, NamesTheEngineAndItsVersion)
{
    EXPECT_STREQ(kiteVersion(), "Kite 1.0.0");
}

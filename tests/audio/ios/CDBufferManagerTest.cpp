/*
 * Checks how the buffer manager maps file paths to engine buffer ids: it reuses the id of a loaded
 * path, keeps nothing for a failed load, and hands freed ids out again before new ones.
 */
#include "kite/audio/ios/CDBufferManager.h"
#include "kite/audio/ios/CDSoundEngine.h"

#include "audio/ios/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

TEST_F(EngineTest, CDBufferManagerLoadsEachPathOnceAndReusesFreedIds)
{
    CDSoundEngine engine;
    CDBufferManager buffers(&engine);
    const std::string a = wave("a.wav");
    const std::string b = wave("b.wav");
    const std::string c = wave("c.wav");
    const std::string missing = dir.file("missing.wav");

    // With false the call only looks the path up and loads nothing.
    EXPECT_EQ(buffers.bufferForFile(a, false), kCDBufferNone);
    EXPECT_EQ(buffers.bufferForFile(a, true), 0);
    EXPECT_EQ(buffers.bufferForFile(a, true), 0);
    EXPECT_EQ(buffers.bufferForFile(b, true), 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(buffers.bufferForFile(missing, true), kCDBufferNone);
    EXPECT_EQ(buffers.bufferForFile(missing, true), kCDBufferNone);
    testing::internal::GetCapturedStderr();
    // The id the failed load tried goes to the next new file.
    EXPECT_EQ(buffers.bufferForFile(c, true), 2);

    buffers.releaseBufferForFile(a);
    EXPECT_FALSE(engine.validateBufferId(0));
    EXPECT_EQ(buffers.bufferForFile(a, false), kCDBufferNone);
    // This path is no longer held, so releasing it again must not free id 0 twice.
    buffers.releaseBufferForFile(a);
    buffers.releaseBufferForFile(b);
    // Last freed first.
    EXPECT_EQ(buffers.bufferForFile(c + "", true), 2);
    // Ids 0 and 1 were freed in that order, so 1 comes back first, then 0, then the unused 3.
    EXPECT_EQ(buffers.bufferForFile(a, true), 1);
    EXPECT_EQ(buffers.bufferForFile(b, true), 0);
    EXPECT_EQ(buffers.bufferForFile(wave("d.wav"), true), 3);
}

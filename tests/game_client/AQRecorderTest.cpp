// The voice recorder: the loudness table, frames of the AMR file written
// from the file-fed microphone at the pace of the manual clock, audio error
// texts, and the level meter's table, channels and notifications.

#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/game_client/AQLevelMeter.h"
#include "kite/game_client/AQRecorder.h"
#include "kite/game_client/CAStreamBasicDescription.h"
#include "kite/game_client/CAXException.h"
#include "kite/game_client/MeterTable.h"
#include "kite/host/RunLoop.h"

#include "VoiceTestSupport.h"

#include <climits>

namespace kite::test {
namespace {

using AQRecorderTest = VoiceTest;

TEST(AQRecorderAmplifyTest, DoublesSamplesThatStayInRange)
{
    // The limit is the same on both sides of zero: 16382 doubles to 32764, while 16383 comes back
    // unchanged although 32766 would still fit. Larger samples are passed through, not clipped.
    const struct {
        int16_t in;
        int16_t out;
    } rows[] = {{16382, 32764}, {16383, 16383}, {-16382, -32764}, {-16383, -16383}, {0, 0}, {-32768, -32768}};
    for (const auto& row : rows)
        EXPECT_EQ(AQRecorder::amplify(row.in), row.out) << row.in;
}

TEST_F(AQRecorderTest, OneFullBufferGives25FramesOf14BytesAfterTheMagic)
{
    speak(tone(440, 2));
    const std::string path = folder.file("one.amr");
    AQRecorder recorder;
    recorder.startRecord(path);
    ASSERT_TRUE(recorder.isRunning());
    EXPECT_EQ(readText(path), "#!AMR\n") << "the magic is there before any audio";
    // Half a second of the manual clock fills one buffer: 25 frames of 20 ms.
    HostClock::shared().advance(0.5);
    // Frames are written some time after the clock has moved, so the count has to be waited for
    // before the stop.
    ASSERT_TRUE(waitFor([&] { return recorder.getFramesWritten() == 25; }));
    recorder.stopRecord();
    EXPECT_FALSE(recorder.isRunning());
    EXPECT_FALSE(recorder.getFileName().has_value());

    const std::string bytes = readText(path);
    ASSERT_EQ(bytes.size(), 6u + 350u);
    // Header 0x0C holds frame type 1 in the bits above the lowest three. That type has 13 speech
    // bytes, which with the header gives the step of 14.
    for (size_t f = 0; f < 25; ++f)
        EXPECT_EQ(static_cast<unsigned char>(bytes[6 + f * 14]), 0x0C) << "frame " << f;
}

TEST_F(AQRecorderTest, StoppingAfter1point2SecondsKeepsTwoFullBuffers)
{
    speak(tone(300, 3));
    const std::string path = folder.file("two.amr");
    AQRecorder recorder;
    recorder.startRecord(path);
    // The clock moves on by one buffer at a time, and each buffer is waited for before the next
    // one is due.
    for (int i = 1; i <= 2; ++i) {
        HostClock::shared().advance(0.5);
        ASSERT_TRUE(waitFor([&] { return recorder.getFramesWritten() == size_t(25 * i); }));
    }
    // These 0.2 s would be 10 more frames, but they do not fill a buffer and the stop drops them:
    // 6 + 50 * 14 = 706.
    HostClock::shared().advance(0.2);
    recorder.stopRecord();
    EXPECT_EQ(readText(path).size(), 706u);
}

TEST_F(AQRecorderTest, AFileThatCannotBeCreatedLeavesTheQueueRunningWithoutOutput)
{
    testing::internal::CaptureStderr();
    AQRecorder recorder;
    recorder.startRecord(folder.path()); // a folder
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Error: Amr file create failed (1)\n");
    EXPECT_TRUE(recorder.isRunning());
    // Frames are counted as they are encoded, so the count reaches 25 even with no file to write
    // to.
    HostClock::shared().advance(0.5);
    ASSERT_TRUE(waitFor([&] { return recorder.getFramesWritten() == 25; }));
    recorder.stopRecord();
    // This recording created no file, so there is nothing to remove, and the folder given as the
    // path is refused.
    EXPECT_FALSE(recorder.removeRecordedFile(folder.path()));
}

TEST(CAXExceptionTest, CodesPrintAsCharactersDecimalOrHex)
{
    // Four printable bytes print as characters: 0x66, 0x6D, 0x74 and 0x3F are "fmt?". Other codes
    // print in decimal up to 199999 and in hex from 200000 on. Negative codes such as -66687 stay
    // decimal, but INT32_MIN prints in hex.
    const struct {
        int32_t code;
        const char* text;
    } rows[] = {{0x666D743F, "'fmt?'"}, {-50, "-50"}, {INT32_MIN, "0x80000000"}, {199999, "199999"},
                {200000, "0x30d40"}, {-66687, "-66687"}};
    for (const auto& row : rows)
        EXPECT_EQ(CAXException::formatError(row.code), row.text) << row.code;

    testing::internal::CaptureStderr();
    CAXException("AudioQueueStart failed", -50).report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: AudioQueueStart failed (-50)\n");
    // A longer operation text is cut to 255 characters. The temporary string lives until the end
    // of the full expression, so the pointer taken from it stays valid throughout.
    EXPECT_EQ(std::string(CAXException(std::string(300, 'x').c_str(), 0).operation()).size(), 255u);
}

TEST(MeterTableTest, MapsDecibelsToZeroToOne)
{
    const MeterTable table;
    // Values at or below the table's minimum give 0, and those at or above 0 dB give 1, so an
    // index never leaves the table.
    EXPECT_EQ(table.valueAt(-80), 0);
    EXPECT_EQ(table.valueAt(-81), 0);
    EXPECT_EQ(table.valueAt(0), 1);
    EXPECT_EQ(table.valueAt(3), 1);
    // -20 dB: entry 99 of 400 down to -80 dB.
    const double amp = std::pow(10.0, 0.05 * 99 * (-80.0 / 399));
    const double minAmp = std::pow(10.0, -4.0);
    // The step is 80 / 399 dB, so -20 dB falls at 99.75 and is cut to entry 99, about -19.85 dB.
    // Its amplitude is 0.1017; less the minimum of 0.0001 and scaled, the square root is about
    // 0.319.
    EXPECT_NEAR(table.valueAt(-20), std::sqrt((amp - minAmp) / (1 - minAmp)), 1e-5);
    EXPECT_NEAR(table.valueAt(-20), 0.32, 0.01);

    testing::internal::CaptureStdout();
    // A minimum that is not negative does not throw: the constructor prints a message and the
    // table then answers 0.
    const MeterTable wrong(5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MeterTable inMinDecibels must be negative\n");
    EXPECT_EQ(wrong.valueAt(-3), 0);
}

/// A level meter whose posts reach the recording engine through a script
/// observer of the notification.
class AQLevelMeterTest : public VoiceTest
{
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        target = new KTObject();
        KTNotificationCenter::sharedNotificationCenter()->registerScriptObserver(
            target, 1, AQLevelMeter::kRecordVolumeNotification);
    }
    void TearDown() override
    {
        // The centre goes first, so that no observer is left pointing at the target when it is
        // released.
        KTNotificationCenter::purgeNotificationCenter();
        target->release();
        VoiceTest::TearDown();
    }
    /// The levels posted so far.
    std::vector<float> posted() const
    {
        std::vector<float> out;
        // The level is the second object of the call. The cast is unchecked, so this works only
        // while the posts carry a KTFloat there.
        for (const auto& call : engine->callsNamed("executeNotificationEvent"))
            out.push_back(static_cast<const KTFloat*>(call.objects[1])->getValue());
        return out;
    }
    // The meter's ticks are served by the main run loop, so moving the clock posts nothing until
    // the loop is turned.
    static void turn(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            RunLoop::mainRunLoop().runOnce(false);
    }

    KTObject* target = nullptr;
};

TEST_F(AQLevelMeterTest, ATwoChannelQueueMetersChannelsZeroAndOneAndPostsChannelZero)
{
    // Left loud (full scale), right silent.
    std::vector<int16_t> stereo(8000 * 2);
    // Samples are interleaved, left at even and right at odd indices. The left ones alternate
    // between -32767 and 32767, so every one of them is at full scale; the right ones keep their
    // zeros.
    for (size_t i = 0; i < stereo.size(); i += 2)
        stereo[i] = (i / 2) % 2 ? 32767 : -32767;
    const std::string pcm = folder.file("stereo.pcm");
    writeSamples(pcm, stereo);
    AudioQueue::setInputFile(pcm);
    CAStreamBasicDescription format = CAStreamBasicDescription::monoPCM16(8000);
    format.channelsPerFrame = 2;
    // Two channels of two bytes make a frame of 4 bytes, and a packet is one frame. These have to
    // follow the channel count, which the mono format had set for one.
    format.bytesPerFrame = format.bytesPerPacket = 4;
    // Starts as an error, so the 0 below proves that newInput() wrote it.
    OSStatus status = -1;
    std::atomic<int> filled{0};
    auto queue = AudioQueue::newInput(format, [&](AudioQueue&, AudioQueueBuffer*) { ++filled; }, &status);
    ASSERT_EQ(status, 0);
    AudioQueueBuffer* buffer = nullptr;
    // 1600 bytes are 400 frames of 4 bytes, which is 0.05 s at 8000 Hz, so the one advance of the
    // clock below fills exactly this buffer.
    ASSERT_EQ(queue->allocateBuffer(1600, &buffer), 0);
    queue->enqueueBuffer(buffer);
    queue->start();

    AQLevelMeter meter;
    meter.setAq(queue.get());
    EXPECT_EQ(meter.getChannelNumbers(), (std::vector<int>{0, 1}));
    HostClock::shared().advance(0.05);
    ASSERT_TRUE(waitFor([&] { return filled.load() == 1; }));
    turn();
    // The right channel is metered too, but a tick gives one post, not one for each channel.
    ASSERT_EQ(posted(), std::vector<float>{1.0f}) << "only channel 0, at full scale";
    AudioQueueLevelMeterState levels[2];
    ASSERT_EQ(queue->getCurrentLevels(levels, 2), 0);
    EXPECT_LT(levels[1].averagePower, -100);

    meter.setAq(nullptr);
    HostClock::shared().advance(0.05);
    turn();
    EXPECT_EQ(posted().size(), 1u) << "without a queue the ticks post nothing";
}

TEST_F(AQLevelMeterTest, ARecordingPostsItsLevelEveryTwentiethOfASecondOfTheClock)
{
    speak(tone(440, 2, 3000));
    AQRecorder recorder;
    recorder.startRecord(folder.file("meter.amr"));
    AQLevelMeter meter;
    meter.setAq(recorder.getQueue());
    EXPECT_EQ(meter.getChannelNumbers(), std::vector<int>{0});

    // The loop turns but the clock stands still, which shows that the ticks follow the manual
    // clock and not real time.
    turn(3);
    EXPECT_TRUE(posted().empty()) << "no tick before 0.05 s";
    // This covers ten intervals of 0.05 s, yet the first round below expects a single post: missed
    // ticks are not made up for.
    HostClock::shared().advance(0.5);
    ASSERT_TRUE(waitFor([&] { return recorder.getFramesWritten() == 25; }));
    for (int tick = 1; tick <= 4; ++tick) {
        if (tick > 1)
            HostClock::shared().advance(0.05);
        // The second turn finds no tick due, so the count also shows that one interval does not
        // post twice.
        turn(2);
        EXPECT_EQ(posted().size(), size_t(tick));
    }
    for (float level : posted()) {
        EXPECT_GT(level, 0.2f);
        EXPECT_LT(level, 1.0f);
    }
    // The meter holds a plain pointer to the recorder's queue, so it is detached before the
    // recording stops.
    meter.setAq(nullptr);
    recorder.stopRecord();
}

} // namespace
} // namespace kite::test

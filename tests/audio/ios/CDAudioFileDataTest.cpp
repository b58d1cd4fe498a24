/*
 * Checks the reading of sound files into PCM that OpenAL can take, and the lookup of relative
 * paths in the application's bundle. Sound files are written into a scratch folder with
 * libsndfile, read back through readFile(), and compared by format, byte size and rate; files that
 * must be refused have to leave a log line and untouched out values. The path test changes the
 * process-wide bundle path and restores it at its end.
 */
#include "kite/audio/ios/CDAudioFileData.h"
#include "kite/audio/ios/CDUtilities.h"
#include "kite/host/AppSandbox.h"

#include "audio/AudioTestSupport.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

// The out values start at -7, which is no valid size, format or rate, so a test can tell whether
// the reader wrote to them.
struct Read {
    std::unique_ptr<uint8_t[]> data;
    int32_t size = -7;
    int32_t format = -7;
    int32_t rate = -7;
};

Read readFile(const std::string& path)
{
    Read r;
    r.data = CDReadAudioFileData(path, &r.size, &r.format, &r.rate);
    return r;
}

} // namespace

TEST(CDReadAudioFileData, DeliversPcmForOpenAL)
{
    ScratchFolder dir;
    // The size is frames times channels times bytes per sample: stereo.ogg gives 4410 * 2 * 2 =
    // 17640 bytes, and eightbit.caf 800 * 1 * 2 = 1600 because its 8-bit samples are widened to
    // 16. The MP3 must also come back with exactly its 4410 frames, without the padding that MP3
    // encoding adds.
    const struct {
        const char* name;
        int format;
        int channels;
        int rate;
        int frames;
        int32_t alFormat;
        int32_t size;
    } cases[] = {
        // The WAV reader takes the samples as stored.
        {"stereo16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100, AL_FORMAT_STEREO16, 44100 * 4},
        {"mono8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 800, AL_FORMAT_MONO8, 800},
        {"stereo8.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 8000, 800, AL_FORMAT_STEREO8, 1600},
        {"no_extension", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205, AL_FORMAT_MONO16, 4410},
        // The converting reader gives 16 bits at the file's rate, also for an
        // 8-bit WAV under another extension.
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 2205, AL_FORMAT_MONO16, 4410},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 4410, AL_FORMAT_STEREO16, 4410 * 4},
        {"mono.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 1, 48000, 480, AL_FORMAT_MONO16, 960},
        {"stereo.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 4410, AL_FORMAT_STEREO16, 4410 * 4},
        {"eightbit.caf", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 800, AL_FORMAT_MONO16, 1600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeTone(dir.file(c.name), c.format, c.channels, c.rate, c.frames));
        Read r = readFile(dir.file(c.name));
        // Stops the whole test, so cases further down the table are not tried after a failure
        // here.
        ASSERT_TRUE(r.data);
        EXPECT_EQ(r.format, c.alFormat);
        EXPECT_EQ(r.size, c.size);
        EXPECT_EQ(r.rate, c.rate);
    }
}

TEST(CDReadAudioFileData, GivesNoDataForWhatOpenALCannotTakeAndLogsWhy)
{
    ScratchFolder dir;
    // The files named long.* are sound in themselves and serve only as sources for the cut copies;
    // the others are refused as they are.
    const struct {
        const char* name;
        int format;
        int channels;
    } written[] = {
        {"24bit.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},
        {"bigendian.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1},
        {"six.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6},
        {"three.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3},
        {"flac_without_extension", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1},
        {"long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1},
        {"long.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1},
        {"long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
    };
    for (const auto& w : written)
        ASSERT_TRUE(writeTone(dir.file(w.name), w.format, w.channels, 44100, 44100)) << w.name;
    // Cut in the middle of the audio data. (Not Ogg: libsndfile leaks the
    // Vorbis decoder's state on a cut Ogg file, which the leak check flags.)
    for (const char* name : {"long.flac", "long.mp3", "long.wav"})
        writeTruncatedCopy(dir.file(name), dir.file(std::string("cut_") + name), readBytes(dir.file(name)).size() / 2);
    // The explicit length of 12 is needed because the bytes start with zeros, which would
    // otherwise end the string at once. The literal is split because an 'f' straight after \x20
    // would be read as one more hex digit.
    writeBytes(dir.file("song.m4a"), std::string("\0\0\0\x20" "ftypM4A ", 12));
    writeBytes(dir.file("text.wav"), "not a sound");

    const char* refused[] = {"24bit.wav", "float.wav", "bigendian.wav", "six.wav", "three.flac",
                             "flac_without_extension", "cut_long.flac", "cut_long.mp3",
                             "cut_long.wav", "song.m4a", "text.wav", "missing.wav"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // Both streams are captured, so the check holds whichever one the log goes to. Each
        // capture has to end before the next turn of the loop begins another.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Read r = readFile(dir.file(name));
        const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_FALSE(r.data);
        EXPECT_NE(logged.find("Kite: "), std::string::npos);
        // Out values are left alone.
        EXPECT_EQ(r.size, -7);
        EXPECT_EQ(r.format, -7);
        EXPECT_EQ(r.rate, -7);
    }
}

TEST(CDSetMixerOutputRate, DoesNothingWithoutTheExtension)
{
    // A precondition of the test: where this function exists, the call below would take another
    // path.
    ASSERT_EQ(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"), nullptr);
    CDSetMixerOutputRate(22050.0);
    // After the call that did nothing, the default device must still open as usual.
    ALCdevice* device = alcOpenDevice(nullptr);
    ASSERT_NE(device, nullptr);
    alcCloseDevice(device);
}

TEST(CDUtilities, FindsRelativePathsInTheBundleOnly)
{
    ScratchFolder dir;
    const std::string bundle = dir.file("bundle");
    std::filesystem::create_directories(bundle + "/sounds");
    // One byte is enough, since the lookup is about which file exists and not what it holds.
    writeBytes(bundle + "/sounds/x.wav", "x");
    // This file does exist beside the bundle, so "../outside.wav" would be found if the path were
    // simply joined on. Getting it back unchanged shows that the lookup stays inside the bundle.
    writeBytes(dir.file("outside.wav"), "x");
    const std::string savedBundle = AppSandbox::sharedSandbox()->getBundlePath();
    AppSandbox::sharedSandbox()->setBundlePath(bundle);

    // A path that matches no file in the bundle comes back as given. That covers the missing
    // y.wav, the empty path, and "sounds/", which exists there but is a folder.
    const std::pair<std::string, std::string> cases[] = {
        {"/abs/x.wav", "/abs/x.wav"},
        {"sounds/x.wav", bundle + "/sounds/x.wav"},
        {"sounds/y.wav", "sounds/y.wav"},
        {"../outside.wav", "../outside.wav"},
        {"sounds/", "sounds/"},
        {"", ""},
    };
    // EXPECT rather than ASSERT, so that a failed case still reaches the line that restores the
    // bundle path for later tests.
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(CDUtilities::fullPathFromRelativePath(given), expected) << given;
    AppSandbox::sharedSandbox()->setBundlePath(savedBundle);
}

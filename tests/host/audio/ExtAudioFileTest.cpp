/*
 * Checks two readers of audio files against files made on the spot: ExtAudioFile has to decode
 * every format to 16-bit samples, while AudioFile has to describe and hand out the stored bytes as
 * they are. The good files hold a tone of known pitch and amplitude, so decoded sound can be
 * judged by measuring it. The bad ones are truncated copies, filler bytes or a path with no file.
 * Refusals are checked twice, by the null result of open and by the reason it logs to stderr.
 */
#include "kite/host/AudioFile.h"
#include "kite/host/ExtAudioFile.h"

#include "audio/AudioTestSupport.h"
#include "host/audio/AacWriter.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

// Format 0: an AAC file written with FFmpeg (see AacWriter.h), else a
// libsndfile format.
constexpr int kAac = 0;

struct Case {
    const char* name;
    int format;
    int channels;
    int rate;
    /// Frames a decoder may give beyond the tone: an ADTS stream keeps the
    /// AAC encoder's priming and the padding of its last block, which only
    /// MP4 files mark.
    int extra = 0;
};

bool writeCase(const std::string& path, const Case& c, int frames)
{
    return c.format == kAac ? writeAacTone(path, c.channels, c.rate, frames)
                            : writeTone(path, c.format, c.channels, c.rate, frames);
}

std::vector<float> leftChannel(const std::vector<int16_t>& samples, uint32_t channels)
{
    // Into the stereo layout toneAmplitude reads.
    std::vector<float> out;
    // Steps from frame to frame over the interleaved samples and takes the first of each. Dividing
    // by 32768 brings 16-bit values into the range from -1 to just under 1, and the right side is
    // filled with silence.
    for (size_t i = 0; i < samples.size(); i += channels) {
        out.push_back(samples[i] / 32768.0f);
        out.push_back(0.0f);
    }
    return out;
}

} // namespace

TEST(ExtAudioFile, DecodesEveryFormatToSixteenBitAtItsOwnRate)
{
    const Case cases[] = {
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100},
        {"tone.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 1, 44100},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100},
        {"tone.m4a", kAac, 2, 44100},
        {"tone.mp4", kAac, 1, 22050},
        {"tone.aac", kAac, 2, 44100, 2048},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int frames = c.rate / 2;
        ASSERT_TRUE(writeCase(dir.file(c.name), c, frames));
        std::unique_ptr<ExtAudioFile> file = ExtAudioFile::open(dir.file(c.name));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->channels(), static_cast<uint32_t>(c.channels));
        EXPECT_EQ(file->fileDataFormat().sampleRate, c.rate);
        if (c.format == kAac) {
            EXPECT_EQ(file->fileDataFormat().formatID, kAudioFormatMPEG4AAC);
        }
        const int64_t length = file->lengthInFrames();
        EXPECT_GE(length, frames);
        // With no extra frames the two bounds meet and the length must be exact. The ADTS file of
        // 22050 frames may give up to 24098.
        EXPECT_LE(length, frames + c.extra);

        // Room for 100 frames more than the file has: the read must stop at the end and return the
        // true count, and the next one must return 0.
        std::vector<int16_t> samples(static_cast<size_t>(length + 100) * c.channels);
        EXPECT_EQ(file->readFrames(samples.data(), length + 100), length);
        EXPECT_EQ(file->readFrames(samples.data(), 10), 0);
        // Drops the unused 100 frames, whose silence would lower the measured amplitude.
        samples.resize(static_cast<size_t>(length) * c.channels);
        // The tone of amplitude 0.5 comes out of every decoder.
        EXPECT_NEAR(toneAmplitude(leftChannel(samples, file->channels()), 440.0, c.rate), 0.5, 0.05);

        ASSERT_TRUE(file->seekToFrame(length / 2));
        // Asks for the whole length from the middle and gets what is left. Writing it as length -
        // length / 2 also holds for an odd length: of 5 frames, 3 remain after frame 2.
        EXPECT_EQ(file->readFrames(samples.data(), length), length - length / 2);
        EXPECT_FALSE(file->seekToFrame(length + 1));
    }
}

TEST(ExtAudioFile, RefusesATruncatedAacFileWithALogLine)
{
    ScratchFolder dir;
    for (const char* name : {"whole.m4a", "whole.mp4"}) {
        ASSERT_TRUE(writeAacTone(dir.file(name), 2, 44100, 44100));
        // The whole files must open, so that the refusals below can be put down to the cut alone.
        EXPECT_TRUE(ExtAudioFile::open(dir.file(name))) << name;
    }
    // The cuts are worked out from the sizes really written, as the encoder decides how long the
    // files get.
    const size_t m4a = readBytes(dir.file("whole.m4a")).size();
    const size_t mp4 = readBytes(dir.file("whole.mp4")).size();
    const struct {
        const char* from;
        size_t size;
        const char* why;
    } cases[] = {
        // The index at the end: cut inside the sound data, or inside the index.
        {"whole.m4a", m4a / 3, "cannot read it"},
        {"whole.m4a", m4a - 200, "cannot read it"},
        // The index first: the sound data ends inside a block.
        {"whole.mp4", mp4 / 2, "damaged AAC data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " cut to " + std::to_string(c.size));
        // The copy gets the .m4a extension in every case, also when it is cut from the .mp4 file.
        writeTruncatedCopy(dir.file(c.from), dir.file("cut.m4a"), c.size);
        testing::internal::CaptureStderr();
        // No frame is read here, so open itself has to find out that sound data is missing, even
        // where the index is whole.
        EXPECT_FALSE(ExtAudioFile::open(dir.file("cut.m4a")));
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find("is not playable AAC"), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.why), std::string::npos) << logged;
    }
}

TEST(ExtAudioFile, RefusesWhatItCannotDecodeWithALogLine)
{
    ScratchFolder dir;
    // The length is given because the text begins with zero bytes, at which a plain C string would
    // end. The literal is split in two since the f of "ftyp" is a hex digit and would otherwise be
    // read as part of the \x20 escape.
    writeBytes(dir.file("song.m4a"), std::string("\0\0\0\x20" "ftypM4A ", 12));
    // This file and the next hold the same bytes but are expected to fail with different messages,
    // so the extension has a say in which decoder is tried.
    writeBytes(dir.file("noise.mp3"), std::string(4000, 'x'));
    writeBytes(dir.file("noise.ogg"), std::string(4000, 'x'));
    const struct {
        const char* name;
        const char* logged;
    } cases[] = {
        {"song.m4a", "is not playable AAC"},
        {"noise.mp3", "not readable MPEG audio"},
        {"noise.ogg", "cannot read"},
        {"missing.wav", "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ExtAudioFile::open(dir.file(c.name)));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.logged), std::string::npos);
    }
}

TEST(AudioFile, DescribesTheStoredData)
{
    ScratchFolder dir;
    // The flags follow how each format stores its samples: 8-bit WAV is unsigned and so lacks the
    // signed flag, RIFX and AIFF put the high byte first, and float samples have a flag of their
    // own.
    const struct {
        const char* name;
        int format;
        uint32_t bits;
        uint32_t flags;
    } cases[] = {
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked},
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8, kAudioFormatFlagIsPacked},
        {"rifx.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 16,
         kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked | kAudioFormatFlagIsBigEndian},
        {"be.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 16,
         kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked | kAudioFormatFlagIsBigEndian},
        {"f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32, kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeTone(dir.file(c.name), c.format, 2, 8000, 100));
        std::unique_ptr<AudioFile> file = AudioFile::open(dir.file(c.name));
        ASSERT_TRUE(file);
        const AudioStreamBasicDescription& d = file->dataFormat();
        EXPECT_EQ(d.formatID, kAudioFormatLinearPCM);
        EXPECT_EQ(d.bitsPerChannel, c.bits);
        EXPECT_EQ(d.formatFlags, c.flags);
        EXPECT_EQ(d.channelsPerFrame, 2u);
        EXPECT_EQ(d.sampleRate, 8000.0);
        // 100 frames of 2 channels: 400 bytes at 16 bits, 200 at 8 and 800 at 32. Headers are not
        // counted.
        EXPECT_EQ(file->audioDataByteCount(), 100 * 2 * c.bits / 8);
        // 64 bytes more than the sound data, to see that the read stops at its end and does not
        // run on into whatever follows.
        std::vector<char> bytes(file->audioDataByteCount() + 64);
        EXPECT_EQ(file->readBytes(bytes.data(), static_cast<int64_t>(bytes.size())), file->audioDataByteCount());
    }

    ASSERT_TRUE(writeTone(dir.file("tone.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 100));
    std::unique_ptr<AudioFile> flac = AudioFile::open(dir.file("tone.flac"));
    ASSERT_TRUE(flac);
    EXPECT_EQ(flac->dataFormat().formatID, kAudioFormatFLAC);
    // FLAC is recognised, but its data is not offered as bytes: the count is 0 and a read gives
    // -1, which differs from the 0 of a read that finds nothing left.
    EXPECT_EQ(flac->audioDataByteCount(), 0);
    char byte;
    EXPECT_EQ(flac->readBytes(&byte, 1), -1);
}

TEST(AudioFile, RefusesATruncatedWave)
{
    ScratchFolder dir;
    ASSERT_TRUE(writeWave(dir.file("whole.wav"), 2, 44100, 1000));
    // 1000 stereo frames take at least 2000 bytes even at one byte a sample, and the header comes
    // on top, so a copy of 2000 bytes is bound to lack sound data that the header still announces.
    writeTruncatedCopy(dir.file("whole.wav"), dir.file("cut.wav"), 2000);
    EXPECT_TRUE(AudioFile::open(dir.file("whole.wav")));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(AudioFile::open(dir.file("cut.wav")));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("truncated"), std::string::npos);
}

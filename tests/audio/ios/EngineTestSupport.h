#pragma once
// Fixture of the sound-engine tests: every engine made during a test plays on
// an OpenAL Soft loopback device (mixed only when a test renders, so nothing
// plays in real time), the audio session is back at its launch state with
// waits recorded instead of slept, and the main queue is empty. SoundSourceTest
// adds an engine with a tone loaded and a source over it.

#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/audio/ios/CDSoundSource.h"
#include "kite/host/AudioSession.h"
#include "kite/host/OperationQueue.h"

#include "audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace kite::test {

class EngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        CDSoundEngine::setDeviceOpener(openRememberedLoopback);
        AudioSession::sharedInstance().reset();
        AudioSession::sharedInstance().setWaitFunction([this](double s) { waits.push_back(s); });
        OperationQueue::drainMainQueue();
    }

    void TearDown() override
    {
        CDSoundEngine::setDeviceOpener(nullptr);
        AudioSession::sharedInstance().reset();
        alcMakeContextCurrent(nullptr);
    }

    /// Mixes `frames` frames of the engine made last.
    std::vector<float> render(int frames = 4096) { return renderFrames(g_loopbackDevice, frames); }

    /// A 16-bit 440 Hz WAV in the test's folder.
    std::string wave(const std::string& name, int channels = 1, int frames = 44100)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(writeWave(path, channels, 44100, frames));
        return path;
    }

    ScratchFolder dir;
    std::vector<double> waits;
};

/// An engine with a 440 Hz tone of `channels` channels in buffer 0, and a
/// source over it.
class SoundSourceTest : public EngineTest {
protected:
    explicit SoundSourceTest(int channels = 1) : m_channels(channels) {}

    void SetUp() override
    {
        EngineTest::SetUp();
        m_engine = std::make_shared<CDSoundEngine>();
        ASSERT_TRUE(m_engine->loadBuffer(0, wave("tone.wav", m_channels)));
        m_source = m_engine->soundSourceForSound(0, 0);
        ASSERT_TRUE(m_source);
    }

    void TearDown() override
    {
        m_source.reset();
        m_engine.reset();
        EngineTest::TearDown();
    }

    std::shared_ptr<CDSoundEngine> m_engine;
    std::shared_ptr<CDSoundSource> m_source;

private:
    int m_channels;
};

} // namespace kite::test

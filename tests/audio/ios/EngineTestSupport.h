#pragma once
// Fixture of the sound-engine tests: every engine made during a test plays on
// an OpenAL Soft loopback device (mixed only when a test renders, so nothing
// plays in real time), the audio session is back at its launch state with
// waits recorded instead of slept, and the main queue is empty.

#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/host/AudioSession.h"
#include "kite/host/OperationQueue.h"

#include "audio/AudioTestSupport.h"

#include <gtest/gtest.h>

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
        const std::string path = dir.path(name);
        EXPECT_TRUE(writeWave(path, channels, 44100, frames));
        return path;
    }

    TempDir dir;
    std::vector<double> waits;
};

} // namespace kite::test

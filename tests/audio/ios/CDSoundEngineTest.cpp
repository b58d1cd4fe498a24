/*
 * Tests the sound engine on an OpenAL device supplied by the test support: its table of sources
 * split into groups, its table of buffers, gain, mute and enabling, and loading on a worker.
 * Sounds play from a buffer id through a group, which hands out its sources in turn and skips
 * locked ones. playSound() returns a source id or one of two failure ids, kCDSoundMuted or
 * kCDSoundNoSource, and the tests tell these apart. Many of them loop their sounds, so that a
 * source found stopped was stopped by the engine and did not just run out.
 */
#include "kite/audio/ios/CDBufferLoadRequest.h"
#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/audio/ios/CDSoundSource.h"
#include "kite/host/NotificationCenter.h"

#include "audio/ios/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace kite;
using namespace kite::test;

namespace {

constexpr int kRate = 44100;

/// 16-bit mono silence of `frames` frames.
std::vector<int16_t> silence(int frames)
{
    return std::vector<int16_t>(static_cast<size_t>(frames), 0);
}

class CDSoundEngineTest : public EngineTest {
protected:
    /// An engine whose buffer 0 holds a second of mono silence.
    std::unique_ptr<CDSoundEngine> engineWithBuffer()
    {
        auto engine = std::make_unique<CDSoundEngine>();
        std::vector<int16_t> data = silence(kRate);
        // The size is in bytes: a mono frame of 16 bits takes two, so one second is 44100 * 2 =
        // 88200.
        EXPECT_TRUE(engine->loadBufferFromData(0, data.data(), AL_FORMAT_MONO16, kRate * 2, kRate));
        return engine;
    }

    static ALint state(ALuint source)
    {
        // Zero is not an OpenAL source state, so a failed query matches none of the states the
        // tests expect.
        ALint value = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &value);
        return value;
    }
};

TEST_F(CDSoundEngineTest, OpensOneGroupOverEverySourceTheDeviceGives)
{
    CDSoundEngine engine;
    ASSERT_TRUE(engine.functioning());
    EXPECT_EQ(engine.sourceTotal(), CDSoundEngine::kMaxSources);
    EXPECT_EQ(engine.sourceGroupTotal(), 1u);
    EXPECT_EQ(engine.bufferTotal(), 64);
    EXPECT_TRUE(engine.getGainWorks());
    EXPECT_TRUE(engine.enabled());
    EXPECT_FALSE(engine.mute());
    EXPECT_EQ(engine.masterGain(), 1.0f);
    EXPECT_EQ(engine.openALContext(), alcGetCurrentContext());
}

TEST_F(CDSoundEngineTest, ADeviceWithFewerSourcesGivesAsManyAsItHas)
{
    // Asked for no particular number, OpenAL Soft gives 256 sources.
    CDSoundEngine::setDeviceOpener([](std::vector<ALCint>& attributes) {
        ALCdevice* device = openRememberedLoopback(attributes);
        // The opener may add to the attributes before the context is made from them, which is how
        // this test changes the number of sources.
        attributes.insert(attributes.end(), {ALC_MONO_SOURCES, 1, ALC_STEREO_SOURCES, 1});
        return device;
    });
    CDSoundEngine engine;
    ASSERT_EQ(engine.sourceTotal(), 256);
    std::set<ALuint> used;
    std::vector<int16_t> data = silence(100);
    ASSERT_TRUE(engine.loadBufferFromData(0, data.data(), AL_FORMAT_MONO16, 200, kRate));
    // 300 plays over 256 sources wrap round and reuse the first ones. A failure id would show up
    // as an extra member of the set.
    for (int i = 0; i < 300; ++i)
        used.insert(engine.playSound(0, 0, 1, 0, 1, false));
    EXPECT_EQ(used.size(), 256u);
}

TEST_F(CDSoundEngineTest, WithoutADeviceNothingPlaysOrLoads)
{
    // A null device stands for a machine on which audio cannot be opened. The engine is still
    // constructed, but disabled.
    CDSoundEngine::setDeviceOpener([](std::vector<ALCint>&) -> ALCdevice* { return nullptr; });
    CDSoundEngine engine;
    EXPECT_FALSE(engine.functioning());
    EXPECT_FALSE(engine.enabled());
    std::vector<int16_t> data = silence(10);
    EXPECT_FALSE(engine.loadBufferFromData(0, data.data(), AL_FORMAT_MONO16, 20, kRate));
    // Without a device a play is reported as muted, not as a lack of sources.
    EXPECT_EQ(engine.playSound(0, 0, 1, 0, 1, false), kCDSoundMuted);
    EXPECT_FALSE(engine.soundSourceForSound(0, 0));
    // These calls return nothing, so the test only shows that they can be made without a device.
    engine.stopSound(1);
    engine.stopSourceGroup(0);
    engine.resumeAllSounds();
}

TEST_F(CDSoundEngineTest, PlaysTheSlotsOfAGroupInTurn)
{
    auto engine = engineWithBuffer();
    // Group 0 gets the first two sources of the table and group 1 the next four.
    engine->defineSourceGroups({2, 4});
    ASSERT_EQ(engine->sourceGroupTotal(), 2u);
    std::vector<ALuint> ids;
    // Five plays meet four slots, so the fifth takes the first slot again and restarts it,
    // although it was still playing.
    for (int i = 0; i < 5; ++i)
        ids.push_back(engine->playSound(0, 1, 1, 0, 1, true));
    EXPECT_EQ(std::set<ALuint>(ids.begin(), ids.begin() + 4).size(), 4u);
    EXPECT_EQ(ids[4], ids[0]);
    EXPECT_EQ(state(ids[0]), AL_PLAYING);
    // Group 1 takes sources 2 to 5 of the table: none of group 0's.
    const ALuint group0 = engine->playSound(0, 0, 1, 0, 1, false);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), group0), 0);
    // A group number outside the table, 7 or -1 here, gives kCDSoundNoSource instead of reading
    // past the groups.
    EXPECT_EQ(engine->playSound(0, 7, 1, 0, 1, false), kCDSoundNoSource);
    EXPECT_EQ(engine->playSound(0, -1, 1, 0, 1, false), kCDSoundNoSource);
}

TEST_F(CDSoundEngineTest, ANonInterruptibleGroupOfPlayingSourcesRefusesAndStopsNothing)
{
    auto engine = engineWithBuffer();
    engine->defineSourceGroups({4});
    engine->setSourceGroupNonInterruptible(0, true);
    std::vector<ALuint> ids;
    // Looped sounds keep their slots busy, so the group is full when the fifth play arrives.
    for (int i = 0; i < 4; ++i)
        ids.push_back(engine->playSound(0, 0, 1, 0, 1, true));
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, true), kCDSoundNoSource);
    for (ALuint id : ids)
        EXPECT_EQ(state(id), AL_PLAYING);
    engine->stopSound(ids[2]);
    // Only the slot that was stopped is free, so the search has to find it among three that are
    // playing.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, true), ids[2]);
}

TEST_F(CDSoundEngineTest, LockedSlotsAreSkippedUntilTheirSoundSourceIsReleased)
{
    auto engine = engineWithBuffer();
    engine->defineSourceGroups({2});
    // A sound source object locks its slot for as long as it lives. Two of them use up this group,
    // so a third request gives null and a plain play finds no source.
    auto first = engine->soundSourceForSound(0, 0);
    auto second = engine->soundSourceForSound(0, 0);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(engine->soundSourceForSound(0, 0));
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kCDSoundNoSource);
    // Read before the object is released, since its id cannot be asked for afterwards.
    const ALuint freed = second->sourceId();
    second.reset();
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), freed);
    // The other slot is still locked, so the turn comes back to the same source and interrupts the
    // sound just started.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), freed);
}

TEST_F(CDSoundEngineTest, ABlockedGroupStopsItsSoundsAndRefusesUntilUnblocked)
{
    auto engine = engineWithBuffer();
    const ALuint id = engine->playSound(0, 0, 1, 0, 1, true);
    // Passing true blocks the group: its sounds stop and further plays return kCDSoundMuted.
    // Passing false lets it play again, and sourceGroupEnabled() reports the value passed.
    engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(state(id), AL_STOPPED);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, true), kCDSoundMuted);
    engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine->sourceGroupEnabled(0));
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, true), kCDSoundMuted);
    // A group that does not exist reads as false.
    EXPECT_FALSE(engine->sourceGroupEnabled(9));
}

TEST_F(CDSoundEngineTest, GroupsBeyondTheSourcesAreRefusedAndTheOldOnesKept)
{
    auto engine = engineWithBuffer();
    engine->defineSourceGroups({3, 5});
    // The counts are judged by their sum, 1001 in the first case, and one by one: -1 and 4 add up
    // to a harmless 3, so the negative count has to be refused by itself.
    const struct {
        std::vector<int> counts;
    } refused[] = {{{999, 2}}, {{-1, 4}}, {{CDSoundEngine::kMaxSources + 1}}};
    for (const auto& r : refused) {
        testing::internal::CaptureStdout();
        engine->defineSourceGroups(r.counts);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("groups unchanged"), std::string::npos);
        EXPECT_EQ(engine->sourceGroupTotal(), 2u);
    }
    // Ten plays reach exactly five sources, so group 1 still has the size it had before the
    // refusals.
    std::set<ALuint> used;
    for (int i = 0; i < 10; ++i)
        used.insert(engine->playSound(0, 1, 1, 0, 1, false));
    EXPECT_EQ(used.size(), 5u);
    // Taking the whole table is allowed; only one source more is too many.
    engine->defineSourceGroups({CDSoundEngine::kMaxSources});
    EXPECT_EQ(engine->sourceGroupTotal(), 1u);
}

TEST_F(CDSoundEngineTest, TheBufferTableGrowsInStepsOfSixteen)
{
    // The table grows to the next multiple of 16 above the id: 63 fits the initial 64, 64 needs
    // 80, 80 needs 96 and 100 needs 112.
    const std::pair<int, int> cases[] = {{63, 64}, {64, 80}, {80, 96}, {100, 112}};
    std::vector<int16_t> data = silence(10);
    for (auto [id, total] : cases) {
        // A new engine for each case, so that growth starts from 64 and not from the size the last
        // case left.
        CDSoundEngine engine;
        EXPECT_TRUE(engine.loadBufferFromData(id, data.data(), AL_FORMAT_MONO16, 20, kRate)) << id;
        EXPECT_EQ(engine.bufferTotal(), total) << id;
        EXPECT_TRUE(engine.validateBufferId(id));
    }
    CDSoundEngine engine;
    testing::internal::CaptureStdout();
    // kMaxBuffers is a limit on the count, so the highest id is one less. A refused id must leave
    // the table as it was.
    EXPECT_FALSE(engine.loadBufferFromData(CDSoundEngine::kMaxBuffers, data.data(), AL_FORMAT_MONO16, 20, kRate));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("beyond"), std::string::npos);
    EXPECT_FALSE(engine.loadBufferFromData(-1, data.data(), AL_FORMAT_MONO16, 20, kRate));
    EXPECT_EQ(engine.bufferTotal(), 64);
}

TEST_F(CDSoundEngineTest, BuffersReportTheirDataAndFailedLoadsRefuseToPlay)
{
    auto engine = std::make_unique<CDSoundEngine>();
    // Two samples a frame and two bytes a sample make four bytes a frame, so this buffer of kRate
    // * 4 bytes lasts one second.
    std::vector<int16_t> stereo(kRate * 2, 0);
    ASSERT_TRUE(engine->loadBufferFromData(3, stereo.data(), AL_FORMAT_STEREO16, kRate * 4, kRate));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(3), 1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(3), kRate * 4);
    EXPECT_EQ(engine->bufferFrequencyInHertz(3), kRate);
    // Three ways of having no data: an entry never loaded, an id beyond the table and a negative
    // one. They are answered alike with -1.
    for (int id : {2, 500, -1}) {
        EXPECT_EQ(engine->bufferDurationInSeconds(id), -1.0f);
        EXPECT_EQ(engine->bufferSizeInBytes(id), -1);
        EXPECT_EQ(engine->bufferFrequencyInHertz(id), -1);
    }
    // A failed reload also gives up the data that was there: id 3 was valid before this call and
    // is not after it.
    EXPECT_FALSE(engine->loadBufferFromData(3, nullptr, AL_FORMAT_STEREO16, 4, kRate));
    EXPECT_FALSE(engine->validateBufferId(3));
    EXPECT_EQ(engine->playSound(3, 0, 1, 0, 1, false), kCDSoundMuted);
    // A failed entry loads again.
    EXPECT_TRUE(engine->loadBufferFromData(3, stereo.data(), AL_FORMAT_STEREO16, kRate * 4, kRate));
    EXPECT_TRUE(engine->validateBufferId(3));
}

TEST_F(CDSoundEngineTest, ReloadingABufferDetachesTheSourcesThatPlayIt)
{
    auto engine = engineWithBuffer();
    const ALuint a = engine->playSound(0, 0, 1, 0, 1, true);
    const ALuint b = engine->playSound(0, 0, 1, 0, 1, true);
    std::vector<int16_t> data = silence(100);
    // OpenAL refuses new data for a buffer that is attached to a source, so the engine has to stop
    // and detach both sources first.
    ASSERT_TRUE(engine->loadBufferFromData(0, data.data(), AL_FORMAT_MONO16, 200, 8000));
    for (ALuint id : {a, b}) {
        // Starts at -1, so that a failed query is not taken for 0, the value of a source without a
        // buffer.
        ALint attached = -1;
        alGetSourcei(id, AL_BUFFER, &attached);
        EXPECT_EQ(attached, 0);
        EXPECT_EQ(state(id), AL_STOPPED);
    }
    EXPECT_EQ(engine->bufferFrequencyInHertz(0), 8000);
    EXPECT_TRUE(engine->unloadBuffer(0));
    EXPECT_FALSE(engine->validateBufferId(0));
    // The table has 64 entries, so id 64 is the first one outside it.
    EXPECT_FALSE(engine->unloadBuffer(64));
}

TEST_F(CDSoundEngineTest, MuteKeepsTheGainToRestore)
{
    CDSoundEngine engine;
    engine.setMasterGain(0.3f);
    engine.setMute(true);
    ALfloat listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.0f);
    // The engine answers with the gain it keeps, not with the listener's gain, which is 0 while
    // muted.
    EXPECT_FLOAT_EQ(engine.masterGain(), 0.3f);
    // A change made while muted must not be heard; it replaces the kept gain, so unmuting gives
    // 0.5 and not the earlier 0.3.
    engine.setMasterGain(0.5f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.0f);
    EXPECT_FLOAT_EQ(engine.masterGain(), 0.5f);
    engine.setMute(false);
    EXPECT_FLOAT_EQ(engine.masterGain(), 0.5f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.5f);
}

TEST_F(CDSoundEngineTest, DisablingStopsEverythingAndRefusesToPlay)
{
    auto engine = engineWithBuffer();
    const ALuint id = engine->playSound(0, 0, 1, 0, 1, true);
    engine->setEnabled(false);
    EXPECT_EQ(state(id), AL_STOPPED);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, true), kCDSoundMuted);
    engine->setEnabled(true);
    // Unlike the sounds that were stopped, the right to play comes back with enabling.
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, true), kCDSoundMuted);
}

TEST_F(CDSoundEngineTest, ResumeAllPlaysOnlyPausedSources)
{
    auto engine = engineWithBuffer();
    const ALuint paused = engine->playSound(0, 0, 1, 0, 1, true);
    const ALuint stopped = engine->playSound(0, 0, 1, 0, 1, true);
    const ALuint playing = engine->playSound(0, 0, 1, 0, 1, true);
    engine->pauseSound(paused);
    engine->stopSound(stopped);
    // In plain OpenAL, playing a stopped source starts it from the beginning, so the engine must
    // check for the paused state before resuming.
    engine->resumeSound(stopped);
    EXPECT_EQ(state(stopped), AL_STOPPED);
    engine->pauseAllSounds();
    // Takes this source out of the paused state before stopping it, which leaves only the first
    // source paused when resumeAllSounds() runs.
    engine->resumeSound(playing);
    engine->stopSound(playing);
    engine->resumeAllSounds();
    EXPECT_EQ(state(paused), AL_PLAYING);
    EXPECT_EQ(state(stopped), AL_STOPPED);
    EXPECT_EQ(state(playing), AL_STOPPED);
    // Unknown names (the failure ids among them) are ignored.
    engine->stopSound(kCDSoundMuted);
    engine->pauseSound(kCDSoundNoSource);
    // A name unknown to OpenAL would raise an error if it were passed on; none may be left
    // pending.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(CDSoundEngineTest, AFailedPlayWithoutAContextAsksForTheContextBack)
{
    auto engine = engineWithBuffer();
    int posted = 0;
    NotificationCenter::defaultCenter().addObserver(this, kCDN_BadAlContext, [&posted] { ++posted; });
    // With no current context the OpenAL calls in playSound() cannot work, as happens during an
    // interruption.
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kCDSoundNoSource);
    EXPECT_NE(engine->lastErrorCode(), AL_NO_ERROR);
    // The notification is how the engine asks for its context; it does not restore the context
    // itself, so the test does so next.
    EXPECT_EQ(posted, 1);
    alcMakeContextCurrent(engine->openALContext());
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), kCDSoundNoSource);
    // A play that succeeds posts nothing.
    EXPECT_EQ(posted, 1);
    // The lambda refers to a local variable, so it has to go before the test returns.
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(CDSoundEngineTest, LoadsFilesAsynchronouslyAndReportsOnTheMainQueue)
{
    // The missing file is third, with a good one after it, to show that a failure does not end the
    // batch.
    const std::string files[] = {wave("a.wav"), wave("b.wav", 2), dir.file("missing.wav"), wave("c.wav")};
    // An empty list must report completion too, or a caller waiting for it would wait for ever.
    for (size_t requests : {size_t(4), size_t(0)}) {
        SCOPED_TRACE(requests);
        CDSoundEngine engine;
        int completed = 0;
        NotificationCenter::defaultCenter().addObserver(this, kCDN_AsynchLoadComplete, [&] {
            // Progress has to be complete by the time observers are told.
            EXPECT_EQ(engine.asynchLoadProgress(), 1.0f);
            ++completed;
        });
        std::vector<CDBufferLoadRequest> list;
        for (size_t i = 0; i < requests; ++i)
            list.emplace_back(static_cast<int>(i), files[i]);
        testing::internal::CaptureStderr();
        engine.loadBuffersAsynchronously(list);
        ASSERT_TRUE(OperationQueue::waitForMainQueue(10.0));
        testing::internal::GetCapturedStderr();
        // The report is queued by now but not delivered: observers run only when the main queue is
        // drained.
        EXPECT_EQ(completed, 0);
        // One report comes for the whole batch, whether it held four requests or none.
        EXPECT_EQ(OperationQueue::drainMainQueue(), 1u);
        EXPECT_EQ(completed, 1);
        for (size_t i = 0; i < requests; ++i)
            EXPECT_EQ(engine.validateBufferId(static_cast<int>(i)), i != 2) << i;
        // Removed inside the loop, because the lambda refers to the engine and counter of this
        // pass.
        NotificationCenter::defaultCenter().removeObserver(this);
    }
}

TEST_F(CDSoundEngineTest, APlayedToneIsHeardAndAStoppedOneIsSilent)
{
    CDSoundEngine engine;
    ASSERT_TRUE(engine.loadBuffer(0, wave("tone.wav")));
    const ALuint id = engine.playSound(0, 0, 1, 0, 1, true);
    ASSERT_NE(id, kCDSoundNoSource);
    render(); // OpenAL fades a new sound in over the first mix
    std::vector<float> heard = render();
    // A centred mono source reaches each side at about 0.6 of its level.
    EXPECT_NEAR(toneAmplitude(heard, 440.0), 0.3, 0.05);
    // Little at 1000 Hz shows that what was measured is the file's tone and not noise spread over
    // the spectrum.
    EXPECT_LT(toneAmplitude(heard, 1000.0), 0.01);
    engine.stopSound(id);
    // No chunk is dropped here: a stopped source must already be silent in the next mix.
    EXPECT_LT(rms(render()), 1e-6);
}

} // namespace

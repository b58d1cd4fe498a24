/*
 * Runs sound effects on one OpenAL context, with a buffer table indexed by sound id and a fixed
 * set of sources shared out among groups. A play checks the engine, group and buffer states, takes
 * a source from the group, attaches the buffer and starts it. Loading fills the same table,
 * possibly from the loader thread, so plays, loads and buffer queries take the recursive buffer
 * lock. A source handed out as a CDSoundSource has its slot locked, and plays pass over it until
 * that object is destroyed. Teardown drains the loader first, then frees sources, buffers, context
 * and device in that order.
 */
#include "kite/audio/ios/CDSoundEngine.h"

#include "kite/audio/ios/CDAsynchBufferLoader.h"
#include "kite/audio/ios/CDAudioFileData.h"
#include "kite/audio/ios/CDBufferLoadRequest.h"
#include "kite/audio/ios/CDSoundSource.h"
#include "kite/audio/ios/CDUtilities.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/NotificationCenter.h"
#include "kite/host/OperationQueue.h"

#include <algorithm>
#include <numeric>

namespace kite {

namespace {

// The platform plays music outside OpenAL; here the two long-audio channels
// stream through OpenAL sources of the same context, so the context is asked
// for two sources beyond the engine's own.
constexpr ALCint kMusicSources = 2;

struct MixerRate {
    bool set = false;
    float rate = CDSoundEngine::kDefaultMixerRate;
};

// Built on first use, so the rate can be set before an engine exists, whatever the order of static
// initialization.
MixerRate& mixerRate()
{
    static MixerRate rate;
    return rate;
}

CDSoundEngine::DeviceOpener& deviceOpener()
{
    static CDSoundEngine::DeviceOpener opener;
    return opener;
}

// The opener may add its own attributes. Only when these lack ALC_MONO_SOURCES are 1000 mono and 2
// stereo sources requested. The closing 0 is required, because OpenAL reads the attribute list up
// to it.
ALCdevice* openDevice(std::vector<ALCint>& attributes)
{
    const CDSoundEngine::DeviceOpener& opener = deviceOpener();
    ALCdevice* device = opener ? opener(attributes) : alcOpenDevice(nullptr);
    if (std::find(attributes.begin(), attributes.end(), ALC_MONO_SOURCES) == attributes.end())
        attributes.insert(attributes.end(),
                          {ALC_MONO_SOURCES, CDSoundEngine::kMaxSources, ALC_STEREO_SOURCES, kMusicSources});
    attributes.push_back(0);
    return device;
}

bool isSlotLocked(int slot)
{
    return (slot & 1) != 0;
}

// Shifting out the lowest bit drops the lock flag: slots 10 (free) and 11 (locked) both give
// source 5.
int slotSourceIndex(int slot)
{
    return slot >> 1;
}

ALint sourceState(ALuint sourceId)
{
    // If the query fails, for instance with no current context, the preset value stays and the
    // source counts as not playing.
    ALint state = AL_INITIAL;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    return state;
}

} // namespace

void CDSoundEngine::setDeviceOpener(DeviceOpener opener)
{
    deviceOpener() = std::move(opener);
}

void CDSoundEngine::setMixerSampleRate(float rate)
{
    mixerRate() = MixerRate{true, rate};
}

CDSoundEngine::CDSoundEngine()
{
    m_buffers.resize(kInitialBuffers);
    // When no device opens, the functioning and enabled flags keep their false defaults, so later
    // plays and loads are refused.
    if (!_initOpenAL())
        return;
    // Until defineSourceGroups is called, group 0 owns all the sources.
    _setUpSourceGroups({m_sourceTotal});
    m_functioning = true;
    m_preMuteGain = masterGain();
    m_mute = false;
    m_enabled = true;
    _testGetGain();
}

CDSoundEngine::~CDSoundEngine()
{
    // The loader thread uses this engine until its queue is empty.
    m_loadQueue.reset();

    // Tear down in the engine's own context, even while an interruption has
    // made no context (or another one) current.
    ALCcontext* previous = alcGetCurrentContext();
    if (m_context != nullptr && previous != m_context)
        alcMakeContextCurrent(m_context);
    if (m_context != nullptr) {
        stopAllSounds();
        m_sourceGroups.clear();
        // Sources go before buffers, since OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (int i = 0; i < m_sourceTotal; ++i) {
            alSourcei(m_sources[i].sourceId, AL_BUFFER, 0);
            alDeleteSources(1, &m_sources[i].sourceId);
            recordError();
        }
        for (BufferInfo& buffer : m_buffers)
            if (buffer.bufferId != 0)
                alDeleteBuffers(1, &buffer.bufferId);
        alGetError();
        // The context must stop being current before it is destroyed. If another context was
        // current on entry, it is put back.
        alcMakeContextCurrent(previous == m_context ? nullptr : previous);
        alcDestroyContext(m_context);
    }
    if (m_device != nullptr)
        alcCloseDevice(m_device);
}

bool CDSoundEngine::_initOpenAL()
{
    MixerRate& rate = mixerRate();
    if (!rate.set)
        rate.rate = kDefaultMixerRate;
    CDSetMixerOutputRate(rate.rate);

    std::vector<ALCint> attributes;
    m_device = openDevice(attributes);
    if (m_device == nullptr)
        return false;
    m_context = alcCreateContext(m_device, attributes.data());
    if (m_context != nullptr) {
        alcMakeContextCurrent(m_context);
        // Buffer and source names can only be generated in a current context, so both calls come
        // after it is set.
        _generateBuffers(0, static_cast<int>(m_buffers.size()) - 1);
        _generateSources();
    }
    alGetError();
    return true;
}

// Asks for one source at a time, because the number a device grants is not known beforehand. A
// refusal simply ends the loop. Usable sources therefore fill indices 0 to m_sourceTotal - 1
// without gaps, which the loops over the source table rely on.
void CDSoundEngine::_generateSources()
{
    m_sources.assign(kMaxSources, SourceInfo{});
    m_sourceTotal = 0;
    // OpenAL holds an error until it is read, so a leftover one would be blamed on the first
    // source and end the loop with none.
    alGetError();
    while (m_sourceTotal < kMaxSources) {
        SourceInfo& info = m_sources[m_sourceTotal];
        alGenSources(1, &info.sourceId);
        if (alGetError() != AL_NO_ERROR) {
            info = SourceInfo{};
            break;
        }
        alSourcei(info.sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR)
            break;
        info.usable = true;
        info.attachedBufferId = 0;
        ++m_sourceTotal;
    }
    for (int i = m_sourceTotal; i < kMaxSources; ++i)
        m_sources[i].usable = false;
}

// Both indices are inclusive: growing from 64 entries by 16 passes 64 and 79. An entry whose name
// cannot be generated is marked failed, and the others still get theirs.
void CDSoundEngine::_generateBuffers(int firstIndex, int lastIndex)
{
    alGetError();
    for (int i = firstIndex; i <= lastIndex; ++i) {
        BufferInfo& info = m_buffers[i];
        alGenBuffers(1, &info.bufferId);
        info.state = alGetError() == AL_NO_ERROR ? kCDBufferEmpty : kCDBufferFailed;
    }
}

bool CDSoundEngine::_resizeBuffers(int increment)
{
    const int oldTotal = static_cast<int>(m_buffers.size());
    // Growing may move the table, so references to entries taken before this call become invalid.
    // loadBufferFromData takes its reference afterwards for that reason.
    m_buffers.resize(oldTotal + increment);
    if (m_context != nullptr)
        _generateBuffers(oldTotal, oldTotal + increment - 1);
    return true;
}

// Writes 0 and then 0.7, so reading back 0.7 proves that the second write took effect and can be
// queried. Source 0 is left at 0.7, which does no harm because startSound and soundSourceForSound
// both set the gain anew.
void CDSoundEngine::_testGetGain()
{
    if (m_sourceTotal == 0)
        return;
    const ALuint source = m_sources[0].sourceId;
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat gain = 0.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    m_getGainWorks = gain == 0.7f;
}

// Hands out consecutive sources, all unlocked: counts {3, 2} give group 0 the slots 0, 2, 4 and
// group 1 the slots 6, 8. The counts must already be known to be non-negative and to fit
// m_sourceTotal, as defineSourceGroups checks.
void CDSoundEngine::_setUpSourceGroups(const std::vector<int>& counts)
{
    m_sourceGroups.assign(counts.size(), SourceGroup{});
    int first = 0;
    for (size_t g = 0; g < counts.size(); ++g) {
        std::vector<int>& slots = m_sourceGroups[g].slots;
        slots.resize(static_cast<size_t>(counts[g]));
        for (int j = 0; j < counts[g]; ++j)
            slots[j] = (first + j) * 2;
        first += counts[g];
    }
}

void CDSoundEngine::defineSourceGroups(const std::vector<int>& counts)
{
    // Every slot must name a generated source.
    const bool negative = std::any_of(counts.begin(), counts.end(), [](int n) { return n < 0; });
    // Summed in 64 bits, since two counts of 2,000,000,000 would overflow an int and could slip
    // under the limit.
    const int64_t needed = std::accumulate(counts.begin(), counts.end(), int64_t(0));
    if (negative || needed > m_sourceTotal) {
        KTLog("CDSoundEngine: source groups need %lld sources, only %d exist; groups unchanged",
              static_cast<long long>(needed), m_sourceTotal);
        return;
    }
    if (!m_sourceGroups.empty())
        stopAllSounds();
    _setUpSourceGroups(counts);
}

bool CDSoundEngine::isValidGroup(int sourceGroupId) const
{
    return sourceGroupId >= 0 && static_cast<size_t>(sourceGroupId) < m_sourceGroups.size();
}

// Searches from startIndex, wrapping once round the group. With three slots and startIndex 1 it
// looks at 1, 2, 0 and gives up on returning to 1. If slot 2 is chosen, startIndex becomes 3 and
// is wrapped to 0 before returning. An interruptible group yields the first unlocked slot even
// while it plays, so that sound gets cut off. An invalid or empty group gives kCDSoundNoSource,
// which fits an int and lies far above the largest source index, 999.
int CDSoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId)
{
    if (!isValidGroup(sourceGroupId) || m_sourceGroups[sourceGroupId].slots.empty())
        return static_cast<int>(kCDSoundNoSource);
    SourceGroup& group = m_sourceGroups[sourceGroupId];
    const int total = static_cast<int>(group.slots.size());
    int chosen = static_cast<int>(kCDSoundNoSource);
    group.currentIndex = group.startIndex;
    for (;;) {
        const int slot = group.slots[group.currentIndex];
        if (!isSlotLocked(slot)) {
            const int index = slotSourceIndex(slot);
            if (!group.nonInterruptible || sourceState(m_sources[index].sourceId) != AL_PLAYING) {
                group.startIndex = group.currentIndex + 1;
                chosen = index;
                break;
            }
        }
        group.currentIndex = group.currentIndex + 1 == total ? 0 : group.currentIndex + 1;
        if (group.currentIndex == group.startIndex)
            break;
    }
    if (group.startIndex >= total)
        group.startIndex = 0;
    return chosen;
}

// A source belongs to at most one group, so the search ends at the first match. A source that is
// in no group is left alone, and repeating a lock or unlock changes nothing.
void CDSoundEngine::_lockSource(int sourceIndex, bool lock)
{
    for (SourceGroup& group : m_sourceGroups)
        for (int& slot : group.slots)
            if (slotSourceIndex(slot) == sourceIndex) {
                slot = lock ? (slot | 1) : (slot & ~1);
                return;
            }
}

// Takes no lock itself: the methods that call it already hold m_bufferLock.
bool CDSoundEngine::isLoaded(int soundId) const
{
    return soundId >= 0 && static_cast<size_t>(soundId) < m_buffers.size()
           && m_buffers[soundId].state == kCDBufferLoaded;
}

// Reading the error also clears it in OpenAL, so m_lastErrorCode describes only the calls made
// since the previous read.
void CDSoundEngine::recordError()
{
    m_lastErrorCode = alGetError();
}

ALuint CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    // Set only when OpenAL refuses to start the source, so a muted play or a lack of sources posts
    // no notification.
    bool playFailed = false;
    const ALuint result = startSound(soundId, sourceGroupId, pitch, pan, gain, loop, &playFailed);
    // Posted outside the buffer lock: the audio manager may restore the
    // session and the context in answer.
    if (playFailed && alcGetCurrentContext() == nullptr)
        NotificationCenter::defaultCenter().postNotification(kCDN_BadAlContext);
    return result;
}

ALuint CDSoundEngine::startSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop,
                                 bool* playFailed)
{
    // Held until the source has started, so the loader thread cannot unload the buffer between the
    // isLoaded check and the play.
    std::lock_guard<std::recursive_mutex> lock(m_bufferLock);
    // An invalid group passes this test and is answered with kCDSoundNoSource by the source search
    // below.
    if (!m_enabled || !m_functioning || !isLoaded(soundId)
        || (isValidGroup(sourceGroupId) && m_sourceGroups[sourceGroupId].blocked))
        return kCDSoundMuted;
    const int index = _getSourceIndexForSourceGroup(sourceGroupId);
    if (index == static_cast<int>(kCDSoundNoSource))
        return kCDSoundNoSource;

    SourceInfo& info = m_sources[index];
    const ALuint buffer = m_buffers[soundId].bufferId;
    alGetError();
    // OpenAL does not allow the buffer of a playing source to be changed, so an interrupted sound
    // is stopped first.
    if (sourceState(info.sourceId) == AL_PLAYING)
        alSourceStop(info.sourceId);
    alSourcei(info.sourceId, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(info.sourceId, AL_PITCH, pitch);
    alSourcei(info.sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(info.sourceId, AL_GAIN, gain);
    // Pan is the x coordinate of the source, with 0 in the centre. OpenAL positions only mono
    // buffers, so stereo sounds ignore it.
    alSource3f(info.sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    // Drops errors from the settings above, so that only alSourcePlay decides whether the play
    // failed.
    alGetError();
    alSourcePlay(info.sourceId);
    recordError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        *playFailed = true;
        return kCDSoundNoSource;
    }
    // unloadBuffer finds the sources it must detach through this field.
    info.attachedBufferId = buffer;
    return info.sourceId;
}

// The new object gets the engine as a bare pointer and calls it when destroyed, so it must be
// released while the engine still exists. The slot is locked before attaching, and plays then
// leave this source alone.
std::shared_ptr<CDSoundSource> CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!m_functioning)
        return nullptr;
    const int index = _getSourceIndexForSourceGroup(sourceGroupId);
    if (index == static_cast<int>(kCDSoundNoSource))
        return nullptr;
    std::shared_ptr<CDSoundSource> source(new CDSoundSource(m_sources[index].sourceId, index, this));
    _lockSource(index, true);
    if (!_soundSourceAttachToBuffer(source.get(), soundId))
        return nullptr; // releasing the source unlocks its slot
    // An OpenAL source keeps the settings of its previous sound, so they are reset to neutral
    // values.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    return source;
}

// On failure the recorded buffer and the source's sound id keep their old values, since both are
// updated only after OpenAL accepts the buffer.
bool CDSoundEngine::_soundSourceAttachToBuffer(CDSoundSource* source, int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_bufferLock);
    if (soundId < 0 || static_cast<size_t>(soundId) >= m_buffers.size())
        return false;
    const ALuint buffer = m_buffers[soundId].bufferId;
    if (sourceState(source->m_sourceId) == AL_PLAYING)
        alSourceStop(source->m_sourceId);
    alGetError();
    alSourcei(source->m_sourceId, AL_BUFFER, static_cast<ALint>(buffer));
    recordError();
    if (m_lastErrorCode != AL_NO_ERROR)
        return false;
    m_sources[source->m_sourceIndex].attachedBufferId = buffer;
    source->m_soundId = soundId;
    return true;
}

void CDSoundEngine::_soundSourcePreRelease(CDSoundSource* source)
{
    _lockSource(static_cast<int>(source->m_sourceIndex), false);
}

void CDSoundEngine::stopSound(ALuint sourceId)
{
    if (!m_functioning)
        return;
    alSourceStop(sourceId);
    alGetError();
}

void CDSoundEngine::pauseSound(ALuint sourceId)
{
    if (!m_functioning)
        return;
    alSourcePause(sourceId);
    alGetError();
}

void CDSoundEngine::resumeSound(ALuint sourceId)
{
    if (!m_functioning)
        return;
    if (sourceState(sourceId) == AL_PAUSED)
        alSourcePlay(sourceId);
    alGetError();
}

// Needs no functioning check: without sources the loop does nothing. Sources locked by a
// CDSoundSource are stopped as well.
void CDSoundEngine::stopAllSounds()
{
    for (int i = 0; i < m_sourceTotal; ++i)
        alSourceStop(m_sources[i].sourceId);
    alGetError();
}

void CDSoundEngine::pauseAllSounds()
{
    for (int i = 0; i < m_sourceTotal; ++i)
        pauseSound(m_sources[i].sourceId);
    alGetError();
}

void CDSoundEngine::resumeAllSounds()
{
    for (int i = 0; i < m_sourceTotal; ++i)
        resumeSound(m_sources[i].sourceId);
    alGetError();
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!m_functioning || !isValidGroup(sourceGroupId))
        return;
    // The slot index ignores the lock bit, so sources held by a CDSoundSource are stopped too.
    for (int slot : m_sourceGroups[sourceGroupId].slots)
        alSourceStop(m_sources[slotSourceIndex(slot)].sourceId);
    alGetError();
}

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible)
{
    if (isValidGroup(sourceGroupId))
        m_sourceGroups[sourceGroupId].nonInterruptible = nonInterruptible;
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool blocked)
{
    if (!isValidGroup(sourceGroupId))
        return;
    m_sourceGroups[sourceGroupId].blocked = blocked;
    if (blocked)
        stopSourceGroup(sourceGroupId);
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId) const
{
    return isValidGroup(sourceGroupId) && m_sourceGroups[sourceGroupId].blocked;
}

// Decoding happens before the buffer lock is taken, so plays are not held up by it. A null result
// is passed on so that loadBufferFromData marks the entry failed, while an unresolved path returns
// early and leaves the entry untouched.
bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    const std::string path = CDUtilities::fullPathFromRelativePath(filePath);
    if (path.empty())
        return false;
    int32_t size = 0;
    int32_t format = 0;
    int32_t rate = 0;
    std::unique_ptr<uint8_t[]> data = CDReadAudioFileData(path, &size, &format, &rate);
    return loadBufferFromData(soundId, data.get(), format, size, rate);
}

bool CDSoundEngine::loadBufferFromData(int soundId, const void* data, ALenum format, ALsizei size, ALsizei frequency)
{
    std::lock_guard<std::recursive_mutex> lock(m_bufferLock);
    if (soundId < 0 || !m_functioning)
        return false;
    if (soundId >= kMaxBuffers) {
        KTLog("CDSoundEngine: buffer id %d is beyond the %d buffers an engine keeps", soundId, kMaxBuffers);
        return false;
    }
    const int total = static_cast<int>(m_buffers.size());
    if (soundId >= total) {
        // Rounds the growth up to whole steps of 16. With 64 entries, id 64 adds 16, and id 100
        // adds (36 / 16 + 1) * 16 = 48, giving 112. The highest id, 8191, brings the table to
        // exactly 8192.
        const int increment = ((soundId - total) / kBufferIncrement + 1) * kBufferIncrement;
        if (!_resizeBuffers(increment))
            return false;
    }
    BufferInfo& info = m_buffers[soundId];
    if (data == nullptr) {
        info.state = kCDBufferFailed;
        return false;
    }
    // Loaded and failed entries alike are first given a fresh buffer name. unloadBuffer takes the
    // same lock again, which is why the mutex is recursive.
    if (info.state != kCDBufferEmpty && !unloadBuffer(soundId))
        return false;
    alGetError();
    alBufferData(info.bufferId, format, data, size, frequency);
    recordError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        info.state = kCDBufferFailed;
        return false;
    }
    // Recorded only after OpenAL accepts the data, because the duration, size and frequency
    // queries rely on these values.
    info.format = format;
    info.sizeInBytes = size;
    info.frequencyInHertz = frequency;
    info.state = kCDBufferLoaded;
    return true;
}

void CDSoundEngine::loadBuffersAsynchronously(std::vector<CDBufferLoadRequest> requests)
{
    // Reset before queueing, so a caller polling the progress does not see the end value of an
    // earlier load.
    m_asynchLoadProgress = 0.0f;
    if (!m_loadQueue)
        m_loadQueue = std::make_unique<OperationQueue>();
    CDAsynchBufferLoader::enqueue(std::move(requests), this, *m_loadQueue);
}

// Frees the sample data by deleting the buffer name and generating a new one. Every source using
// the buffer has to be stopped and detached first, or OpenAL refuses the deletion. If a step on
// the buffer name fails, the entry is marked failed.
bool CDSoundEngine::unloadBuffer(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_bufferLock);
    if (soundId < 0 || static_cast<size_t>(soundId) >= m_buffers.size())
        return false;
    BufferInfo& info = m_buffers[soundId];
    for (int i = 0; i < m_sourceTotal; ++i) {
        SourceInfo& source = m_sources[i];
        // An attached id of 0 means no buffer, so without the first test an entry lacking a name
        // would match every idle source.
        if (info.bufferId == 0 || source.attachedBufferId != info.bufferId)
            continue;
        alSourceStop(source.sourceId);
        recordError();
        alSourcei(source.sourceId, AL_BUFFER, 0);
        recordError();
        if (m_lastErrorCode == AL_NO_ERROR)
            source.attachedBufferId = 0;
    }
    alDeleteBuffers(1, &info.bufferId);
    recordError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        info.state = kCDBufferFailed;
        return false;
    }
    // Cleared first so that, if no new name can be generated, the destructor does not delete the
    // old one again.
    info.bufferId = 0;
    alGenBuffers(1, &info.bufferId);
    recordError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        info.state = kCDBufferFailed;
        return false;
    }
    info.state = kCDBufferEmpty;
    return true;
}

bool CDSoundEngine::validateBufferId(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_bufferLock);
    return isLoaded(soundId);
}

float CDSoundEngine::bufferDurationInSeconds(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_bufferLock);
    if (!isLoaded(soundId))
        return -1.0f;
    const BufferInfo& info = m_buffers[soundId];
    // The factor is one over the bytes per sample frame. For 16-bit stereo, 176400 bytes at 44100
    // Hz give 0.25 * 176400 / 44100 = 1 second. A format not listed gives 0.
    float factor = 0.0f;
    switch (info.format) {
    case AL_FORMAT_MONO8: factor = 1.0f; break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8: factor = 0.5f; break;
    case AL_FORMAT_STEREO16: factor = 0.25f; break;
    default: break;
    }
    return factor * static_cast<float>(info.sizeInBytes) / static_cast<float>(info.frequencyInHertz);
}

ALsizei CDSoundEngine::bufferSizeInBytes(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_bufferLock);
    return isLoaded(soundId) ? m_buffers[soundId].sizeInBytes : -1;
}

ALsizei CDSoundEngine::bufferFrequencyInHertz(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_bufferLock);
    return isLoaded(soundId) ? m_buffers[soundId].frequencyInHertz : -1;
}

int CDSoundEngine::bufferTotal()
{
    std::lock_guard<std::recursive_mutex> lock(m_bufferLock);
    return static_cast<int>(m_buffers.size());
}

float CDSoundEngine::masterGain() const
{
    if (m_mute || alcGetCurrentContext() == nullptr)
        return m_preMuteGain;
    // Preset so that a failed query still returns the remembered gain.
    ALfloat gain = m_preMuteGain;
    alGetListenerf(AL_GAIN, &gain);
    alGetError();
    return gain;
}

void CDSoundEngine::setMasterGain(float gain)
{
    // Also kept while unmuted: it is the gain to report while no context is current.
    m_preMuteGain = gain;
    if (m_mute)
        return;
    alListenerf(AL_GAIN, gain);
    alGetError();
}

// Sounds keep playing silently while muted. The gain is read before the flag is set and the flag
// cleared before the gain is restored, because both accessors bypass OpenAL while it is set.
// Muting at 0.8 stores 0.8 and sets the listener to 0; a setMasterGain(0.5) meanwhile is only
// stored, and unmuting applies 0.5.
void CDSoundEngine::setMute(bool muted)
{
    if (muted == m_mute)
        return;
    if (muted) {
        m_preMuteGain = masterGain();
        m_mute = true;
        alListenerf(AL_GAIN, 0.0f);
        alGetError();
    } else {
        m_mute = false;
        setMasterGain(m_preMuteGain);
    }
}

// Disabling stops the sounds and makes startSound answer kCDSoundMuted. Enabling again restarts
// nothing.
void CDSoundEngine::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        stopAllSounds();
}

} // namespace kite

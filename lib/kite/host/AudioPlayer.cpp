/*
 * Streams 16-bit sound decoded from a file through four OpenAL buffers. They cycle between
 * m_freeBuffers and m_queued: fill() decodes into free ones and queues them on the source, and
 * reclaimPlayedBuffers() takes the played ones back. Nothing runs on its own, so update() must be
 * called regularly to turn that cycle, revive a source that ran dry and detect the end.
 * restartAt() serves both seeking and the rewind after the end. A player's source is touched only
 * while the context it was prepared in is current.
 */
#include "kite/host/AudioPlayer.h"

#include "kite/host/ExtAudioFile.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace kite {

namespace {

constexpr int kBufferCount = 4;
constexpr int64_t kBufferFrames = 8192;

/// The players alive, for updateAll. Players live on the main thread; the
/// lock only keeps the list itself sound.
struct Registry {
    std::mutex mutex;
    std::vector<AudioPlayer*> players;

    static Registry& shared()
    {
        static Registry registry;
        return registry;
    }

    // Compares addresses without touching the player, so it may be asked about one that is already
    // destroyed.
    bool contains(AudioPlayer* player)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(players.begin(), players.end(), player) != players.end();
    }
};

void fail(std::string* error, const std::string& path, const char* why)
{
    fprintf(stderr, "Kite: AudioPlayer: %s: %s\n", path.c_str(), why);
    if (error)
        *error = why;
}

} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::createWithContentsOfFile(const std::string& path, std::string* error)
{
    std::unique_ptr<ExtAudioFile> file = ExtAudioFile::open(path);
    if (!file) {
        fail(error, path, "the file cannot be decoded");
        return nullptr;
    }
    const uint32_t channels = file->channels();
    if (channels < 1 || channels > 2) {
        fail(error, path, "only mono and stereo files can be played");
        return nullptr;
    }
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(std::move(file)));
}

// The other members read m_file, which works because the header declares it before them; the
// parameter is already moved from.
AudioPlayer::AudioPlayer(std::unique_ptr<ExtAudioFile> file)
    : m_file(std::move(file))
    , m_alFormat(m_file->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16)
    , m_sampleRate(static_cast<int>(m_file->fileDataFormat().sampleRate))
    , m_lengthFrames(m_file->lengthInFrames())
    , m_scratch(static_cast<size_t>(kBufferFrames) * m_file->channels())
{
    {
        Registry& registry = Registry::shared();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.players.push_back(this);
    }
    AudioSession::sharedInstance().addInterruptionListener(this);
}

AudioPlayer::~AudioPlayer()
{
    AudioSession::sharedInstance().removeInterruptionListener(this);
    {
        Registry& registry = Registry::shared();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.players.erase(std::remove(registry.players.begin(), registry.players.end(), this),
                               registry.players.end());
    }
    // The names belong to the context the player was prepared in; when it is
    // no longer current (or gone) they are left to it.
    if (hasCurrentContext()) {
        // OpenAL refuses to delete a buffer that is still attached to a source, so the queue is
        // detached before the names are deleted.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(static_cast<ALsizei>(m_allBuffers.size()), m_allBuffers.data());
        alGetError();
    }
}

bool AudioPlayer::hasCurrentContext() const
{
    return m_source != 0 && static_cast<void*>(alcGetCurrentContext()) == m_context;
}

// A second call neither refills nor moves to another context; it only tells whether the source can
// be used now. m_source is set after both source and buffers exist, so a failed call leaves it at
// 0 and can be repeated.
bool AudioPlayer::prepareToPlay()
{
    if (m_source != 0)
        return hasCurrentContext();
    ALCcontext* context = alcGetCurrentContext();
    if (context == nullptr) {
        fprintf(stderr, "Kite: AudioPlayer: no OpenAL context to play in\n");
        return false;
    }
    // Clears an error left by earlier calls in this context, which would otherwise be read as a
    // failure of alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        fprintf(stderr, "Kite: AudioPlayer: no OpenAL source left to play in\n");
        return false;
    }
    m_allBuffers.resize(kBufferCount);
    alGenBuffers(kBufferCount, m_allBuffers.data());
    if (alGetError() != AL_NO_ERROR) {
        fprintf(stderr, "Kite: AudioPlayer: no OpenAL buffers left to play with\n");
        alDeleteSources(1, &source);
        m_allBuffers.clear();
        return false;
    }
    m_context = context;
    m_source = source;
    m_freeBuffers = m_allBuffers;
    // Music is not placed in space: it stays at the listener.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(m_source, AL_GAIN, m_volume);
    fill();
    alGetError();
    return true;
}

void AudioPlayer::fill()
{
    const int channels = m_alFormat == AL_FORMAT_STEREO16 ? 2 : 1;
    while (!m_freeBuffers.empty() && !m_endOfData) {
        // With full reads, a file of 20000 frames comes as 8192, 8192 and 3616; m_readFrame then
        // equals the length, and the next round gets 0, the end of the pass.
        int64_t frames = m_readFrame < m_lengthFrames
                             ? m_file->readFrames(m_scratch.data(), std::min(kBufferFrames, m_lengthFrames - m_readFrame))
                             : 0;
        if (frames < 0) {
            fprintf(stderr, "Kite: AudioPlayer: decoding stopped early\n");
            m_endOfData = true;
            break;
        }
        if (frames == 0) {
            // End of a pass: loop again when loops remain and the pass played
            // anything (an empty file must not loop for ever).
            const bool loopAgain = m_numberOfLoops < 0 || m_passesDone < m_numberOfLoops;
            // With m_numberOfLoops at 1, the first end sees 0 < 1 and rewinds, the second sees 1 <
            // 1 and stops: two passes in all. A failed seek ends the data too.
            if (!loopAgain || m_passFrames == 0 || !m_file->seekToFrame(0)) {
                m_endOfData = true;
                break;
            }
            ++m_passesDone;
            m_passFrames = 0;
            m_readFrame = 0;
            continue;
        }
        const ALuint buffer = m_freeBuffers.back();
        m_freeBuffers.pop_back();
        // OpenAL copies the samples, so m_scratch can be reused for the next buffer at once.
        alBufferData(buffer, m_alFormat, m_scratch.data(),
                     static_cast<ALsizei>(frames * channels * sizeof(int16_t)), m_sampleRate);
        alSourceQueueBuffers(m_source, 1, &buffer);
        m_queued.push_back({buffer, m_readFrame, frames});
        m_readFrame += frames;
        m_passFrames += frames;
    }
}

// The source finishes buffers in the order they were queued, so each unqueued name is the front of
// m_queued. The two must stay in step, or currentTime() maps the offset to the wrong frames.
void AudioPlayer::reclaimPlayedBuffers()
{
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !m_queued.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        m_queued.pop_front();
        m_freeBuffers.push_back(buffer);
    }
}

// Needs the player's context to be current. It does not start the source; that is left to the
// caller. The loop count begins anew, so after a seek all extra passes are due again.
void AudioPlayer::restartAt(int64_t frame)
{
    // Rewinding (not stopping) leaves the source in its initial state, where
    // OpenAL counts none of a new queue as already played.
    alSourceRewind(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    m_freeBuffers = m_allBuffers;
    m_queued.clear();
    m_readFrame = m_file->seekToFrame(frame) ? frame : 0;
    m_passFrames = 0;
    m_passesDone = 0;
    m_endOfData = false;
    fill();
    alGetError();
}

bool AudioPlayer::play()
{
    if (!prepareToPlay())
        return false;
    fill();
    alSourcePlay(m_source);
    alGetError();
    m_playing = true;
    return true;
}

void AudioPlayer::pause()
{
    // Cleared even without the context, or update() would start the source again once that context
    // is current.
    m_playing = false;
    if (hasCurrentContext())
        alSourcePause(m_source);
}

void AudioPlayer::stop()
{
    pause();
}

double AudioPlayer::currentTime() const
{
    if (m_queued.empty() || !hasCurrentContext())
        return static_cast<double>(m_queued.empty() ? m_readFrame : m_queued.front().startFrame) / m_sampleRate;
    ALint state = AL_INITIAL;
    ALint processed = 0;
    ALint offset = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    const QueuedBuffer& last = m_queued.back();
    // A stopped source reports offset 0, so without this case the position would jump back to the
    // start of the queue.
    if (state == AL_STOPPED && processed >= static_cast<ALint>(m_queued.size()))
        return static_cast<double>(last.startFrame + last.frames) / m_sampleRate;
    // The offset counts from the start of the queue, across its buffers.
    int64_t remaining = offset;
    // Say a file of 28192 frames loops and the queue holds 8192 frames from 16384, 3616 from 24576
    // and 8192 from 0. Offset 12000 leaves 3808 after the first and 192 after the second: frame
    // 192 of the next pass.
    for (const QueuedBuffer& queued : m_queued) {
        if (remaining < queued.frames)
            return static_cast<double>(queued.startFrame + remaining) / m_sampleRate;
        remaining -= queued.frames;
    }
    return static_cast<double>(last.startFrame + last.frames) / m_sampleRate;
}

void AudioPlayer::setCurrentTime(double seconds)
{
    // NaN would pass through std::clamp and has no integer value, so it is caught first.
    const double clamped = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, duration());
    const int64_t frame = std::min(static_cast<int64_t>(clamped * m_sampleRate), m_lengthFrames);
    // Before preparation there is no queue to discard; moving the file is enough, since
    // prepareToPlay() fills from m_readFrame.
    if (m_source == 0) {
        m_readFrame = m_file->seekToFrame(frame) ? frame : m_readFrame;
        return;
    }
    if (!hasCurrentContext())
        return;
    restartAt(frame);
    if (m_playing)
        alSourcePlay(m_source);
}

double AudioPlayer::duration() const
{
    return static_cast<double>(m_lengthFrames) / m_sampleRate;
}

void AudioPlayer::setVolume(float volume)
{
    // NaN fails both comparisons and becomes 0.
    m_volume = volume > 1.0f ? 1.0f : (volume >= 0.0f ? volume : 0.0f);
    if (hasCurrentContext())
        alSourcef(m_source, AL_GAIN, m_volume);
}

void AudioPlayer::update()
{
    if (!hasCurrentContext())
        return;
    // Reclaiming comes first: it gives fill() buffers to use, and it removes played ones that
    // alSourcePlay below would otherwise play again.
    reclaimPlayedBuffers();
    fill();
    if (!m_playing)
        return;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return;
    if (!m_queued.empty()) {
        // The queue ran dry before this update: carry on.
        alSourcePlay(m_source);
        return;
    }
    // A queue still empty after fill() means the data has ended. The state is reset before the
    // delegate hears of it, so the delegate may call play() at once and start from the beginning.
    m_playing = false;
    restartAt(0);
    // Last: the delegate may release this player.
    if (m_delegate)
        m_delegate->audioPlayerDidFinishPlaying(this, true);
}

void AudioPlayer::updateAll()
{
    Registry& registry = Registry::shared();
    std::vector<AudioPlayer*> players;
    {
        // The lock covers the copy only: update() can reach a delegate that creates or releases
        // players, whose constructor and destructor take this same non-recursive mutex.
        std::lock_guard<std::mutex> lock(registry.mutex);
        players = registry.players;
    }
    // A finishing player's delegate may release other players.
    for (AudioPlayer* player : players)
        if (registry.contains(player))
            player->update();
}

void AudioPlayer::sessionInterruptionBegan()
{
    if (!m_playing)
        return;
    pause();
    // Marks only players that were playing, so one that was already paused gets no call when the
    // interruption ends.
    m_interrupted = true;
    if (m_delegate)
        m_delegate->audioPlayerBeginInterruption(this);
}

void AudioPlayer::sessionInterruptionEnded()
{
    if (!m_interrupted)
        return;
    m_interrupted = false;
    if (m_delegate)
        m_delegate->audioPlayerEndInterruption(this);
}

} // namespace kite

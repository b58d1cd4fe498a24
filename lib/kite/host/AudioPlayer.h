#pragma once
// Stands in for the platform's audio player: plays one sound file (music),
// decoded while it plays and streamed through an OpenAL source of the OpenAL
// context that is current when the player is prepared (the sound engine's).
//
// The platform player runs by itself; this one is pumped: update() (or
// updateAll() for every player) refills the source's queue and reports the
// end of playback. Call it on the main thread once per frame; the queue holds
// about 0.75 s of sound at 44.1 kHz, so frames may be late without a gap.
// Delegate calls come from update() and from the audio session's interruptions.

#include "kite/host/AudioSession.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kite {

class AudioPlayer;
class ExtAudioFile;

class AudioPlayerDelegate {
public:
    /// Playback reached the end of the last loop (the player is then stopped
    /// and back at time 0). The player may be released inside this call.
    virtual void audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully) = 0;
    /// The session was interrupted while the player played; it is paused.
    virtual void audioPlayerBeginInterruption(AudioPlayer* player) = 0;
    /// The interruption is over; the player stays paused until played.
    virtual void audioPlayerEndInterruption(AudioPlayer* player) = 0;

protected:
    ~AudioPlayerDelegate() = default;
};

class AudioPlayer final : private AudioSession::InterruptionListener {
public:
    /// A player for the file, stopped at time 0; null (with an error text and
    /// a log line) when the file cannot be decoded or has more than 2 channels.
    static std::unique_ptr<AudioPlayer> createWithContentsOfFile(const std::string& path, std::string* error);

    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Takes an OpenAL source and fills its queue; false when no OpenAL
    /// context is current or it has no source left.
    bool prepareToPlay();
    /// Starts or continues playback (preparing first when needed).
    bool play();
    void pause();
    /// Stops playback; the position is kept, so a later play continues.
    void stop();
    bool isPlaying() const { return m_playing; }

    /// Position in seconds within the file; setting it (clamped to the
    /// duration) seeks, and keeps playing when the player plays.
    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const;

    /// Volume from 0 to 1 (clamped).
    float volume() const { return m_volume; }
    void setVolume(float volume);

    /// Extra passes after the first: 0 plays once, a negative count forever.
    int64_t numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int64_t loops) { m_numberOfLoops = loops; }

    void setDelegate(AudioPlayerDelegate* delegate) { m_delegate = delegate; }
    AudioPlayerDelegate* delegate() const { return m_delegate; }

    /// Refills the queue and, when the last loop has played out, stops and
    /// tells the delegate.
    void update();
    /// update() for every live player.
    static void updateAll();

private:
    struct QueuedBuffer {
        unsigned int buffer;
        int64_t startFrame;
        int64_t frames;
    };

    explicit AudioPlayer(std::unique_ptr<ExtAudioFile> file);

    bool hasCurrentContext() const;
    void fill();
    void reclaimPlayedBuffers();
    void restartAt(int64_t frame);

    void sessionInterruptionBegan() override;
    void sessionInterruptionEnded() override;

    std::unique_ptr<ExtAudioFile> m_file;
    int m_alFormat;
    int m_sampleRate;
    int64_t m_lengthFrames;

    void* m_context = nullptr; // the ALCcontext the source belongs to
    unsigned int m_source = 0;
    std::vector<unsigned int> m_freeBuffers;
    std::vector<unsigned int> m_allBuffers;
    std::deque<QueuedBuffer> m_queued;
    std::vector<int16_t> m_scratch;

    int64_t m_readFrame = 0;       // next frame to decode
    int64_t m_passFrames = 0;      // frames decoded in the current pass
    int64_t m_passesDone = 0;      // passes decoded to their end
    bool m_endOfData = false;      // nothing more to queue

    bool m_playing = false;
    bool m_interrupted = false;
    float m_volume = 1.0f;
    int64_t m_numberOfLoops = 0;
    AudioPlayerDelegate* m_delegate = nullptr;
};

} // namespace kite

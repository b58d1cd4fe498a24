#pragma once
// Plays short sounds through OpenAL. The engine opens an OpenAL device with
// one context, generates as many sources as the device gives (at most 1000)
// and a table of buffers that grows on demand, divides the sources into
// source groups, and for each play picks a source of a group round robin
// (skipping sources locked by a CDSoundSource, and playing ones when the group
// is non-interruptible). A play returns the OpenAL source name as the sound's id.
//
// Main thread, except buffer loading, which may also run on the engine's
// loader thread: the buffer table and the sources' attached buffers are
// guarded by the buffer-load lock.

#include "kite/audio/ios/CDAudioInterruptProtocol.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kite {

class CDBufferLoadRequest;
class CDSoundSource;
class OperationQueue;

/// Sound ids that report failure: no buffer, or the engine refused to play
/// (muted), and no source could be had or OpenAL did not start it (no source).
constexpr ALuint kCDSoundMuted = 0xFEEDBAB;
constexpr ALuint kCDSoundNoSource = 0xFEEDFAC;

enum CDBufferState : int32_t { kCDBufferEmpty = 0, kCDBufferLoaded = 1, kCDBufferFailed = 2 };

/// Posted (no object) when a play fails while no OpenAL context is current.
constexpr const char* kCDN_BadAlContext = "kCDN_BadAlContext";
/// Posted (no object) on the main queue when an asynchronous load finished.
constexpr const char* kCDN_AsynchLoadComplete = "kCDN_AsynchLoadComplete";

class CDSoundEngine final : public CDAudioInterruptProtocol {
public:
    static constexpr int kMaxSources = 1000;
    static constexpr int kInitialBuffers = 64;
    static constexpr int kBufferIncrement = 16;
    /// Buffer ids from this one up are refused: the table never grows past it.
    static constexpr int kMaxBuffers = 8192;
    static constexpr float kDefaultMixerRate = 44100.0f;

    /// Opens the device the next engines play on and appends to `attributes`
    /// the context attributes that device needs (none for a real device; the
    /// render format for a loopback device). Returns null when none opens.
    using DeviceOpener = std::function<ALCdevice*(std::vector<ALCint>& attributes)>;
    /// Replaces the default device (a null opener restores it).
    static void setDeviceOpener(DeviceOpener opener);

    /// The mixer rate engines made from now on ask for (hertz).
    static void setMixerSampleRate(float rate);

    /// Opens OpenAL; functioning() tells whether that worked.
    CDSoundEngine();
    /// Waits for pending asynchronous loads, then stops every sound and
    /// frees every source, buffer, the context and the device.
    ~CDSoundEngine() override;
    CDSoundEngine(const CDSoundEngine&) = delete;
    CDSoundEngine& operator=(const CDSoundEngine&) = delete;

    /// Plays the buffer on a source of the group; the source name, or
    /// kCDSoundMuted / kCDSoundNoSource. Pitch, pan and gain go to OpenAL as given.
    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    /// A source of the group to keep, attached to the buffer; its slot stays
    /// locked until it is released. Null when none can be had.
    std::shared_ptr<CDSoundSource> soundSourceForSound(int soundId, int sourceGroupId);

    /// By OpenAL source name (a sound id); errors are cleared, not reported.
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    /// Plays the source again only when it is paused.
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    /// Replaces the source groups: group i gets counts[i] sources, taken in
    /// order from source 0. Stops every sound first. Counts that are negative
    /// or add up to more than sourceTotal() are refused with a log line and
    /// the groups stay as they were.
    void defineSourceGroups(const std::vector<int>& counts);
    uint64_t sourceGroupTotal() const { return m_sourceGroups.size(); }
    void setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible);
    /// Note the sense: true blocks the group (and stops its sounds), false
    /// lets it play again.
    void setSourceGroupEnabled(int sourceGroupId, bool blocked);
    /// The blocked flag (false for an invalid id).
    bool sourceGroupEnabled(int sourceGroupId) const;

    /// Decodes the file and loads it into the buffer id; false when the file
    /// cannot be read (the entry is then marked failed).
    bool loadBuffer(int soundId, const std::string& filePath);
    /// OpenAL copies the data; the caller keeps it. Grows the table in steps
    /// of 16 when the id is beyond it.
    bool loadBufferFromData(int soundId, const void* data, ALenum format, ALsizei size, ALsizei frequency);
    /// Loads the requests in order on the engine's loader thread; the progress
    /// goes from 0 to 1, then kCDN_AsynchLoadComplete is posted on the main queue.
    void loadBuffersAsynchronously(std::vector<CDBufferLoadRequest> requests);
    /// Detaches the buffer from every source and makes its entry empty.
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId);
    /// -1 when the id holds no loaded buffer.
    float bufferDurationInSeconds(int soundId);
    ALsizei bufferSizeInBytes(int soundId);
    ALsizei bufferFrequencyInHertz(int soundId);
    /// Entries in the buffer table.
    int bufferTotal();

    /// The listener gain; while muted (or with no current context) the gain
    /// to restore.
    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const override { return m_mute; }
    void setMute(bool muted) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

    ALCcontext* openALContext() const { return m_context; }
    ALenum lastErrorCode() const { return m_lastErrorCode; }
    bool functioning() const { return m_functioning; }
    bool getGainWorks() const { return m_getGainWorks; }
    int sourceTotal() const { return m_sourceTotal; }
    float asynchLoadProgress() const { return m_asynchLoadProgress; }
    void setAsynchLoadProgress(float progress) { m_asynchLoadProgress = progress; }

    // For CDSoundSource.
    bool _soundSourceAttachToBuffer(CDSoundSource* source, int soundId);
    void _soundSourcePreRelease(CDSoundSource* source);

private:
    struct BufferInfo {
        ALuint bufferId = 0;
        CDBufferState state = kCDBufferFailed;
        ALenum format = 0;
        ALsizei sizeInBytes = 0;
        ALsizei frequencyInHertz = 0;
    };
    struct SourceInfo {
        bool usable = false;
        ALuint sourceId = 0;
        ALuint attachedBufferId = 0;
    };
    // A slot holds (index into the source table) × 2, plus 1 while locked.
    struct SourceGroup {
        int startIndex = 0;
        int currentIndex = 0;
        bool blocked = false;
        bool nonInterruptible = false;
        std::vector<int> slots;
    };

    bool _initOpenAL();
    void _generateSources();
    void _generateBuffers(int firstIndex, int lastIndex);
    bool _resizeBuffers(int increment);
    void _testGetGain();
    void _setUpSourceGroups(const std::vector<int>& counts);
    int _getSourceIndexForSourceGroup(int sourceGroupId);
    void _lockSource(int sourceIndex, bool lock);

    bool isValidGroup(int sourceGroupId) const;
    bool isLoaded(int soundId) const;
    ALuint startSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop,
                      bool* playFailed);
    void recordError();

    std::vector<BufferInfo> m_buffers;
    std::vector<SourceInfo> m_sources;
    std::vector<SourceGroup> m_sourceGroups;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    float m_preMuteGain = 1.0f;
    mutable std::recursive_mutex m_bufferLock;
    bool m_mute = false;
    bool m_enabled = false;
    std::atomic<ALenum> m_lastErrorCode{AL_NO_ERROR};
    bool m_functioning = false;
    std::atomic<float> m_asynchLoadProgress{0.0f};
    bool m_getGainWorks = false;
    int m_sourceTotal = 0;
    std::unique_ptr<OperationQueue> m_loadQueue;
};

} // namespace kite

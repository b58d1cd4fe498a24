#pragma once
// One OpenAL source of the sound engine that a caller keeps: attach a buffer
// (setSoundId), play, pause, rewind and stop it, change its pitch, pan, gain
// and looping while it plays. While it exists, the engine's slot for the
// source stays locked, so the engine's playSound never takes it.
//
// Made by CDSoundEngine::soundSourceForSound. Must not outlive its engine:
// its release unlocks the slot through the engine (the sound plays on).
// Main thread only.

#include "kite/audio/ios/CDAudioInterruptProtocol.h"
#include "kite/audio/ios/CDAudioTransportProtocol.h"

#include <AL/al.h>

namespace kite {

class CDSoundEngine;

class CDSoundSource final : public CDAudioInterruptProtocol, public CDAudioTransportProtocol {
public:
    ~CDSoundSource() override;
    CDSoundSource(const CDSoundSource&) = delete;
    CDSoundSource& operator=(const CDSoundSource&) = delete;

    float pitch() const;
    void setPitch(float pitch);
    /// While muted, the gain to restore (OpenAL plays at 0).
    float gain() const;
    void setGain(float gain);
    /// The x of the source's position (-1 left to 1 right for mono sounds).
    float pan() const;
    void setPan(float pan);
    bool looping() const;
    void setLooping(bool looping);

    /// The buffer id last attached (0 at first).
    int soundId() const { return m_soundId; }
    /// Stops the source and attaches the buffer; the id changes only when that works.
    void setSoundId(int soundId);

    bool isPlaying() const;
    float durationInSeconds() const;
    /// The OpenAL error after the last OpenAL call.
    ALenum lastError() const { return m_lastError; }
    ALuint sourceId() const { return m_sourceId; }
    unsigned int sourceIndex() const { return m_sourceIndex; }

    /// Refused (false, no OpenAL call) while disabled.
    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    bool mute() const override { return m_mute; }
    void setMute(bool muted) override;
    bool enabled() const override { return m_enabled; }
    /// Disabling stops the source.
    void setEnabled(bool enabled) override;

private:
    friend class CDSoundEngine;
    CDSoundSource(ALuint sourceId, unsigned int sourceIndex, CDSoundEngine* engine);

    bool succeeded() const;

    mutable ALenum m_lastError = AL_NO_ERROR;
    ALuint m_sourceId;
    unsigned int m_sourceIndex;
    CDSoundEngine* m_engine;
    int m_soundId = 0;
    float m_preMuteGain = 1.0f;
    bool m_enabled = true;
    bool m_mute = false;
};

} // namespace kite

/*
 * Controls one OpenAL source that the engine has set aside for its holder. Properties are read
 * from and written to OpenAL directly, and each call records its error through succeeded().
 * Attaching a buffer goes through the engine, which keeps track of the buffers in use. The engine
 * must outlive this object, because the destructor calls it to unlock the slot.
 */
#include "kite/audio/ios/CDSoundSource.h"

#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/host/NotificationCenter.h"

#include <AL/alc.h>

namespace kite {

CDSoundSource::CDSoundSource(ALuint sourceId, unsigned int sourceIndex, CDSoundEngine* engine)
    : m_sourceId(sourceId)
    , m_sourceIndex(sourceIndex)
    , m_engine(engine)
{
    m_preMuteGain = gain();
}

CDSoundSource::~CDSoundSource()
{
    m_engine->_soundSourcePreRelease(this);
}

// Reading the error clears it, so each result covers only the calls since the last check.
bool CDSoundSource::succeeded() const
{
    m_lastError = alGetError();
    return m_lastError == AL_NO_ERROR;
}

float CDSoundSource::pitch() const
{
    ALfloat value = 0.0f;
    alGetSourcef(m_sourceId, AL_PITCH, &value);
    succeeded();
    return value;
}

void CDSoundSource::setPitch(float pitch)
{
    alSourcef(m_sourceId, AL_PITCH, pitch);
    succeeded();
}

float CDSoundSource::gain() const
{
    if (m_mute)
        return m_preMuteGain;
    ALfloat value = 0.0f;
    alGetSourcef(m_sourceId, AL_GAIN, &value);
    succeeded();
    return value;
}

void CDSoundSource::setGain(float gain)
{
    // While muted the new gain is only remembered, and the source stays silent.
    if (m_mute) {
        m_preMuteGain = gain;
        return;
    }
    alSourcef(m_sourceId, AL_GAIN, gain);
    succeeded();
}

float CDSoundSource::pan() const
{
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    alGetSourcefv(m_sourceId, AL_POSITION, position);
    succeeded();
    return position[0];
}

void CDSoundSource::setPan(float pan)
{
    const ALfloat position[3] = {pan, 0.0f, 0.0f};
    alSourcefv(m_sourceId, AL_POSITION, position);
    succeeded();
}

bool CDSoundSource::looping() const
{
    ALfloat value = 0.0f;
    alGetSourcef(m_sourceId, AL_LOOPING, &value);
    return succeeded() && value != 0.0f;
}

void CDSoundSource::setLooping(bool looping)
{
    alSourcei(m_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    succeeded();
}

// The engine updates m_soundId itself, and only if the attachment succeeds.
void CDSoundSource::setSoundId(int soundId)
{
    m_engine->_soundSourceAttachToBuffer(this, soundId);
}

bool CDSoundSource::isPlaying() const
{
    ALint state = AL_INITIAL;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    succeeded();
    return state == AL_PLAYING;
}

float CDSoundSource::durationInSeconds() const
{
    return m_engine->bufferDurationInSeconds(m_soundId);
}

bool CDSoundSource::play()
{
    if (!m_enabled)
        return false;
    alSourcePlay(m_sourceId);
    if (succeeded())
        return true;
    // Posted only when the missing context may explain the failure, so other errors are reported
    // by the return value alone.
    if (alcGetCurrentContext() == nullptr)
        NotificationCenter::defaultCenter().postNotification(kCDN_BadAlContext);
    return false;
}

bool CDSoundSource::pause()
{
    alSourcePause(m_sourceId);
    return succeeded();
}

bool CDSoundSource::stop()
{
    alSourceStop(m_sourceId);
    return succeeded();
}

bool CDSoundSource::rewind()
{
    alSourceRewind(m_sourceId);
    return succeeded();
}

// The order matters, since setGain reaches OpenAL only while m_mute is false. Muting at 0.8 stores
// 0.8, writes 0 and then sets the flag; unmuting clears the flag before writing the stored gain.
void CDSoundSource::setMute(bool muted)
{
    if (muted == m_mute)
        return;
    if (muted) {
        m_preMuteGain = gain();
        setGain(0.0f);
        m_mute = true;
    } else {
        m_mute = false;
        setGain(m_preMuteGain);
    }
}

// Disabling stops the source and makes play() return false; enabling does not resume it.
void CDSoundSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        stop();
}

} // namespace kite

/*
 * Wraps one platform player and the settings that outlive it: volume and loops are stored here and
 * applied to each player that load creates. Transport calls pass to the player if there is one and
 * keep the paused flag, which the manager reads before resuming the music. Finish events go on to
 * the delegate.
 */
#include "kite/audio/ios/CDLongAudioSource.h"

#include "kite/audio/ios/CDAudioManager.h"
#include "kite/audio/ios/CDLongAudioSourceDelegate.h"
#include "kite/audio/ios/CDUtilities.h"

namespace kite {

CDLongAudioSource::CDLongAudioSource() = default;

CDLongAudioSource::~CDLongAudioSource() = default;

void CDLongAudioSource::load(const std::string& filePath)
{
    if (m_state == kCDLongAudioLoaded && filePath == m_filePath) {
        pause();
        // Also clears the paused flag that pause() just set, so the reloaded file does not count
        // as paused.
        rewind();
    } else {
        m_player.reset();
        m_filePath = filePath;
        m_player = AudioPlayer::createWithContentsOfFile(CDUtilities::fullPathFromRelativePath(filePath), nullptr);
        if (m_player) {
            m_player->prepareToPlay();
            m_player->setDelegate(this);
            if (m_delegate)
                m_delegate->cdAudioSourceFileDidChange(this);
        }
    }
    if (m_player) {
        // The stored volume, also while muted.
        m_player->setVolume(m_volume);
        m_player->setNumberOfLoops(m_numberOfLoops);
    }
    m_state = kCDLongAudioLoaded;
}

void CDLongAudioSource::play()
{
    if (!m_enabled)
        return;
    // A channel started by hand is no longer waiting for the application to become active.
    m_systemPaused = false;
    m_paused = false;
    if (m_player)
        m_player->play();
}

void CDLongAudioSource::stop()
{
    // Unlike pause(), this leaves nothing for the manager's resumeBackgroundMusic to pick up.
    m_paused = false;
    if (m_player)
        m_player->stop();
}

void CDLongAudioSource::pause()
{
    m_paused = true;
    if (m_player)
        m_player->pause();
}

void CDLongAudioSource::rewind()
{
    m_paused = false;
    if (m_player)
        m_player->setCurrentTime(0.0);
}

void CDLongAudioSource::resume()
{
    m_paused = false;
    if (m_player)
        m_player->play();
}

bool CDLongAudioSource::isPlaying() const
{
    return m_state != kCDLongAudioInitial && m_player && m_player->isPlaying();
}

void CDLongAudioSource::setVolume(float volume)
{
    m_volume = volume;
    if (m_state == kCDLongAudioLoaded && !m_mute && m_player)
        m_player->setVolume(volume);
}

void CDLongAudioSource::setNumberOfLoops(int64_t loops)
{
    if (m_player)
        m_player->setNumberOfLoops(loops);
    m_numberOfLoops = loops;
}

void CDLongAudioSource::setMute(bool muted)
{
    if (muted == m_mute)
        return;
    if (m_player)
        m_player->setVolume(muted ? 0.0f : m_volume);
    m_mute = muted;
}

void CDLongAudioSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // The order matters: rewind() clears the paused flag, and resume() does not check
        // m_enabled, so a flag left set would let resumeBackgroundMusic start a disabled channel.
        pause();
        rewind();
    }
}

void CDLongAudioSource::audioPlayerDidFinishPlaying(AudioPlayer* /*player*/, bool /*successfully*/)
{
    if (m_delegate)
        m_delegate->cdAudioSourceDidFinishPlaying(this);
}

void CDLongAudioSource::audioPlayerBeginInterruption(AudioPlayer* /*player*/) {}

void CDLongAudioSource::audioPlayerEndInterruption(AudioPlayer* player)
{
    // The mode's music gate applies to the background channel only; the other channel plays on
    // regardless.
    if (m_backgroundMusic && !CDAudioManager::sharedManager()->willPlayBackgroundMusic())
        return;
    player->play();
}

} // namespace kite

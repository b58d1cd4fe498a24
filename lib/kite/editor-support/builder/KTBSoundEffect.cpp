/*
 * An instant action that hands a stored file name to the shared audio engine when update() runs.
 * create() and copyWithZone() both fill the object through initWithSoundFile(), so a new field has
 * to be added there and to both calls, or copies will lose it.
 */
#include "kite/editor-support/builder/KTBSoundEffect.h"

#include "kite/audio/SimpleAudioEngine.h"

namespace kite::extension {

KTBSoundEffect* KTBSoundEffect::create(const std::string& soundFile, float fPitch, float fPan, float fGain)
{
    auto* pAction = new KTBSoundEffect();
    return ktAutoreleasedIf(pAction, pAction->initWithSoundFile(soundFile, fPitch, fPan, fGain));
}

bool KTBSoundEffect::initWithSoundFile(const std::string& soundFile, float fPitch, float fPan, float fGain)
{
    m_strSoundFile = soundFile;
    m_fPitch = fPitch;
    m_fPan = fPan;
    m_fGain = fGain;
    return true;
}

KTObject* KTBSoundEffect::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTBSoundEffect> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    copy->initWithSoundFile(m_strSoundFile, m_fPitch, m_fPan, m_fGain);
    return copy.get();
}

void KTBSoundEffect::update(float)
{
    // The false argument asks for no looping; the sound then plays on independently of this
    // action.
    KiteSound::SimpleAudioEngine::sharedEngine()->playEffect(m_strSoundFile.c_str(), false);
}

} // namespace kite::extension

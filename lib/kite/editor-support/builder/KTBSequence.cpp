/*
 * Manages the references a sequence holds on its two optional channels, from the setters to the
 * destructor.
 */
#include "kite/editor-support/builder/KTBSequence.h"

#include "kite/editor-support/builder/KTBSequenceProperty.h"

namespace kite::extension {

KTBSequence::~KTBSequence()
{
    // A channel that was never set is still null here, so each is checked separately.
    if (m_pCallbackChannel != nullptr)
        m_pCallbackChannel->release();
    if (m_pSoundChannel != nullptr)
        m_pSoundChannel->release();
}

void KTBSequence::setCallbackChannel(KTBSequenceProperty* pChannel)
{
    ktAssignRetained(m_pCallbackChannel, pChannel);
}

void KTBSequence::setSoundChannel(KTBSequenceProperty* pChannel)
{
    ktAssignRetained(m_pSoundChannel, pChannel);
}

} // namespace kite::extension

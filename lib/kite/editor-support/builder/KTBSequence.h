#pragma once
// One named timeline of a document: its length, its id, the sequence that
// follows it, and its callback and sound channels.

#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite::extension {

class KTBSequenceProperty;

class KTBSequence : public KTObject
{
public:
    KTBSequence() = default;
    /// Releases the channels.
    ~KTBSequence() override;

    /// Seconds.
    float getDuration() const { return m_fDuration; }
    void setDuration(float fDuration) { m_fDuration = fDuration; }
    const char* getName() const { return m_strName.c_str(); }
    void setName(const char* pName) { m_strName = pName != nullptr ? pName : ""; }
    int getSequenceId() const { return m_nSequenceId; }
    void setSequenceId(int nSequenceId) { m_nSequenceId = nSequenceId; }
    /// The sequence run when this one completes; -1 for none.
    int getChainedSequenceId() const { return m_nChainedSequenceId; }
    void setChainedSequenceId(int nChainedSequenceId) { m_nChainedSequenceId = nChainedSequenceId; }
    /// Null when the sequence has no callback keyframes.
    KTBSequenceProperty* getCallbackChannel() const { return m_pCallbackChannel; }
    /// Retains the new channel, releases the old one.
    void setCallbackChannel(KTBSequenceProperty* pChannel);
    /// Null when the sequence has no sound keyframes.
    KTBSequenceProperty* getSoundChannel() const { return m_pSoundChannel; }
    void setSoundChannel(KTBSequenceProperty* pChannel);

private:
    float m_fDuration = 0.0f;
    std::string m_strName;
    int m_nSequenceId = 0;
    int m_nChainedSequenceId = 0;
    KTBSequenceProperty* m_pCallbackChannel = nullptr;
    KTBSequenceProperty* m_pSoundChannel = nullptr;
};

} // namespace kite::extension

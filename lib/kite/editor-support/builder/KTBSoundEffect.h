#pragma once
// Plays a sound effect once through the audio engine (a sound keyframe).
// Pitch, pan and gain are kept as the document gave them; the engine's
// effect player takes none of them.

#include "kite/core/actions/KTActionInstant.h"

#include <string>

namespace kite::extension {

class KTBSoundEffect : public KTActionInstant
{
public:
    /// Autoreleased.
    static KTBSoundEffect* create(const std::string& soundFile, float fPitch, float fPan, float fGain);

    bool initWithSoundFile(const std::string& soundFile, float fPitch, float fPan, float fGain);
    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    std::string m_strSoundFile;
    float m_fPitch = 1.0f;
    float m_fPan = 0.0f;
    float m_fGain = 1.0f;
};

} // namespace kite::extension

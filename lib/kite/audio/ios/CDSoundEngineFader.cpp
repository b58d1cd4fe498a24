/*
 * Each fade step goes through setMasterGain, so while the engine is muted it changes only the gain
 * kept for unmuting. The stop hook halts every source, whichever group it belongs to.
 */
#include "kite/audio/ios/CDSoundEngineFader.h"

#include "kite/audio/ios/CDSoundEngine.h"

namespace kite {

CDSoundEngineFader::CDSoundEngineFader(std::shared_ptr<CDSoundEngine> target, CDInterpolationType type, float startValue, float endValue)
    : CDPropertyModifier(std::move(target), type, startValue, endValue)
{
}

void CDSoundEngineFader::_setTargetProperty(float value)
{
    target<CDSoundEngine>()->setMasterGain(value);
}

float CDSoundEngineFader::_getTargetProperty() const
{
    return target<CDSoundEngine>()->masterGain();
}

void CDSoundEngineFader::_stopTarget()
{
    target<CDSoundEngine>()->stopAllSounds();
}

} // namespace kite

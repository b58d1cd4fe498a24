/*
 * Maps the value that CDPropertyModifier works with onto a sound source's pitch. Reading, writing
 * and stopping all go to the one CDSoundSource given to the constructor, so the typed target
 * access holds.
 */
#include "kite/audio/ios/CDSoundSourcePitchBender.h"

#include "kite/audio/ios/CDSoundSource.h"

namespace kite {

CDSoundSourcePitchBender::CDSoundSourcePitchBender(std::shared_ptr<CDSoundSource> target, CDInterpolationType type, float startValue, float endValue)
    : CDPropertyModifier(std::move(target), type, startValue, endValue)
{
}

void CDSoundSourcePitchBender::_setTargetProperty(float value)
{
    target<CDSoundSource>()->setPitch(value);
}

float CDSoundSourcePitchBender::_getTargetProperty() const
{
    return target<CDSoundSource>()->pitch();
}

void CDSoundSourcePitchBender::_stopTarget()
{
    target<CDSoundSource>()->stop();
}

} // namespace kite

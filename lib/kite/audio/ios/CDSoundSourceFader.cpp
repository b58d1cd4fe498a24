/*
 * Maps the value that CDPropertyModifier works with onto a sound source's gain. The constructor
 * accepts only a CDSoundSource, which is why each hook can ask for the target as that type.
 */
#include "kite/audio/ios/CDSoundSourceFader.h"

#include "kite/audio/ios/CDSoundSource.h"

namespace kite {

CDSoundSourceFader::CDSoundSourceFader(std::shared_ptr<CDSoundSource> target, CDInterpolationType type, float startValue, float endValue)
    : CDPropertyModifier(std::move(target), type, startValue, endValue)
{
}

void CDSoundSourceFader::_setTargetProperty(float value)
{
    target<CDSoundSource>()->setGain(value);
}

float CDSoundSourceFader::_getTargetProperty() const
{
    // While the source is muted this reads the gain to be restored, not the 0 that OpenAL plays
    // at.
    return target<CDSoundSource>()->gain();
}

void CDSoundSourceFader::_stopTarget()
{
    target<CDSoundSource>()->stop();
}

} // namespace kite

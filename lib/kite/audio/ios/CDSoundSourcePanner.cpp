/*
 * Maps the value that CDPropertyModifier works with onto a sound source's pan, the x of its
 * position. The hooks rely on the constructor taking no target type but CDSoundSource.
 */
#include "kite/audio/ios/CDSoundSourcePanner.h"

#include "kite/audio/ios/CDSoundSource.h"

namespace kite {

CDSoundSourcePanner::CDSoundSourcePanner(std::shared_ptr<CDSoundSource> target, CDInterpolationType type, float startValue, float endValue)
    : CDPropertyModifier(std::move(target), type, startValue, endValue)
{
}

void CDSoundSourcePanner::_setTargetProperty(float value)
{
    // -1 is left and 1 is right, for mono sounds.
    target<CDSoundSource>()->setPan(value);
}

float CDSoundSourcePanner::_getTargetProperty() const
{
    return target<CDSoundSource>()->pan();
}

void CDSoundSourcePanner::_stopTarget()
{
    target<CDSoundSource>()->stop();
}

} // namespace kite

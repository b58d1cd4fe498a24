/*
 * Adapts the generic property fade to a channel's volume by supplying the hooks that set, read and
 * end it.
 */
#include "kite/audio/ios/CDLongAudioSourceFader.h"

#include "kite/audio/ios/CDLongAudioSource.h"

namespace kite {

CDLongAudioSourceFader::CDLongAudioSourceFader(std::shared_ptr<CDLongAudioSource> target, CDInterpolationType type, float startValue, float endValue)
    : CDPropertyModifier(std::move(target), type, startValue, endValue)
{
}

void CDLongAudioSourceFader::_setTargetProperty(float value)
{
    target<CDLongAudioSource>()->setVolume(value);
}

float CDLongAudioSourceFader::_getTargetProperty() const
{
    return target<CDLongAudioSource>()->volume();
}

void CDLongAudioSourceFader::_stopTarget()
{
    // pause() sets the channel's paused flag, where stop() would clear it.
    target<CDLongAudioSource>()->pause();
}

} // namespace kite

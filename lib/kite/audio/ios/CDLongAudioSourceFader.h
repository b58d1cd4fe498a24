#pragma once
// Fades a long-audio channel's volume; pauses the channel (it can be resumed) at
// the end when asked to.

#include "kite/audio/ios/CDPropertyModifier.h"

namespace kite {

class CDLongAudioSource;

class CDLongAudioSourceFader final : public CDPropertyModifier {
public:
    CDLongAudioSourceFader(std::shared_ptr<CDLongAudioSource> target, CDInterpolationType type, float startValue, float endValue);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() const override;
    void _stopTarget() override;
};

} // namespace kite

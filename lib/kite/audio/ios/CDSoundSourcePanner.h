#pragma once
// Fades the pan of a sound source; stops the source at the end when asked to.

#include "kite/audio/ios/CDPropertyModifier.h"

namespace kite {

class CDSoundSource;

class CDSoundSourcePanner final : public CDPropertyModifier {
public:
    CDSoundSourcePanner(std::shared_ptr<CDSoundSource> target, CDInterpolationType type, float startValue, float endValue);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() const override;
    void _stopTarget() override;
};

} // namespace kite

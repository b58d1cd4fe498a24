#pragma once
// Fades the sound engine's master gain; stops every sound at the end when asked to.

#include "kite/audio/ios/CDPropertyModifier.h"

namespace kite {

class CDSoundEngine;

class CDSoundEngineFader final : public CDPropertyModifier {
public:
    CDSoundEngineFader(std::shared_ptr<CDSoundEngine> target, CDInterpolationType type, float startValue, float endValue);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() const override;
    void _stopTarget() override;
};

} // namespace kite

#pragma once
// Fades the pitch of a sound source; stops the source at the end when asked to.

#include "kite/audio/ios/CDPropertyModifier.h"

namespace kite {

class CDSoundSource;

class CDSoundSourcePitchBender final : public CDPropertyModifier {
public:
    CDSoundSourcePitchBender(std::shared_ptr<CDSoundSource> target, CDInterpolationType type, float startValue, float endValue);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() const override;
    void _stopTarget() override;
};

} // namespace kite

#pragma once
// Blurs along x with 9 taps one step of radius / resolution apart (weights
// 0.16 at the centre, then 0.15, 0.12, 0.09, 0.05 each side), times the
// sprite's colour and opacity; the resolution is 800, 1024 once initSprite ran.
// The program is built by setParameter (and so by create with a radius).

#include "kite/external/extra/filters/KTBlurBaseFilter.h"

namespace kite::extension {

class KTGaussianHBlurFilter : public KTBlurBaseFilter
{
public:
    /// Autoreleased, radius 0.1; no program yet.
    static KTGaussianHBlurFilter* create();
    /// Autoreleased, with setParameter(radius).
    static KTGaussianHBlurFilter* create(float radius);

    KTGaussianHBlurFilter();
};

} // namespace kite::extension

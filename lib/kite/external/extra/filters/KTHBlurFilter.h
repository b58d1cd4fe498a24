#pragma once
// Blurs along x with 15 Gaussian taps spread over [-radius, +radius] (texture
// coordinates).
// The program is built by setParameter (and so by create with a radius).

#include "kite/external/extra/filters/KTBlurBaseFilter.h"

namespace kite::extension {

class KTHBlurFilter : public KTBlurBaseFilter
{
public:
    /// Autoreleased, radius 0.1; no program yet.
    static KTHBlurFilter* create();
    /// Autoreleased, with setParameter(radius).
    static KTHBlurFilter* create(float radius);

    KTHBlurFilter();
};

} // namespace kite::extension

#pragma once
// Blurs along y with 15 Gaussian taps spread over [-radius, +radius] (texture
// coordinates).
// The program is built by setParameter (and so by create with a radius).

#include "kite/external/extra/filters/KTBlurBaseFilter.h"

namespace kite::extension {

class KTVBlurFilter : public KTBlurBaseFilter
{
public:
    /// Autoreleased, radius 0.1; no program yet.
    static KTVBlurFilter* create();
    /// Autoreleased, with setParameter(radius).
    static KTVBlurFilter* create(float radius);

    KTVBlurFilter();
};

} // namespace kite::extension

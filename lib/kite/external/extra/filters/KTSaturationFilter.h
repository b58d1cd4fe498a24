#pragma once
// Mixes the colour with its luminance: 0 grey, 1 unchanged, up to 2 more saturated.
// The program is built by setParameter (and so by create with a value).

#include "kite/external/extra/filters/KTSingleFloatParamFilter.h"

namespace kite::extension {

class KTSaturationFilter : public KTSingleFloatParamFilter
{
public:
    /// Autoreleased, with the default 1.0; no program yet.
    static KTSaturationFilter* create();
    /// Autoreleased, with setParameter(param).
    static KTSaturationFilter* create(float param);

    KTSaturationFilter();

    /// Clamped to [0.0, 2.0].
    void setParameter(float param) override;
};

} // namespace kite::extension

#pragma once
// Raises each colour channel to the power of the gamma (0 to 3).
// The program is built by setParameter (and so by create with a value).

#include "kite/external/extra/filters/KTSingleFloatParamFilter.h"

namespace kite::extension {

class KTGammaFilter : public KTSingleFloatParamFilter
{
public:
    /// Autoreleased, with the default 1.0; no program yet.
    static KTGammaFilter* create();
    /// Autoreleased, with setParameter(param).
    static KTGammaFilter* create(float param);

    KTGammaFilter();

    /// Clamped to [0.0, 3.0].
    void setParameter(float param) override;
};

} // namespace kite::extension

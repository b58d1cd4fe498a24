#pragma once
// Scales each colour channel's distance from mid grey by the contrast (0 to 4).
// The program is built by setParameter (and so by create with a value).

#include "kite/external/extra/filters/KTSingleFloatParamFilter.h"

namespace kite::extension {

class KTContrastFilter : public KTSingleFloatParamFilter
{
public:
    /// Autoreleased, with the default 1.0; no program yet.
    static KTContrastFilter* create();
    /// Autoreleased, with setParameter(param).
    static KTContrastFilter* create(float param);

    KTContrastFilter();

    /// Clamped to [0.0, 4.0].
    void setParameter(float param) override;
};

} // namespace kite::extension

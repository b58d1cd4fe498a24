#pragma once
// Adds the brightness (-1 to 1) to each colour channel.
// The program is built by setParameter (and so by create with a value).

#include "kite/external/extra/filters/KTSingleFloatParamFilter.h"

namespace kite::extension {

class KTBrightnessFilter : public KTSingleFloatParamFilter
{
public:
    /// Autoreleased, with the default 0.0; no program yet.
    static KTBrightnessFilter* create();
    /// Autoreleased, with setParameter(param).
    static KTBrightnessFilter* create(float param);

    KTBrightnessFilter();

    /// Clamped to [-1.0, 1.0].
    void setParameter(float param) override;
};

} // namespace kite::extension

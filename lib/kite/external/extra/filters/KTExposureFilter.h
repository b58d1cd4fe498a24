#pragma once
// Multiplies the colour by 2 to the power of the exposure (-10 to 10).
// The program is built by setParameter (and so by create with a value).

#include "kite/external/extra/filters/KTSingleFloatParamFilter.h"

namespace kite::extension {

class KTExposureFilter : public KTSingleFloatParamFilter
{
public:
    /// Autoreleased, with the default 0.0; no program yet.
    static KTExposureFilter* create();
    /// Autoreleased, with setParameter(param).
    static KTExposureFilter* create(float param);

    KTExposureFilter();

    /// Clamped to [-10.0, 10.0].
    void setParameter(float param) override;
};

} // namespace kite::extension

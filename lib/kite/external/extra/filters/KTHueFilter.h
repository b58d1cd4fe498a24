#pragma once
// Rotates the hue (a rotation of the YIQ chroma). The parameter is given in
// degrees and kept in radians. The program is built by setParameter (and so
// by create with a value).

#include "kite/external/extra/filters/KTSingleFloatParamFilter.h"

namespace kite::extension {

class KTHueFilter : public KTSingleFloatParamFilter
{
public:
    /// Autoreleased, no rotation; no program yet.
    static KTHueFilter* create();
    /// Autoreleased, with setParameter(degrees).
    static KTHueFilter* create(float degrees);

    KTHueFilter();

    /// Degrees, reduced by the floating remainder of 360 (the sign follows
    /// the value), stored in radians.
    void setParameter(float degrees) override;
};

} // namespace kite::extension

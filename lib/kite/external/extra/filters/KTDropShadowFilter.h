#pragma once
// A sepia vignette centred on the area of `resolution` pixels from the
// window's origin; the result is always opaque. initSprite takes the
// sprite's size in pixels as that area and builds the program; the filter
// has no parameter.

#include "kite/external/extra/filters/KTFilter.h"

namespace kite::extension {

class KTDropShadowFilter : public KTFilter
{
public:
    /// Autoreleased; no program yet.
    static KTDropShadowFilter* create();
    /// The same: the number is ignored.
    static KTDropShadowFilter* create(float param);

    KTDropShadowFilter();

    /// Does nothing.
    void setParameter(float param);
    void initSprite(KTFilteredSprite* sprite) override;

protected:
    /// u_resolution.
    void setUniforms(KTGLProgram* program) override;

private:
    float m_resolution[2] = {0.0f, 0.0f};
};

} // namespace kite::extension

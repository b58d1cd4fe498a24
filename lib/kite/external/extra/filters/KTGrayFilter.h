#pragma once
// Turns the image grey: g = dot(texel, weights), drawn as (g, g, g, alpha)
// times the sprite's colour and opacity. The program is built at creation.

#include "kite/external/extra/filters/KTFilter.h"

namespace kite::extension {

class KTGrayFilter : public KTFilter
{
public:
    /// Autoreleased, weights (0.299, 0.587, 0.114, 0.0).
    static KTGrayFilter* create();
    /// Autoreleased, with setParameter(r, g, b, a).
    static KTGrayFilter* create(float r, float g, float b, float a);

    KTGrayFilter();

    /// The weights of the red, green, blue and alpha channels, unclamped.
    void setParameter(float r, float g, float b, float a);

protected:
    /// u_grayParam, one vec4.
    void setUniforms(KTGLProgram* program) override;

private:
    float m_weights[4] = {0.299f, 0.587f, 0.114f, 0.0f};
};

} // namespace kite::extension

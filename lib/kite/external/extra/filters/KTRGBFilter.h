#pragma once
// Multiplies the red, green and blue channels by three factors (1, 1, 1
// until set; unclamped). The program is built by the three-number forms.

#include "kite/external/extra/filters/KTFilter.h"

namespace kite::extension {

class KTRGBFilter : public KTFilter
{
public:
    /// Autoreleased, factors 1; no program yet.
    static KTRGBFilter* create();
    /// Autoreleased, with setParameter(red, green, blue).
    static KTRGBFilter* create(float red, float green, float blue);

    KTRGBFilter();

    void setParameter(float red, float green, float blue);

protected:
    void setUniforms(KTGLProgram* program) override;

private:
    float m_red = 1.0f;
    float m_green = 1.0f;
    float m_blue = 1.0f;
};

} // namespace kite::extension

#pragma once
// Blurs along a direction (degrees, counter-clockwise from +x): nine taps
// one texel step apart, the step being size / the sprite's content width
// along the direction (both components divided by the width). initSprite
// computes the step and builds the program; a later change of size or
// angle shows after the next initSprite.

#include "kite/external/extra/filters/KTFilter.h"

namespace kite::extension {

class KTMotionBlurFilter : public KTFilter
{
public:
    /// Autoreleased, size 1, angle 0; no program yet.
    static KTMotionBlurFilter* create();
    /// Autoreleased, with setParameter(blurSize, angle).
    static KTMotionBlurFilter* create(float blurSize, float angle);

    KTMotionBlurFilter();

    /// A negative size becomes 0.
    void setParameter(float blurSize, float angle);
    void initSprite(KTFilteredSprite* sprite) override;

protected:
    /// u_directionalTexelStep.
    void setUniforms(KTGLProgram* program) override;

private:
    float m_blurSize = 1.0f;
    float m_blurAngle = 0.0f;
    float m_texelStep[2] = {0.0f, 0.0f};
};

} // namespace kite::extension

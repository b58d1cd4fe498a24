#pragma once
// Blurs towards a centre (texture coordinates): nine taps along the line to
// the centre, one hundredth of the distance times the blur size apart. The
// program is built by the three-number forms.

#include "kite/external/extra/filters/KTFilter.h"

namespace kite::extension {

class KTZoomBlurFilter : public KTFilter
{
public:
    /// Autoreleased, size 1, centre (0.5, 0.5); no program yet.
    static KTZoomBlurFilter* create();
    /// Autoreleased, with setParameter(blurSize, centerX, centerY).
    static KTZoomBlurFilter* create(float blurSize, float centerX, float centerY);

    KTZoomBlurFilter();

    /// Unclamped.
    void setParameter(float blurSize, float centerX, float centerY);

protected:
    /// u_blurSize and u_blurCenter.
    void setUniforms(KTGLProgram* program) override;

private:
    float m_blurSize = 1.0f;
    float m_centerX = 0.5f;
    float m_centerY = 0.5f;
};

} // namespace kite::extension

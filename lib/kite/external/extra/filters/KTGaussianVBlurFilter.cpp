/*
 * Configures the shared blur base with the fragment stage from gaussianVBlurFrag, differing from
 * the horizontal blur only in that source and the program's name.
 */
#include "kite/external/extra/filters/KTGaussianVBlurFilter.h"

#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTGaussianVBlurFilter* KTGaussianVBlurFilter::create()
{
    auto* filter = new KTGaussianVBlurFilter();
    filter->autorelease();
    return filter;
}

KTGaussianVBlurFilter* KTGaussianVBlurFilter::create(float radius)
{
    KTGaussianVBlurFilter* filter = create();
    filter->setParameter(radius);
    return filter;
}

// The attribute flags must cover what the vertex stage reads: position, texture coordinate, and
// the colour it passes on as v_fragmentColor.
KTGaussianVBlurFilter::KTGaussianVBlurFilter()
    : KTBlurBaseFilter("ktFilterShader_gaussian_vblur", filter_shaders::positionTextureColorVert(), filter_shaders::gaussianVBlurFrag(),
                       kAttribPosition | kAttribTexCoord | kAttribColor, 800.0f)
{
}

} // namespace kite::extension

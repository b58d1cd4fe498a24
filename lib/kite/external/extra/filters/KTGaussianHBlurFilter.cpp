/*
 * Configures the shared blur base with the horizontal 9-tap fragment stage; the radius is handled
 * by the base.
 */
#include "kite/external/extra/filters/KTGaussianHBlurFilter.h"

#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTGaussianHBlurFilter* KTGaussianHBlurFilter::create()
{
    auto* filter = new KTGaussianHBlurFilter();
    filter->autorelease();
    return filter;
}

KTGaussianHBlurFilter* KTGaussianHBlurFilter::create(float radius)
{
    KTGaussianHBlurFilter* filter = create();
    filter->setParameter(radius);
    return filter;
}

// The colour attribute is needed because this vertex stage passes v_fragmentColor. At resolution
// 800 the default radius 0.1 gives a step of 0.000125.
KTGaussianHBlurFilter::KTGaussianHBlurFilter()
    : KTBlurBaseFilter("ktFilterShader_gaussian_hblur", filter_shaders::positionTextureColorVert(), filter_shaders::gaussianHBlurFrag(),
                       kAttribPosition | kAttribTexCoord | kAttribColor, 800.0f)
{
}

} // namespace kite::extension

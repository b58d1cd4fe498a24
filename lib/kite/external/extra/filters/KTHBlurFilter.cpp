/*
 * Passes the x-direction vertex stage to the blur base, with the same fragment stage as
 * KTVBlurFilter; after the create without a radius, setParameter must still be called before there
 * is a program.
 */
#include "kite/external/extra/filters/KTHBlurFilter.h"

#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTHBlurFilter* KTHBlurFilter::create()
{
    auto* filter = new KTHBlurFilter();
    filter->autorelease();
    return filter;
}

KTHBlurFilter* KTHBlurFilter::create(float radius)
{
    KTHBlurFilter* filter = create();
    filter->setParameter(radius);
    return filter;
}

KTHBlurFilter::KTHBlurFilter()
    : KTBlurBaseFilter("ktFilterShader_hblur", filter_shaders::hBlurVert(), filter_shaders::kBlurFrag,
                       kAttribPosition | kAttribTexCoord | kAttribColor, 0.0f)
{
}

} // namespace kite::extension

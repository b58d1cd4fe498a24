/*
 * Passes the y-direction vertex stage to the blur base, with the same fragment stage as
 * KTHBlurFilter; after the create without a radius, setParameter must still be called before there
 * is a program.
 */
#include "kite/external/extra/filters/KTVBlurFilter.h"

#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTVBlurFilter* KTVBlurFilter::create()
{
    auto* filter = new KTVBlurFilter();
    filter->autorelease();
    return filter;
}

KTVBlurFilter* KTVBlurFilter::create(float radius)
{
    KTVBlurFilter* filter = create();
    filter->setParameter(radius);
    return filter;
}

KTVBlurFilter::KTVBlurFilter()
    : KTBlurBaseFilter("ktFilterShader_vblur", filter_shaders::vBlurVert(), filter_shaders::kBlurFrag,
                       kAttribPosition | kAttribTexCoord | kAttribColor, 0.0f)
{
}

} // namespace kite::extension

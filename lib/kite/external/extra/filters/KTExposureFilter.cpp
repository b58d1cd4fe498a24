/*
 * Sets up a single-parameter filter with the exposure shader and limits the value before the base
 * class receives it.
 */
#include "kite/external/extra/filters/KTExposureFilter.h"

#include "kite/core/objects/KTPointExtension.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTExposureFilter* KTExposureFilter::create()
{
    auto* filter = new KTExposureFilter();
    filter->autorelease();
    return filter;
}

KTExposureFilter* KTExposureFilter::create(float param)
{
    KTExposureFilter* filter = create();
    filter->setParameter(param);
    return filter;
}

// The default of 0.0 is neutral: the shader multiplies by 2 to the power 0, which is 1.
KTExposureFilter::KTExposureFilter()
    : KTSingleFloatParamFilter("ktFilterShader_exposure", filter_shaders::kExposureFrag, "u_exposure", 0.0f)
{
}

void KTExposureFilter::setParameter(float param)
{
    // The limits keep the shader's factor between 1/1024 and 1024.
    KTSingleFloatParamFilter::setParameter(clampf(param, -10.0f, 10.0f));
}

} // namespace kite::extension

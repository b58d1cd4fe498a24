/*
 * Sets up a single-parameter filter with the brightness shader and limits the value before the
 * base class receives it.
 */
#include "kite/external/extra/filters/KTBrightnessFilter.h"

#include "kite/core/objects/KTPointExtension.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTBrightnessFilter* KTBrightnessFilter::create()
{
    auto* filter = new KTBrightnessFilter();
    // The pool takes over the creation reference, so a caller that keeps the filter must retain
    // it.
    filter->autorelease();
    return filter;
}

KTBrightnessFilter* KTBrightnessFilter::create(float param)
{
    KTBrightnessFilter* filter = create();
    filter->setParameter(param);
    return filter;
}

KTBrightnessFilter::KTBrightnessFilter()
    : KTSingleFloatParamFilter("ktFilterShader_brightness", filter_shaders::kBrightnessFrag, "u_brightness", 0.0f)
{
}

void KTBrightnessFilter::setParameter(float param)
{
    // 1.5 is passed on as 1.0.
    KTSingleFloatParamFilter::setParameter(clampf(param, -1.0f, 1.0f));
}

} // namespace kite::extension

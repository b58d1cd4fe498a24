/*
 * Sets up a single-parameter filter with the contrast shader and limits the value before the base
 * class receives it.
 */
#include "kite/external/extra/filters/KTContrastFilter.h"

#include "kite/core/objects/KTPointExtension.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTContrastFilter* KTContrastFilter::create()
{
    auto* filter = new KTContrastFilter();
    filter->autorelease();
    return filter;
}

KTContrastFilter* KTContrastFilter::create(float param)
{
    KTContrastFilter* filter = create();
    filter->setParameter(param);
    return filter;
}

// The default of 1.0 is the neutral value: the shader then returns the texel's colour unchanged.
KTContrastFilter::KTContrastFilter()
    : KTSingleFloatParamFilter("ktFilterShader_contrast", filter_shaders::kContrastFrag, "u_contrast", 1.0f)
{
}

void KTContrastFilter::setParameter(float param)
{
    // A negative value would invert the colours; it becomes 0.0.
    KTSingleFloatParamFilter::setParameter(clampf(param, 0.0f, 4.0f));
}

} // namespace kite::extension

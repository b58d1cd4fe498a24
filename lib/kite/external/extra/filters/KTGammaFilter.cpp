/*
 * Supplies the gamma fragment source, the u_gamma uniform and the neutral default 1.0 to the
 * single-float filter base, which does the remaining work.
 */
#include "kite/external/extra/filters/KTGammaFilter.h"

#include "kite/core/objects/KTPointExtension.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTGammaFilter* KTGammaFilter::create()
{
    auto* filter = new KTGammaFilter();
    filter->autorelease();
    return filter;
}

KTGammaFilter* KTGammaFilter::create(float param)
{
    KTGammaFilter* filter = create();
    filter->setParameter(param);
    return filter;
}

KTGammaFilter::KTGammaFilter()
    : KTSingleFloatParamFilter("ktFilterShader_gamma", filter_shaders::kGammaFrag, "u_gamma", 1.0f)
{
}

void KTGammaFilter::setParameter(float param)
{
    // Out-of-range values are pulled to the nearest limit before the base sees them: 5 becomes 3
    // and -1 becomes 0.
    KTSingleFloatParamFilter::setParameter(clampf(param, 0.0f, 3.0f));
}

} // namespace kite::extension

/*
 * Turns an angle in degrees into the radians that the base class stores and uploads as
 * u_hueAdjust.
 */
#include "kite/external/extra/filters/KTHueFilter.h"

#include "kite/external/extra/filters/KTFilterShaders.h"

#include <cmath>

namespace kite::extension {

KTHueFilter* KTHueFilter::create()
{
    auto* filter = new KTHueFilter();
    filter->autorelease();
    return filter;
}

KTHueFilter* KTHueFilter::create(float degrees)
{
    KTHueFilter* filter = create();
    filter->setParameter(degrees);
    return filter;
}

KTHueFilter::KTHueFilter()
    : KTSingleFloatParamFilter("ktFilterShader_hue", filter_shaders::kHueFrag, "u_hueAdjust", 0.0f)
{
}

void KTHueFilter::setParameter(float degrees)
{
    // 450 degrees leaves 90 and is stored as about 1.571; -450 leaves -90 and is stored as about
    // -1.571.
    KTSingleFloatParamFilter::setParameter(std::fmod(degrees, 360.0f) * float(M_PI) / 180.0f);
}

} // namespace kite::extension

/*
 * Limits the saturation and leaves storing, building and uploading as u_saturation to the base
 * class.
 */
#include "kite/external/extra/filters/KTSaturationFilter.h"

#include "kite/core/objects/KTPointExtension.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTSaturationFilter* KTSaturationFilter::create()
{
    auto* filter = new KTSaturationFilter();
    filter->autorelease();
    return filter;
}

KTSaturationFilter* KTSaturationFilter::create(float param)
{
    KTSaturationFilter* filter = create();
    filter->setParameter(param);
    return filter;
}

KTSaturationFilter::KTSaturationFilter()
    : KTSingleFloatParamFilter("ktFilterShader_saturation", filter_shaders::kSaturationFrag, "u_saturation", 1.0f)
{
}

void KTSaturationFilter::setParameter(float param)
{
    // Calls the base version by name, since an unqualified call would recurse into this override.
    // An input of 3 is stored as 2, and -1 as 0.
    KTSingleFloatParamFilter::setParameter(clampf(param, 0.0f, 2.0f));
}

} // namespace kite::extension

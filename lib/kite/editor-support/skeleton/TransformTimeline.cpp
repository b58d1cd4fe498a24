#include "kite/editor-support/skeleton/TransformTimeline.h"

#include "kite/editor-support/skeleton/ObjectLifetime.h"

namespace skeleton {

TransformTimeline TransformTimeline::hideTimeline;

TransformTimeline::~TransformTimeline()
{
    TransformTimeline::dispose();
    // The shared instance dies with the process, after the script side.
    if (this != &hideTimeline)
        ObjectLifetime::deleted(this);
}

void TransformTimeline::dispose()
{
    if (this != &hideTimeline)
        Timeline::dispose();
}

} // namespace skeleton

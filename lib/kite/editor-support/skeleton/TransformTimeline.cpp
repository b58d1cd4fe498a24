#include "kite/editor-support/skeleton/TransformTimeline.h"

namespace skeleton {

TransformTimeline TransformTimeline::hideTimeline;

TransformTimeline::~TransformTimeline()
{
    TransformTimeline::dispose();
}

void TransformTimeline::dispose()
{
    if (this != &hideTimeline)
        Timeline::dispose();
}

} // namespace skeleton

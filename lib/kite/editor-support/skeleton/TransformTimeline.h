#pragma once
// The key frames of one bone in one animation (TransformFrames). One shared
// instance without frames, hideTimeline, stands for every bone an animation
// does not move; it lives from start-up to exit and is never disposed.

#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/Point.h"
#include "kite/editor-support/skeleton/Timeline.h"

namespace skeleton {

class TransformTimeline : public Timeline
{
public:
    /// The shared timeline of bones an animation leaves alone.
    static TransformTimeline hideTimeline;

    ~TransformTimeline() override;
    /// As Timeline; nothing for the hide timeline.
    void dispose() override;

    /// Set once the data transforms made the frames relative.
    bool transformed = false;
    /// The first frame's relative transform, skews normalised.
    DBTransform originTransform;
    /// The first frame's pivot.
    Point originPivot;
    /// Time offset as written.
    float offset = 0;
};

} // namespace skeleton

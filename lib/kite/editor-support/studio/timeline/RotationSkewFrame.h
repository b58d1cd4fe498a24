#pragma once
// A key frame of the node's x and y rotations (degrees), tweened as a skew
// frame tweens its skews.

#include "kite/editor-support/studio/timeline/SkewFrame.h"

namespace studio::timeline {

class RotationSkewFrame : public SkewFrame
{
public:
    static RotationSkewFrame* create();

    Frame* clone() override;

protected:
    /// Sets the x and y rotations.
    void setOnNode(float x, float y) override;
};

} // namespace studio::timeline

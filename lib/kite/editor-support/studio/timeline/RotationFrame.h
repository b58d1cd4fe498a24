#pragma once
// A key frame of the node's rotation (degrees, both axes), tweened towards
// the next key frame's.

#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

class RotationFrame : public Frame
{
public:
    static RotationFrame* create();

    void onEnter(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() override;

    void setRotation(float rotation) { m_rotation = rotation; }
    float getRotation() const { return m_rotation; }

private:
    float m_rotation = 0;
    /// The next key frame's rotation minus this one's.
    float m_betweenRotation = 0;
};

} // namespace studio::timeline

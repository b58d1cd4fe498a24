#pragma once
// A key frame of the node's position (points, in the parent's space),
// tweened towards the next key frame's.

#include "kite/core/objects/KTGeometry.h"
#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

class PositionFrame : public Frame
{
public:
    static PositionFrame* create();

    void onEnter(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() override;

    void setPosition(const kite::KTPoint& position) { m_position = position; }
    const kite::KTPoint& getPosition() const { return m_position; }

private:
    kite::KTPoint m_position;
    /// The next key frame's position minus this one's.
    float m_betweenX = 0;
    float m_betweenY = 0;
};

} // namespace studio::timeline

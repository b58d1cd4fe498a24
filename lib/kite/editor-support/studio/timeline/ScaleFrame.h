#pragma once
// A key frame of the node's x and y scales, tweened towards the next key
// frame's.

#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

class ScaleFrame : public Frame
{
public:
    static ScaleFrame* create();

    void onEnter(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() override;

    void setScaleX(float scaleX) { m_scaleX = scaleX; }
    float getScaleX() const { return m_scaleX; }
    void setScaleY(float scaleY) { m_scaleY = scaleY; }
    float getScaleY() const { return m_scaleY; }

private:
    void setOnNode(float x, float y);

    float m_scaleX = 1;
    float m_scaleY = 1;
    /// The next key frame's scales minus this one's.
    float m_betweenX = 0;
    float m_betweenY = 0;
};

} // namespace studio::timeline

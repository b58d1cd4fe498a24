#pragma once
// A key frame of the node's skew (degrees), tweened towards the next key
// frame's. Its subclass tweens the x and y rotations with the same values.

#include "kite/editor-support/studio/timeline/Frame.h"

namespace studio::timeline {

class SkewFrame : public Frame
{
public:
    static SkewFrame* create();

    void onEnter(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() override;

    void setSkewX(float skewX) { m_skewX = skewX; }
    float getSkewX() const { return m_skewX; }
    void setSkewY(float skewY) { m_skewY = skewY; }
    float getSkewY() const { return m_skewY; }

protected:
    /// Sets the two values on the node: the skews here.
    virtual void setOnNode(float x, float y);
    /// The own values of source, for clone.
    void cloneValues(const SkewFrame* source);

private:
    float m_skewX = 0;
    float m_skewY = 0;
    /// The next key frame's values minus this one's.
    float m_betweenSkewX = 0;
    float m_betweenSkewY = 0;
};

} // namespace studio::timeline

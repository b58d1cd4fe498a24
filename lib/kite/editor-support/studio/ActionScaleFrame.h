#pragma once
// A scale keyframe: scales the widget to its two factors.

#include "kite/editor-support/studio/ActionFrame.h"

namespace kite::extension {

class ActionScaleFrame : public ActionFrame
{
public:
    /// A new autoreleased frame.
    static ActionScaleFrame* create();

    ActionScaleFrame() : ActionFrame(kKeyframeScale) {}

    kite::KTActionInterval* getAction(float duration) override;

    void setScaleX(float scaleX) { m_scaleX = scaleX; }
    float getScaleX() const { return m_scaleX; }
    void setScaleY(float scaleY) { m_scaleY = scaleY; }
    float getScaleY() const { return m_scaleY; }

private:
    float m_scaleX = 1;
    float m_scaleY = 1;
};

} // namespace kite::extension

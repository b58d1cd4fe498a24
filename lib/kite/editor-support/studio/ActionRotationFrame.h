#pragma once
// A rotation keyframe (degrees, clockwise): the first frame of a track turns
// the widget to its angle; the frames after it turn by the difference from
// the frame before, so a track may turn past 360 degrees.

#include "kite/editor-support/studio/ActionFrame.h"

namespace kite::extension {

class ActionRotationFrame : public ActionFrame
{
public:
    /// A new autoreleased frame.
    static ActionRotationFrame* create();

    ActionRotationFrame() : ActionFrame(kKeyframeRotate) {}

    /// Turns to the angle.
    kite::KTActionInterval* getAction(float duration) override;
    /// Turns by the angle less srcFrame's (to the angle without a source).
    kite::KTActionInterval* getAction(float duration, ActionFrame* srcFrame) override;

    void setRotation(float rotation) { m_rotation = rotation; }
    float getRotation() const { return m_rotation; }

private:
    float m_rotation = 0;
};

} // namespace kite::extension

#pragma once
// A position keyframe: moves the widget to its position (points, in the
// parent's space).

#include "kite/editor-support/studio/ActionFrame.h"
#include "kite/core/objects/KTGeometry.h"

namespace kite::extension {

class ActionMoveFrame : public ActionFrame
{
public:
    /// A new autoreleased frame.
    static ActionMoveFrame* create();

    ActionMoveFrame() : ActionFrame(kKeyframeMove) {}

    kite::KTActionInterval* getAction(float duration) override;

    void setPosition(const kite::KTPoint& position) { m_position = position; }
    const kite::KTPoint& getPosition() const { return m_position; }

private:
    kite::KTPoint m_position;
};

} // namespace kite::extension

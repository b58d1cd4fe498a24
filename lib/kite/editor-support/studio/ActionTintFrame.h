#pragma once
// A colour keyframe: tints the widget to its colour.

#include "kite/editor-support/studio/ActionFrame.h"
#include "kite/core/objects/ktTypes.h"

namespace kite::extension {

class ActionTintFrame : public ActionFrame
{
public:
    /// A new autoreleased frame.
    static ActionTintFrame* create();

    ActionTintFrame() : ActionFrame(kKeyframeTint) {}

    kite::KTActionInterval* getAction(float duration) override;

    void setColor(const kite::ktColor3B& color) { m_color = color; }
    const kite::ktColor3B& getColor() const { return m_color; }

private:
    kite::ktColor3B m_color = {255, 255, 255};
};

} // namespace kite::extension
